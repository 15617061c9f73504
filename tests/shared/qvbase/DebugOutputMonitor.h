// Collects what a program sends to the debugger output, message by message,
// through the system-wide debug-output buffer ("DBWIN_BUFFER" with its
// events "DBWIN_BUFFER_READY" and "DBWIN_DATA_READY"), the channel that
// OutputDebugStringA fills for a monitor. (Starting the program under the
// debug API is not possible in this Wine set-up.) The buffer is the
// prefix's: while a monitor runs, every program of the prefix that writes
// debug output waits for it, and one still writing when the monitor goes
// keeps the buffer in being, so that writers that follow one another wait
// Wine's 10 s for a reader at every write, long after the monitor is gone
// (and the next monitor finds the buffer taken). Tests that use it run
// alone (ctest RUN_SERIAL).
#pragma once

#include <string>
#include <vector>

// Starts commandLine and runs it to its end, collecting the messages of that
// process only. Throws std::runtime_error when another monitor is running,
// the program cannot start, or it has not ended by the hang limit (it is then
// ended).
std::vector<std::string> RunCollectingDebugOutput(const std::string& commandLine);
