// The path macros of commands ("<WinDir>", "<Temp>", "<InstallationDir>", ...)
// and the folders of this machine that replace them.
#pragma once

#include "CString.h"
#include "CStringArray.h"

class PathMacroTable {
public:
    // Built from command-line fields 0, 1 and 2.
    PathMacroTable(CString installationFolder, CString tempFolder, CString installationDir);

    // Replaces the macros in command; returns the number of replacements
    // (0 leaves command untouched).
    int Expand(CString& command) const;

private:
    CStringArray m_values;
    CStringArray m_names;
};
