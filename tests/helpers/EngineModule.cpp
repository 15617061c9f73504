// Test helper: an empty library that tests load under the engine module's name.
#include "WinSys.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
