// The number of handles a process holds, read from outside it.
#pragma once

#include "WinSys.h"

// GetProcessHandleCount on process; where the system reports no handles at
// all for a live process (Wine does not count them), the process's entries
// in the system's handle table. -1 when neither can be read.
int ProcessHandleCount(HANDLE process);
