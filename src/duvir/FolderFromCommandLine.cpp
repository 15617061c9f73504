/*
 * Finds the launcher's folder argument: the text between the first two '|' of the argument text,
 * found by stepping through whole characters, is copied with StrDupA and cut at the second bar.
 */
#include "FolderFromCommandLine.h"

#include "WinSys.h"

#include <shlwapi.h>

namespace {

// The first '|' at a character boundary, or null.
char* FindBar(char* text)
{
    for (char* p = text; *p; ++p) {
        if (*p == '|')
            return p;
        // A lead byte takes its trail byte with it, so a trail byte that equals '|' never counts
        // as a bar.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
            ++p;
    }
    return nullptr;
}

}  // namespace

char* GetFolderFromCommandLine(const char* text)
{
    if (!text)
        return nullptr;
    char* first = FindBar(const_cast<char*>(text));
    if (!first || first[1] == '\0')
        return nullptr;
    char* folder = StrDupA(first + 1);
    if (!folder)
        return nullptr;
    char* second = FindBar(folder);
    if (!second) {
        LocalFree(folder);
        return nullptr;
    }
    *second = '\0';
    return folder;
}
