/*
 * Builds an ordered table of path macros and their values for this machine, and expands them in
 * commands. The constructor runs Build once. Each source (the Windows folder, shell folders,
 * environment, registry, product folders and the three command-line fields) adds its macro through
 * AddPath only when it yields a value. Names and values sit in two parallel arrays of the same
 * length, which Expand walks in the order Build filled them.
 */
#include "PathMacroTable.h"

#include "DirectoryGetter.h"
#include "MbcsText.h"
#include "QEException.h"
#include "RegistryValue.h"
#include "WinSys.h"
#include "qestring.h"

#include <shlobj.h>

#include <new>

namespace {

const DWORD kPathBuffer = 260;
const char kCurrentVersion[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// An environment variable that is set and shorter than 260 bytes.
bool ReadEnvironment(const char* name, CString& value)
{
    char buffer[kPathBuffer];
    DWORD length = GetEnvironmentVariableA(name, buffer, kPathBuffer);
    // 0 means unset or set but empty; a return of 260 or more is the size needed, so the value did
    // not fit.
    if (length == 0 || length >= kPathBuffer)
        return false;
    value = CString(buffer, static_cast<int>(length));
    return true;
}

bool ReadShellFolder(int folder, CString& value)
{
    char buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, folder, nullptr, 0, buffer)))
        return false;
    value = buffer;
    return true;
}

// "ProgramFiles" from the environment, else valueName of CurrentVersion.
bool ReadProgramFiles(const char* variable, const char* valueName, CString& value)
{
    // The registry is read only when the variable is unset, empty or too long; FindRegistryValue
    // returns 0 only when it finds the value.
    return ReadEnvironment(variable, value) || FindRegistryValue(kCurrentVersion, valueName, value) == 0;
}

}  // namespace

CString WithoutTrailingBackslash(const CString& text)
{
    int length = text.GetLength();
    if (length <= 1)
        return text;
    const char* bytes = text.GetString();
    int last = 0;
    // Walks whole characters to find where the last one starts. In a double-byte code page a trail
    // byte can equal a backslash, so checking only the final byte could cut a character in half.
    for (int pos = 0; pos < length; pos += mbcs::CharLength(bytes + pos))
        last = pos;
    // Only a single-byte last character qualifies: in "C:\Inst\" (8 bytes) the last character
    // starts at 7, giving "C:\Inst".
    if (last == length - 1 && bytes[last] == '\\')
        return text.Left(last);
    return text;
}

PathMacroTable::PathMacroTable(CString installationFolder, CString tempFolder, CString installationDir)
{
    Build(installationFolder, tempFolder, installationDir);
}

PathMacroTable::~PathMacroTable()
{
    m_names.RemoveAll();
    m_values.RemoveAll();
}

bool PathMacroTable::Add(CString name, CString value)
{
    int count = m_names.GetSize();
    try {
        m_names.SetAtGrow(count, name);
        m_values.SetAtGrow(count, value);
        return true;
    } catch (const CMemoryException&) {
        // Both arrays are cut back to count, so a failure in either SetAtGrow still leaves names
        // and values paired index by index.
        m_names.SetSize(count);
        m_values.SetSize(count);
        return false;
    }
}

bool PathMacroTable::AddPath(CString name, CString value)
{
    return Add(name, WithoutTrailingBackslash(value));
}

void PathMacroTable::AddProgramFiles32(bool wow64)
{
    CString value;
    bool found = wow64 ? ReadProgramFiles("ProgramFiles(x86)", "ProgramFilesDir (x86)", value)
                       : ReadProgramFiles("ProgramFiles", "ProgramFilesDir", value);
    if (found)
        AddPath("<ProgramFiles>", value);
}

void PathMacroTable::Build(const CString& installationFolder, const CString& tempFolder,
                           const CString& installationDir)
{
    CString value;
    char windows[kPathBuffer];
    // On success the length excludes the terminator; 260 or more is the size needed, so the folder
    // did not fit and all three macros are left out.
    UINT length = GetWindowsDirectoryA(windows, kPathBuffer);
    if (length > 0 && length < kPathBuffer) {
        CString folder = WithoutTrailingBackslash(CString(windows, static_cast<int>(length)));
        AddPath("<WinDir>", folder);
        // From "C:\Windows": "<SystemDrive>" is "C:" and "<WinSystem>" is "C:\Windows\system".
        AddPath("<SystemDrive>", folder.Left(2));
        AddPath("<WinSystem>", folder + "\\system");
    }
    if (ReadShellFolder(CSIDL_SYSTEM, value))
        AddPath("<WinSystem32>", value);
    if (FindRegistryValue("SOFTWARE\\Ostrovel\\Common\\Installer", "OVDIR", value) == 0)
        AddPath("<OVDir>", value);

    AddProductFolders();

    // Both "<ProgramFiles>" entries may be added. Because Expand replaces every occurrence entry
    // by entry, the first one found wins, and the second takes effect only when the first source
    // gave nothing.
    if (ReadProgramFiles("ProgramFiles", "ProgramFilesDir", value))
        AddPath("<ProgramFiles>", value);
    AddProgramFiles32(IsWow64());

    char current[kPathBuffer];
    DWORD currentLength = GetCurrentDirectoryA(kPathBuffer, current);
    if (currentLength > 0 && currentLength < kPathBuffer)
        AddPath("<InstallerDir>", CString(current, static_cast<int>(currentLength)));
    // The command-line fields are added only when non-empty.
    if (!tempFolder.IsEmpty())
        AddPath("<Temp>", tempFolder);
    if (ReadEnvironment("USERPROFILE", value)) {
        CString profile = WithoutTrailingBackslash(value);
        AddPath("<UserProfile>", profile);
        AddPath("<PersonalDir>", profile);
    }
    // The runner finishes an installation for the whole machine: the menu,
    // desktop and start-up folders are those of all users.
    if (ReadShellFolder(CSIDL_COMMON_PROGRAMS, value))
        AddPath("<ProgramMenu>", value);
    if (ReadShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY, value))
        AddPath("<DesktopDir>", value);
    if (ReadShellFolder(CSIDL_SYSTEMX86, value))
        AddPath("<SysWOW64>", value);
    if (ReadShellFolder(CSIDL_COMMON_STARTUP, value))
        AddPath("<StartupDir>", value);
    if (ReadEnvironment("ALLUSERSPROFILE", value))
        AddPath("<AllUsersProfile>", value);
    if (!installationFolder.IsEmpty())
        AddPath("<Quorvalis>", installationFolder);
    if (!installationDir.IsEmpty())
        AddPath("<InstallationDir>", installationDir);
}

void PathMacroTable::AddProductFolders()
{
    // A failure of either folder leaves out only its macro.
    DirectoryGetter getter;
    Path folder;
    try {
        getter.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, kDefaultRegistryVersion, 0);
        if (folder.IsValid(false, nullptr))
            AddPath("<QVPublic>", folder.GetText());
    } catch (const QEException&) {
    }
    try {
        getter.GetCommonAppDataDirectory(folder, kDefaultVersionName);
        if (folder.IsValid(false, nullptr))
            AddPath("<QVAppData>", folder.GetText());
    } catch (const QEException&) {
    }
}

int PathMacroTable::Expand(CString& command) const
{
    // Works on a copy and writes command back only when something was replaced; later entries also
    // see text that earlier entries put in.
    DynamicString text(command.GetString());
    int total = 0;
    for (int i = 0; i < m_names.GetSize(); ++i)
        total += text.ReplaceAll(m_names[i], m_values[i], true, true);
    if (total != 0)
        command = text.GetText();
    return total;
}
