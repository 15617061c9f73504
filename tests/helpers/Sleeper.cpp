// Test helper: lives for "ms=N" milliseconds, or until the event named by
// "until=NAME" is set when that comes first, then exits with "exit=N". An
// event that cannot be opened ends it at once with 99.
#include "HelperRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const DWORD ms = static_cast<DWORD>(NumberArgument("ms", 1000));
    char name[MAX_PATH] = {};
    if (TextArgument("until", name, sizeof name)) {
        HANDLE until = OpenEventA(SYNCHRONIZE, FALSE, name);
        if (!until)
            return 99;
        WaitForSingleObject(until, ms);
        CloseHandle(until);
    } else {
        Sleep(ms);
    }
    return static_cast<int>(NumberArgument("exit", 0));
}
