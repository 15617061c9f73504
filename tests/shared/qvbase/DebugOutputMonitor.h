// Collects what a program sends to the debugger output, message by message,
// through the system-wide debug-output buffer ("DBWIN_BUFFER" with its
// events "DBWIN_BUFFER_READY" and "DBWIN_DATA_READY"), the channel that
// OutputDebugStringA fills for a monitor. (Starting the program under the
// debug API is not possible in this Wine set-up.) Only one monitor may run
// in the prefix at a time: tests that use it take the ctest lock
// "debug_output".
#pragma once

#include <string>
#include <vector>

// Starts commandLine and runs it to its end, collecting the messages of that
// process only. Throws std::runtime_error when another monitor is running,
// the program cannot start, or it has not ended by the hang limit (it is then
// ended).
std::vector<std::string> RunCollectingDebugOutput(const std::string& commandLine);
