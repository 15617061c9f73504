/*
 * Tests how PathMacroTable builds its macro names and values from the constructor's three paths,
 * the registry, the environment and the shell folders, and how Expand replaces them in a command.
 * Helpers read the table back by name or by position. EnvironmentOverride and ScratchMachineHive
 * change the environment and HKEY_LOCAL_MACHINE for one scope, then put them back. The Cp932 test
 * only holds when the process code page is 932.
 */
#include "MachineValue.h"
#include "PathMacroTable.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names in table order, which the order test walks through.
std::vector<std::string> Names(const PathMacroTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.GetSize(); ++i)
        names.push_back(table.GetName(i).GetString());
    return names;
}

// The first entry of that name, or "<absent>", so a missing macro differs from one with an empty
// value.
std::string ValueOf(const PathMacroTable& table, const std::string& name)
{
    for (int i = 0; i < table.GetSize(); ++i) {
        if (name == table.GetName(i).GetString())
            return table.GetValue(i).GetString();
    }
    return "<absent>";
}

std::string Expanded(const PathMacroTable& table, const std::string& command, int* count = nullptr)
{
    CString text(command.c_str());
    // Expand returns how many replacements it made.
    int replaced = table.Expand(text);
    if (count)
        *count = replaced;
    return text.GetString();
}

