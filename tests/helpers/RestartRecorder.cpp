// The restart call of the runner's test build: records the call in
// "<installation folder>\restart-calls.txt" and reports success, so the
// machine is never restarted.
#include "CustCmdsBaseFolder.h"
#include "SystemRestart.h"

#include <cstdio>

BOOL RequestSystemRestart(UINT flags, DWORD reason)
{
    CString path = CustCmdsBaseFolder + "\\restart-calls.txt";
    FILE* file = std::fopen(path, "a");
    if (file) {
        std::fprintf(file, "ExitWindowsEx flags=%u reason=%lu\n", flags, reason);
        std::fclose(file);
    }
    return TRUE;
}
