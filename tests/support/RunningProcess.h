// Finding a process a test did not start itself (the runner a launcher
// started) by the program it runs.
#pragma once

#include "WinSys.h"

#include <string>

// A handle (SYNCHRONIZE, PROCESS_QUERY_INFORMATION, PROCESS_TERMINATE) to a
// running process whose program is image (compared ignoring case), or null.
HANDLE OpenProcessRunning(const std::string& image);
