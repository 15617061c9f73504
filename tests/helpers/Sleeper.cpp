// Test helper: lives for "ms=N" milliseconds, then exits with "exit=N".
#include "HelperRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Sleep(static_cast<DWORD>(NumberArgument("ms", 1000)));
    return static_cast<int>(NumberArgument("exit", 0));
}
