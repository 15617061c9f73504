#include "PathMacroTable.h"
#include "RegistryValue.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const PathMacroTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.GetSize(); ++i)
        names.push_back(table.GetName(i).GetString());
    return names;
}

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
    if (folder.size() > 1 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// Sets an environment variable for the test's life.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : m_name(name)
    {
        char buffer[32768];
        DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        m_had = length > 0 && length < sizeof buffer;
        if (m_had)
            m_old.assign(buffer, length);
        SetEnvironmentVariableA(name, value);
    }
    ~EnvironmentOverride() { SetEnvironmentVariableA(m_name, m_had ? m_old.c_str() : nullptr); }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

}  // namespace

TEST(PathMacroTable, TheMachineFoldersComeInTheirOrder)
{
    PathMacroTable table("C:\\Inst\\", "C:\\Tmp", "C:\\Target");
    std::vector<std::string> names = Names(table);
    std::vector<std::string> order = {"<WinDir>", "<SystemDrive>", "<WinSystem>", "<WinSystem32>",
                                      "<QVPublic>", "<QVAppData>", "<ProgramFiles>", "<InstallerDir>", "<Temp>", "<UserProfile>",
                                      "<PersonalDir>", "<Quorvalis>", "<InstallationDir>"};
    size_t at = 0;
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        auto found = std::find(names.begin() + at, names.end(), name);
        ASSERT_NE(found, names.end());
        at = found - names.begin();
    }
    std::string windows = WindowsFolder();
    EXPECT_EQ(ValueOf(table, "<WinDir>"), windows);
    EXPECT_EQ(ValueOf(table, "<SystemDrive>"), windows.substr(0, 2));
    EXPECT_EQ(ValueOf(table, "<WinSystem>"), windows + "\\system");
    EXPECT_EQ(ValueOf(table, "<Quorvalis>"), "C:\\Inst");
    EXPECT_EQ(ValueOf(table, "<Temp>"), "C:\\Tmp");
    EXPECT_EQ(ValueOf(table, "<PersonalDir>"), ValueOf(table, "<UserProfile>"));
    // Building the table creates the public folder (not the data folder).
    EXPECT_NE(GetFileAttributesA(ValueOf(table, "<QVPublic>").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ValueOf(table, "<QVAppData>").find("\\Ostrovel\\Quorvalis 2016 (32-bit)"), std::string::npos);
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(ValueOf(table, "<InstallerDir>"), std::string(current).size() > 3
                  ? std::string(current) : std::string(current).substr(0, 2));
}

TEST(PathMacroTable, EmptyFieldsGiveNoMacro)
{
    PathMacroTable table("", "", "");
    EXPECT_EQ(ValueOf(table, "<Temp>"), "<absent>");
    EXPECT_EQ(ValueOf(table, "<Quorvalis>"), "<absent>");
    EXPECT_EQ(ValueOf(table, "<InstallationDir>"), "<absent>");
    EXPECT_EQ(Expanded(table, "<Temp>\\setup.exe"), "<Temp>\\setup.exe");
}

TEST(PathMacroTable, ExpandsWholeWordsWithoutRegardToCase)
{
    PathMacroTable table("C:\\Inst", "C:\\Tmp", "C:\\Target");
    std::string windows = WindowsFolder();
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
    PathMacroTable table("C:\\Inst", "<InstallationDir>\\tmp", "C:\\Target");
    EXPECT_EQ(Expanded(table, "<Temp>\\x"), "C:\\Target\\tmp\\x");
}

TEST(PathMacroTable, ProgramFilesComeFromTheEnvironmentOrTheRegistry)
{
    {
        EnvironmentOverride programFiles("ProgramFiles", "D:\\Programs\\");
        PathMacroTable table("", "", "");
        EXPECT_EQ(ValueOf(table, "<ProgramFiles>"), "D:\\Programs");
    }
    {
        EnvironmentOverride programFiles("ProgramFiles", nullptr);
        CString registry;
        ASSERT_EQ(FindRegistryValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                                    registry), 0);
        PathMacroTable table("", "", "");
        EXPECT_EQ(ValueOf(table, "<ProgramFiles>"), std::string(WithoutTrailingBackslash(registry)));
    }
    {
        // A value of 260 bytes or more gives no value from the environment.
        std::string longValue(260, 'p');
        EnvironmentOverride profile("USERPROFILE", longValue.c_str());
        PathMacroTable table("", "", "");
        EXPECT_EQ(ValueOf(table, "<UserProfile>"), "<absent>");
        EXPECT_EQ(ValueOf(table, "<PersonalDir>"), "<absent>");
    }
}

TEST(PathMacroTable, TheSecondProgramFilesEntryFollowsWow64)
{
    EnvironmentOverride x86("ProgramFiles(x86)", "E:\\Programs (x86)");
    PathMacroTable table("", "", "");
    int before = table.GetSize();
    table.AddProgramFiles32(true);
    ASSERT_EQ(table.GetSize(), before + 1);
    EXPECT_EQ(std::string(table.GetName(before)), "<ProgramFiles>");
    EXPECT_EQ(std::string(table.GetValue(before)), "E:\\Programs (x86)");
    // The first entry, when present, has replaced the macro already.
    EXPECT_EQ(Expanded(table, "<ProgramFiles>"), ValueOf(table, "<ProgramFiles>"));
    EXPECT_NE(ValueOf(table, "<ProgramFiles>"), "E:\\Programs (x86)");
}

TEST(PathMacroTable, OneTrailingBackslashIsDropped)
{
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
    ASSERT_EQ(GetACP(), 932u);
    EXPECT_STREQ(WithoutTrailingBackslash("C:\\\x83\x5C"), "C:\\\x83\x5C");
    EXPECT_STREQ(WithoutTrailingBackslash("C:\\\x83\x5C\\"), "C:\\\x83\x5C");
    PathMacroTable table("C:\\\x83\x5C", "", "");
    EXPECT_EQ(ValueOf(table, "<Quorvalis>"), "C:\\\x83\x5C");
}
