// _IsValidPath@8, the path validation offered to other programs (exported
// through qvbase.def). It needs nothing that the program's start-up builds.
#include "PATH.h"
#include "UnwindTables.h"

#include <cstring>

extern "C" BOOL WINAPI IsValidPath(const char* path, BOOL allowWildcards)
{
    // A text a Path would cut is never valid; no exception may reach the caller.
    if (!path || std::strlen(path) >= 260)
        return FALSE;
    EnsureUnwindTablesRegistered();
    try {
        Path checked(path);
        return checked.IsValid(allowWildcards != FALSE, nullptr) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}
