// Restarting the machine.
#pragma once

#include "WinSys.h"

// Enables the shutdown privilege and asks for a restart. False, with nothing
// reported, when the privilege can't be had or the restart is refused; the
// privilege is disabled again after a refusal.
bool RebootSystem();

// The restart call itself: ExitWindowsEx in the program; the test build of the
// runner links a version that records the call instead.
BOOL RequestSystemRestart(UINT flags, DWORD reason);
