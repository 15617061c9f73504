// The path macros of commands and the folders of this machine that replace
// them: "<WinDir>", "<SystemDrive>", "<WinSystem>", "<WinSystem32>", "<OVDir>",
// "<QVPublic>", "<QVAppData>", "<ProgramFiles>" (twice), "<InstallerDir>",
// "<Temp>", "<UserProfile>", "<PersonalDir>", "<ProgramMenu>", "<DesktopDir>",
// "<SysWOW64>", "<StartupDir>", "<AllUsersProfile>", "<Quorvalis>",
// "<InstallationDir>", in that order. A macro whose source gives no value is
// left out, and stays in a command as written.
#pragma once

#include "CString.h"
#include "CStringArray.h"

class PathMacroTable {
public:
    // Builds the table from command-line fields 0, 1 and 2.
    PathMacroTable(CString installationFolder, CString tempFolder, CString installationDir);
    ~PathMacroTable();
    PathMacroTable(const PathMacroTable&) = delete;
    PathMacroTable& operator=(const PathMacroTable&) = delete;

    // Appends an entry; false (the table unchanged) when memory runs out.
    bool Add(CString name, CString value);

    // Add with one trailing backslash dropped from a value of two bytes or
    // more ("C:\Inst\" => "C:\Inst"; "\" stays).
    bool AddPath(CString name, CString value);

    // The second "<ProgramFiles>": under WOW64 the 32-bit program folder.
    void AddProgramFiles32(bool wow64);

    // Replaces each macro, whole words only and without regard to case, entry
    // by entry in table order; returns the number of replacements (0 leaves
    // command untouched).
    // "<windir>\x" => "C:\windows\x", 1;  "x<WinDir>" => unchanged, 0
    int Expand(CString& command) const;

    int GetSize() const { return m_names.GetSize(); }
    const CString& GetName(int index) const { return m_names[index]; }
    const CString& GetValue(int index) const { return m_values[index]; }

private:
    void Build(const CString& installationFolder, const CString& tempFolder,
               const CString& installationDir);
    // "<QVPublic>" and "<QVAppData>" from the product's folders.
    void AddProductFolders();

    CStringArray m_values;
    CStringArray m_names;
};

// text without its last character when that is a backslash and text is more
// than one byte long; double-byte characters are never split.
CString WithoutTrailingBackslash(const CString& text);
