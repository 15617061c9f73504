/*
 * Tests the settings reader against hand-written files. Each test gets a fresh scratch folder that
 * CustCmdsBaseFolder names for the test's length, and WriteIni replaces the settings file there.
 * The reader is then asked for commands, the reboot flag, texts, formats or values of another
 * file. The row tables pin down where the command list stops, how values are trimmed and which
 * overrides fall back to the built-in texts.
 */
#include "CustCmdsBaseFolder.h"
#include "CustomCommandsSettings.h"
#include "PathMacroTable.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CustomCommandsSettingsTest : public testing::Test {
protected:
    // SetUp and TearDown bracket each test, so the global never names the folder of an earlier
    // test.
    void SetUp() override { CustCmdsBaseFolder = m_folder.Path().c_str(); }
    void TearDown() override { CustCmdsBaseFolder.Empty(); }

    void WriteIni(const std::string& text) { WriteCustCmds(m_folder.Path(), text); }

    std::vector<std::string> ReadCommands(bool& reboot)
    {
        CStringArray commands;
        // Empty fields add no macro for those three paths; none of the rows use macros, so
        // commands come back as written apart from trimming.
        PathMacroTable table("", "", "");
        int count = ReadCustomCommands(commands, reboot, table);
        // Holds the reader to a returned count equal to the array's size.
        EXPECT_EQ(count, commands.GetSize());
        std::vector<std::string> result;
        for (int i = 0; i < commands.GetSize(); ++i)
            result.push_back(commands[i].GetString());
        return result;
    }

    ScratchFolder m_folder{"settings"};
};

using Commands = std::vector<std::string>;

}  // namespace

TEST_F(CustomCommandsSettingsTest, CommandListEndsAtTheFirstMissingOrEmptyKey)
{
    // 1023 characters plus a terminator fill 1024 bytes exactly, and 1500 do not fit there; both
    // must come back whole.
    std::string longCommand(1500, 'x');
    std::string fullBuffer(1023, 'y');
    // Rows in order: without Commands_0 the list is empty; a gap after Commands_1 ends it; an
    // empty value ends it; outer white space is trimmed but inner kept; long values are whole;
    // Commands_00 is not Commands_0; an empty file gives nothing.
    struct Row {
        std::string ini;
        Commands expected;
    } rows[] = {
        {"[CustomCommands]\r\nCommands_1=b\r\n", {}},
        {"[CustomCommands]\r\nCommands_0=a\r\nCommands_1=b\r\nCommands_3=d\r\n", {"a", "b"}},
        {"[CustomCommands]\r\nCommands_0=a\r\nCommands_1=\r\nCommands_2=c\r\n", {"a"}},
        {"[CustomCommands]\r\nCommands_0=  run.exe  /a  b \t\r\n", {"run.exe  /a  b"}},
        {"[CustomCommands]\r\nCommands_0=" + longCommand + "\r\nCommands_1=" + fullBuffer + "\r\n",
         {longCommand, fullBuffer}},
        {"[CustomCommands]\r\nCommands_00=a\r\n", {}},
        {"", {}},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        WriteIni(rows[i].ini);
        bool reboot = false;
        EXPECT_EQ(ReadCommands(reboot), rows[i].expected);
    }
}

// No WriteIni here: the fresh folder holds no settings file at all.
TEST_F(CustomCommandsSettingsTest, MissingFileGivesNoCommandsAndBuiltInTexts)
{
    bool reboot = false;
    EXPECT_TRUE(ReadCommands(reboot).empty());
    EXPECT_FALSE(reboot);
    EXPECT_STREQ(GetText(runner_text::Waiting), "Waiting for parent installer to complete...");
}

TEST_F(CustomCommandsSettingsTest, RebootOnlyForExactlyTRUE)
{
    struct Row {
        const char* value;
        bool reboot;
    } rows[] = {{"TRUE", true}, {"true", false}, {"True", false}, {"1", false}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        WriteIni(std::string("[CustomCommands]\r\nReboot=") + row.value + "\r\n");
        bool reboot = false;
        ReadCommands(reboot);
        EXPECT_EQ(reboot, row.reboot);
    }
    // The file never clears a request the command line made.
    WriteIni("[CustomCommands]\r\nReboot=FALSE\r\n");
    bool reboot = true;
    ReadCommands(reboot);
    EXPECT_TRUE(reboot);
}

TEST_F(CustomCommandsSettingsTest, TextsAreReadFromTheFileEachTimeTheyAreNeeded)
{
    // An empty CompleteMsg falls back to the built-in text just as a missing key does. The second
    // write then checks that no earlier read is kept.
    WriteIni("[Strings]\r\nWaitingMsg=Hold on\r\nCompleteMsg=\r\n");
    EXPECT_STREQ(GetText(runner_text::Waiting), "Hold on");
    EXPECT_STREQ(GetText(runner_text::Complete), "Parent installer complete.");
    EXPECT_STREQ(GetText(runner_text::ContinueRunning), "\nDo you want to continue running commands?");
    EXPECT_STREQ(GetText(runner_text::ErrorMessage), "Error code:%d occurred on command %s\n%s\n");
    WriteIni("[Strings]\r\nWaitingMsg=Changed\r\n");
    EXPECT_STREQ(GetText(runner_text::Waiting), "Changed");
}

TEST_F(CustomCommandsSettingsTest, FormatOverridesMustReadTheBuiltInArguments)
{
    // Overrides that read anything but the built-in arguments give the built-in format: a star
    // width reads an extra int, %s a string in place of the int, and %n writes through its
    // argument.
    struct Row {
        const char* line;
        const RunnerText* text;
        const char* expected;
    } rows[] = {
        {"CompletedExitCode=Done <%d> ok", &runner_text::CompletedExitCode, "Done <%d> ok"},
        {"CompletedExitCode=%*d", &runner_text::CompletedExitCode, "Completed exit code:%d"},
        {"CompletedExitCode=%s", &runner_text::CompletedExitCode, "Completed exit code:%d"},
        {"errorMsg=Error 0x%08X on %s: %s", &runner_text::ErrorMessage, "Error 0x%08X on %s: %s"},
        {"errorMsg=%s%s%s%n", &runner_text::ErrorMessage, "Error code:%d occurred on command %s\n%s\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        WriteIni(std::string("[Strings]\r\n") + row.line + "\r\n");
        EXPECT_STREQ(GetFormat(*row.text), row.expected);
    }
}

TEST_F(CustomCommandsSettingsTest, ProfileValuesOfOtherFilesAndGrowingReads)
{
    // A file outside the settings folder whose value is 5000 characters long, so GetProfileValue
    // must return all of it.
    std::string other = m_folder / "SETUP.INI";
    std::string value(5000, 'p');
    WriteFileText(other, "[Installer]\r\nPackage=" + value + "\r\n");
    // Starts as stale to show the value is replaced; a missing key then returns 0 and empties it.
    CString out("stale");
    EXPECT_EQ(GetProfileValue(out, other.c_str(), "Installer", "Package"), 5000);
    EXPECT_STREQ(out, value.c_str());
    EXPECT_EQ(GetProfileValue(out, other.c_str(), "Installer", "Missing"), 0);
    EXPECT_TRUE(out.IsEmpty());
}
