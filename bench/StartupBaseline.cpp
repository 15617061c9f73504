// A program that imports the same system libraries as the runner and only
// starts and exits: the baseline of the runner's own start-up cost.
#include "WinSys.h"

#include <commctrl.h>
#include <msi.h>
#include <oleauto.h>
#include <shlobj.h>

// Read at run time, so the compiler keeps every import.
const void* g_imports[] = {
    reinterpret_cast<const void*>(&InitCommonControlsEx),
    reinterpret_cast<const void*>(&GetFileVersionInfoSizeA),
    reinterpret_cast<const void*>(&OpenProcessToken),
    reinterpret_cast<const void*>(&MessageBoxExA),
    reinterpret_cast<const void*>(&CreateMutexA),
    reinterpret_cast<const void*>(&SysAllocString),
    reinterpret_cast<const void*>(&MsiOpenPackageA),
    reinterpret_cast<const void*>(&SHGetFolderPathA),
    reinterpret_cast<const void*>(&CreateCompatibleDC),
};
volatile const void* g_sink;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    for (const void* import : g_imports)
        g_sink = import;
    return 0;
}
