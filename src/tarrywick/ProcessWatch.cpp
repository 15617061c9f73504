/*
 * Waits for a process to end by polling its handle every 100 ms and reading its exit code.
 */
#include "ProcessWatch.h"

namespace {
const DWORD kPollMilliseconds = 100;
}

int WaitForProcessExit(HANDLE process, bool& gotCode)
{
    gotCode = false;
    if (!process)
        return -1;
    for (;;) {
        DWORD wait = WaitForSingleObject(process, kPollMilliseconds);
        // A handle without SYNCHRONIZE fails the wait at once. The sleep keeps the 100 ms pace,
        // and only the exit code can then end the loop.
        if (wait == WAIT_FAILED)
            Sleep(kPollMilliseconds);
        DWORD code = 0;
        if (!GetExitCodeProcess(process, &code)) {
            gotCode = false;
            return -1;
        }
        gotCode = true;
        if (wait == WAIT_OBJECT_0 || code != STILL_ACTIVE)
            return static_cast<int>(code);
    }
}

HANDLE OpenParentProcess(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, processId);
    // With the query right alone the watch still works, through the exit code.
    if (!process)
        process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    return process;
}