std::string WindowsFolder()
{
    char buffer[MAX_PATH];
    UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    std::string folder(buffer, length);
    // Drops one final backslash, as the table stores folders; a lone backslash is kept.
    if (folder.size() > 1 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// What the system gives for a shell folder number, or "<absent>".
std::string ShellFolder(int number)
{
    char folder[MAX_PATH] = {};
    // A failed lookup gives "<absent>", and the order test then requires the macro to be left out
    // of the table.
    if (FAILED(SHGetFolderPathA(nullptr, number, nullptr, 0, folder)))
        return "<absent>";
    return folder;
}

std::string Environment(const char* name)
{
    char buffer[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(name, buffer, MAX_PATH);
    // A length of MAX_PATH or more is the size the buffer would need, so such a value counts as
    // absent, as does an unset variable.
    return length > 0 && length < MAX_PATH ? std::string(buffer, length) : "<absent>";
}

std::string NoFinalBackslash(std::string text)
{
    if (text.size() > 1 && text.back() == '\\')
        text.pop_back();
    return text;
}

// Sets an environment variable for the test's life.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : m_name(name)
    {
        // 32768 bytes holds the longest value a variable can have, so an existing value is saved
        // whole.
        char buffer[32768];
        DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        m_had = length > 0 && length < sizeof buffer;
        if (m_had)
            m_old.assign(buffer, length);
        // A null value deletes the variable for the scope.
        SetEnvironmentVariableA(name, value);
    }
    // Restores the saved value or deletes the variable. m_name is only pointed to, so the name
    // must outlive the object.
    ~EnvironmentOverride() { SetEnvironmentVariableA(m_name, m_had ? m_old.c_str() : nullptr); }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

// HKEY_LOCAL_MACHINE of this process seen at an empty key of its own, which
// the test fills; the real one comes back afterwards.
class ScratchMachineHive {
public:
    // The key name includes the process id, so each process gets a key of its own under the
    // current user.
    ScratchMachineHive() : m_name("Software\\TarrywickTests\\hklm-" + std::to_string(GetCurrentProcessId()))
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                        nullptr);
        // Stays false if either step fails, and the test asserts it before filling the hive.
        m_overridden = m_key && RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_key) == ERROR_SUCCESS;
    }
    ~ScratchMachineHive()
    {
        // The override is undone before the key is closed and deleted. The shared parent is
        // deleted last, which the system refuses while another key is still under it.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (m_key)
            RegCloseKey(m_key);
        RegDeleteTreeA(HKEY_CURRENT_USER, m_name.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TarrywickTests");
    }
    bool Overridden() const { return m_overridden; }
    // A text value; null sets nothing.
    void Set(const char* subkey, const char* name, const char* value)
    {
        // Lets rows pass null to leave a value out.
        if (!value)
            return;
        HKEY key = nullptr;
        // ASSERT_EQ returns from Set on failure, so nothing is written.
        ASSERT_EQ(RegCreateKeyExA(m_key, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size counts the terminator of the REG_SZ text.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(key);
    }

private:
    std::string m_name;
    HKEY m_key = nullptr;
    bool m_overridden = false;
};

const char kOvDirKey[] = "SOFTWARE\\Ostrovel\\Common\\Installer";

}  // namespace

TEST(PathMacroTable, TheMachineFoldersComeInTheirOrder)
{
    // OVDIR ends in a backslash, which the table drops.
    MachineValue ovdir(kOvDirKey, "OVDIR", "C:\\Ostrovel Tools\\");
    // The first path has a trailing backslash and the second none; both must be stored without
    // one.
    PathMacroTable table("C:\\Inst\\", "C:\\Tmp", "C:\\Target");
    std::string windows = WindowsFolder();
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    // Menu, desktop and start-up folders are those of all users.
    struct Row {
        const char* name;
        std::string value;
    } rows[] = {
        {"<WinDir>", windows},
        {"<SystemDrive>", windows.substr(0, 2)},
        {"<WinSystem>", windows + "\\system"},
        {"<WinSystem32>", ShellFolder(0x25)},
        {"<OVDir>", "C:\\Ostrovel Tools"},
        {"<QVPublic>", ""},
        {"<QVAppData>", ""},
        {"<ProgramFiles>", NoFinalBackslash(Environment("ProgramFiles"))},
        {"<InstallerDir>", NoFinalBackslash(current)},
        {"<Temp>", "C:\\Tmp"},
        {"<UserProfile>", NoFinalBackslash(Environment("USERPROFILE"))},
        {"<PersonalDir>", NoFinalBackslash(Environment("USERPROFILE"))},
        {"<ProgramMenu>", ShellFolder(0x17)},
        {"<DesktopDir>", ShellFolder(0x19)},
        {"<SysWOW64>", ShellFolder(0x29)},
        {"<StartupDir>", ShellFolder(0x18)},
        {"<AllUsersProfile>", Environment("ALLUSERSPROFILE")},
        {"<Quorvalis>", "C:\\Inst"},
        {"<InstallationDir>", "C:\\Target"},
    };
    std::vector<std::string> names = Names(table);
    // at is the index of the last macro found, so each later row must be found at or after it.
    size_t at = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.value.empty()) {
            EXPECT_EQ(ValueOf(table, row.name), row.value);
        }
        auto found = std::find(names.begin() + at, names.end(), row.name);
        // A macro whose source this machine lacks must not appear anywhere after the last one
        // found.
        if (row.value == "<absent>") {
            EXPECT_EQ(found, names.end());
            continue;
        }
        ASSERT_NE(found, names.end()) << "missing or out of order";
        at = found - names.begin();
    }
    EXPECT_NE(ValueOf(table, "<ProgramMenu>"), ShellFolder(CSIDL_PROGRAMS)) << "the user's own folder";
    // Building the table creates the public folder (not the data folder).
    EXPECT_NE(GetFileAttributesA(ValueOf(table, "<QVPublic>").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ValueOf(table, "<QVAppData>").find("\\Ostrovel\\Quorvalis 2016 (32-bit)"), std::string::npos);
}

TEST(PathMacroTable, EmptyFieldsAndMissingSourcesGiveNoMacro)
{
    // A null value removes OVDIR, so <OVDir> has no source.
    MachineValue ovdir(kOvDirKey, "OVDIR", nullptr);
    PathMacroTable table("", "", "");
    for (const char* name : {"<Temp>", "<Quorvalis>", "<InstallationDir>", "<OVDir>"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ValueOf(table, name), "<absent>");
    }
    EXPECT_EQ(ValueOf(table, "<WinDir>"), WindowsFolder()) << "the rest of the table is built";
    // Macros the table lacks stay in the command as text.
    EXPECT_EQ(Expanded(table, "<Temp>\\setup.exe <OVDir>"), "<Temp>\\setup.exe <OVDir>");
}

TEST(PathMacroTable, ExpandsWholeWordsWithoutRegardToCase)
{
    PathMacroTable table("C:\\Inst", "C:\\Tmp", "C:\\Target");
    std::string windows = WindowsFolder();
    // A macro must not be joined to a letter before it or an underscore after it, while backslash,
    // quote and space around it are fine; case is ignored. count is the number of replacements,
    // one per occurrence.
    struct Row {
        std::string command;
        std::string expanded;
        int count;
    } rows[] = {
        {"<WinDir>\\x", windows + "\\x", 1},
        {"<WINDIR>\\x <windir>\\y", windows + "\\x " + windows + "\\y", 2},
        {"x<WinDir>", "x<WinDir>", 0},
        {"<Temp>_1", "<Temp>_1", 0},
        {"<Temp>\\a <Temp>\\b", "C:\\Tmp\\a C:\\Tmp\\b", 2},
        {"\"<InstallationDir>\\setup.exe\" /q", "\"C:\\Target\\setup.exe\" /q", 1},
        {"plain command", "plain command", 0},
        {"<NoSuchMacro>", "<NoSuchMacro>", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        int count = -1;
        EXPECT_EQ(Expanded(table, row.command, &count), row.expanded);
        EXPECT_EQ(count, row.count);
    }
    // "<WinSystem>" does not touch "<WinSystem32>".
    EXPECT_EQ(Expanded(table, "<WinSystem32>"), ValueOf(table, "<WinSystem32>"));
}

TEST(PathMacroTable, AValueHoldingALaterMacroIsExpandedAgain)
{
    // <Temp>'s value holds <InstallationDir>, which Expand reaches after <Temp>, so "<Temp>\x"
    // becomes "<InstallationDir>\tmp\x" and then "C:\Target\tmp\x".
    PathMacroTable table("C:\\Inst", "<InstallationDir>\\tmp", "C:\\Target");
    EXPECT_EQ(Expanded(table, "<Temp>\\x"), "C:\\Target\\tmp\\x");
}

TEST(PathMacroTable, ProgramFilesComeFromTheEnvironmentOrTheRegistry)
{
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    // The second entry is added again here as under WOW64 or not; it only
    // counts when the first gave nothing.
    struct Row {
        const char* what;
        const char* variable;
        const char* variable86;
        const char* registry;
        const char* registry86;
        bool wow64;
        const char* expanded;
    } rows[] = {
        {"the variable first", "D:\\Programs\\", "E:\\Programs (x86)", "R:\\Programs", "R:\\Programs (x86)", true,
         "D:\\Programs"},
        {"the registry without the variable", nullptr, "E:\\Programs (x86)", "R:\\Programs\\",
         "R:\\Programs (x86)", true, "R:\\Programs"},
        {"no first entry: the 32-bit variable under WOW64", nullptr, "E:\\Programs (x86)", nullptr,
         "R:\\Programs (x86)", true, "E:\\Programs (x86)"},
        {"no first entry: the 32-bit registry value under WOW64", nullptr, nullptr, nullptr,
         "R:\\Programs (x86)", true, "R:\\Programs (x86)"},
        {"no first entry and not under WOW64", nullptr, "E:\\Programs (x86)", nullptr, "R:\\Programs (x86)",
         false, "<ProgramFiles>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row sets both variables and both registry values afresh; nullptr removes a variable
        // or leaves a registry value out.
        EnvironmentOverride programFiles("ProgramFiles", row.variable);
        EnvironmentOverride programFiles86("ProgramFiles(x86)", row.variable86);
        ScratchMachineHive hive;
        ASSERT_TRUE(hive.Overridden());
        hive.Set(key, "ProgramFilesDir", row.registry);
        hive.Set(key, "ProgramFilesDir (x86)", row.registry86);
        PathMacroTable table("", "", "");
        // Adds the entry for the row's WOW64 choice. When nothing gives a value, <ProgramFiles>
        // stays unexpanded.
        table.AddProgramFiles32(row.wow64);
        EXPECT_EQ(Expanded(table, "<ProgramFiles>"), row.expanded);
    }
}

TEST(PathMacroTable, AVariableOf260BytesOrMoreGivesNoValue)
{
    // 260 is MAX_PATH, so the value and its terminator do not fit, and both profile macros are
    // left out.
    std::string longValue(260, 'p');
    EnvironmentOverride profile("USERPROFILE", longValue.c_str());
    PathMacroTable table("", "", "");
    EXPECT_EQ(ValueOf(table, "<UserProfile>"), "<absent>");
    EXPECT_EQ(ValueOf(table, "<PersonalDir>"), "<absent>");
}

TEST(PathMacroTable, OneTrailingBackslashIsDropped)
{
    // Only one backslash goes, so a doubled one keeps one. A lone backslash, empty text and "C:"
    // stay as they are.
    struct Row {
        const char* value;
        const char* stored;
    } rows[] = {{"C:\\Inst\\", "C:\\Inst"}, {"\\", "\\"}, {"C:\\\\", "C:\\"}, {"", ""}, {"C:", "C:"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_STREQ(WithoutTrailingBackslash(row.value), row.stored);
    }
}

TEST(Cp932PathMacroTable, ATrailByteBackslashIsKept)
{
    // Under code page 932 the two bytes \x83\x5C form one character whose trail byte has the
    // backslash value.
    ASSERT_EQ(GetACP(), 932u);
    EXPECT_STREQ(WithoutTrailingBackslash("C:\\\x83\x5C"), "C:\\\x83\x5C");
    // The real final backslash goes; the trail byte stays.
    EXPECT_STREQ(WithoutTrailingBackslash("C:\\\x83\x5C\\"), "C:\\\x83\x5C");
    // The constructor's first path keeps the trail byte as well.
    PathMacroTable table("C:\\\x83\x5C", "", "");
    EXPECT_EQ(ValueOf(table, "<Quorvalis>"), "C:\\\x83\x5C");
}
