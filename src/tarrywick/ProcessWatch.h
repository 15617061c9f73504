// Waiting for a process to end.
#pragma once

#include "WinSys.h"

// Waits until the process ends and returns its exit code (gotCode true).
// A null handle returns -1 at once; a failed exit-code query returns -1 with
// gotCode false. The handle is checked every 100 ms; a process that ends with
// code 259 (STILL_ACTIVE) still ends the wait, unless the handle lacks the
// right to be waited on, when only the exit code can tell.
int WaitForProcessExit(HANDLE process, bool& gotCode);

// The parent installer for watching: asks for the right to wait as well and
// falls back to the query right alone. Null when the process can't be opened.
HANDLE OpenParentProcess(DWORD processId);
