/*
 * Restarts the machine after enabling the shutdown privilege in this process's token.
 */
#include "SystemRestart.h"

#include "HandleHolder.h"

bool RebootSystem()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    // Closes the token on every return below.
    HandleHolder tokenHolder(token);

    TOKEN_PRIVILEGES privileges = {};
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // Only this process's token changes, and no previous state is saved: a refused restart simply
    // disables the privilege again.
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    // Also set on success: ERROR_NOT_ALL_ASSIGNED when the user lacks the privilege.
    if (GetLastError() != ERROR_SUCCESS)
        return false;

    BOOL restarted = RequestSystemRestart(EWX_REBOOT, 0);
    if (!restarted) {
        privileges.Privileges[0].Attributes = 0;
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    return restarted != FALSE;
}
