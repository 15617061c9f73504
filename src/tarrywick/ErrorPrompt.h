// The question after a failed command when the runner has no window.
#pragma once

#include "CString.h"

// Shows message (with the "ContinueRunningMsg" text and Yes/No when commands
// follow the failed one at index, OK for the last); true when the answer is No
// and the run is to stop.
bool AskContinueAfterError(CString message, CString title, int index, int count);
