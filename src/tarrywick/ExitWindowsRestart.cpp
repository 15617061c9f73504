/*
 * The program's restart call, passed straight to ExitWindowsEx.
 */
#include "SystemRestart.h"

BOOL RequestSystemRestart(UINT flags, DWORD reason)
{
    return ExitWindowsEx(flags, reason);
}
