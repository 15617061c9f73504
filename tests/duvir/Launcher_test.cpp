/*
 * Tests GetFolderFromCommandLine, which takes the text between the first two bars and finds bars
 * by characters, and the duvir launcher, run as a child process. The launcher starts
 * <folder>\Setup\Tarrywick.exe with its own argument text. It exits 0 when there is no folder or
 * no runner, and -1 when the runner cannot start. In all but the last test that starts something,
 * the runner is a copy of the recorder, whose record file beside it shows how it was started; the
 * last test chains into the real runner and reads its dialog.
 */
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "FolderFromCommandLine.h"
#include "RunnerSession.h"
#include "RunningProcess.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct FolderRow {
    const char* text;
    const char* folder;  // null: none
};

// Checks each row's result, then that a null text gives null; each result is released with
// LocalFree, so the function must return a local allocation.
void CheckFolders(const FolderRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": [" << rows[i].text << "]");
        char* folder = GetFolderFromCommandLine(rows[i].text);
        if (!rows[i].folder) {
            EXPECT_EQ(folder, nullptr);
        } else {
            ASSERT_NE(folder, nullptr);
            EXPECT_STREQ(folder, rows[i].folder);
        }
        LocalFree(folder);
    }
    EXPECT_EQ(GetFolderFromCommandLine(nullptr), nullptr);
}

// Runs duvir with the exact argument text; gives its exit status.
DWORD RunLauncher(const std::string& arguments, const std::string& environment = std::string())
{
    std::string duvir = build_paths::Duvir();
    ChildProcess launcher(duvir, "\"" + duvir + "\" " + arguments, "", environment);
    EXPECT_TRUE(launcher.WaitForExit(kHangLimitMs));
    return launcher.ExitCode();
}

// An installation folder whose Setup\Tarrywick.exe is the recorder.
class RecorderInstallation {
public:
    explicit RecorderInstallation(const std::string& nameHint) : m_folder(nameHint)
    {
        CopyFileTo(build_paths::Recorder(), Runner());
    }
    std::string Path() const { return m_folder.Path(); }
    std::string Runner() const { return m_folder / "Setup\\Tarrywick.exe"; }
    std::string Record() const { return Runner() + ".record.txt"; }
    // Waits for "time=", the recorder's last line, so the cmdline, module and cwd lines are
    // complete once it returns.
    bool WaitForRecord() const
    {
        return WaitUntil([&] { return ReadFileText(Record()).find("time=") != std::string::npos; },
                         kHangLimitMs);
    }

private:
    ScratchFolder m_folder;
};

}  // namespace

TEST(LauncherFolder, IsTheTextBetweenTheFirstTwoBars)
{
    // For "1234 1 |C:\Inst|T|D|" the first two bars enclose C:\Inst; "||x|" gives an empty folder,
    // and a text with fewer than two bars gives none.
    const FolderRow rows[] = {
        {"1234 1 |C:\\Inst|T|D|", "C:\\Inst"},
        {"|C:\\Program Files\\Test|", "C:\\Program Files\\Test"},
        {"||x|", ""},
        {"no bars", nullptr},
        {"one |bar", nullptr},
        {"trailing|", nullptr},
        {"", nullptr},
    };
    CheckFolders(rows, sizeof rows / sizeof rows[0]);
}

TEST(Cp932LauncherFolder, FindsTheBarsByCharacters)
{
    ASSERT_EQ(GetACP(), 932u);
    // Under code page 932, 0x83 0x7C is one character whose trail byte equals '|', so in the last
    // row the folder lies between the two bars around F.
    const FolderRow rows[] = {
        {"|C:\\\x83\x7C\\x|T|", "C:\\\x83\x7C\\x"},
        {"|\x83\x5C|", "\x83\x5C"},
        {"\x83\x7C|F|", "F"},  // the first '|' is part of a character
    };
    CheckFolders(rows, sizeof rows / sizeof rows[0]);
}

TEST(Launcher, StartsSetupTarrywickWithItsOwnArgumentText)
{
    RecorderInstallation install("launch with blanks");
    ScratchFolder work("launch cwd");
    // The record must show the runner's path quoted, then exactly the launcher's own argument
    // text, and the launcher's working folder as the runner's.
    std::string arguments = "1234 1 |" + install.Path() + "|T|D|";
    std::string duvir = build_paths::Duvir();
    ChildProcess launcher(duvir, "\"" + duvir + "\" " + arguments, work.Path());
    ASSERT_TRUE(launcher.WaitForExit(kHangLimitMs));
    EXPECT_EQ(launcher.ExitCode(), 0u);
    ASSERT_TRUE(install.WaitForRecord());
    std::string record = ReadFileText(install.Record());
    EXPECT_NE(record.find("cmdline=\"" + install.Runner() + "\" " + arguments + "\r\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("module=" + install.Runner() + "\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("cwd=" + work.Path()), std::string::npos) << record;
}

TEST(Launcher, StartsNothingWithoutAFolderOrARunner)
{
    RecorderInstallation install("launch none");
    // Texts with fewer than two bars name no folder, so the launcher exits 0.
    for (const std::string& arguments : {std::string("1234 1 ") + install.Path(),
                                         "|" + install.Path(), std::string("")}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(RunLauncher(arguments), 0u);
    }
    ScratchFolder empty("launch empty");
    EXPECT_EQ(RunLauncher("|" + empty.Path() + "|"), 0u);
    // Gives a runner started by mistake time to write its record.
    Sleep(2000);
    EXPECT_FALSE(FileExists(install.Record()));
}

TEST(Launcher, ARunnerThatIsAFolderFailsWithMinusOne)
{
    ScratchFolder install("launch dir");
    // A folder where the runner should be makes the start fail, reported as exit code -1.
    MakeFolders(install / "Setup\\Tarrywick.exe");
    EXPECT_EQ(RunLauncher("|" + install.Path() + "|"), static_cast<DWORD>(-1));
}

TEST(Cp932Launcher, AFolderWithATrailBarStartsTheRunner)
{
    ASSERT_EQ(GetACP(), 932u);
    // The folder's name hint holds a trail byte equal to '|', yet the launcher still takes the
    // whole folder and finds the runner.
    RecorderInstallation install("\x83\x7C");
    EXPECT_EQ(RunLauncher("|" + install.Path() + "|"), 0u);
    EXPECT_TRUE(install.WaitForRecord());
}

// duvir -> the real Tarrywick -> a command, end to end.
TEST(Launcher, RunsTheWholeChain)
{
    ScratchFolder install("chain");
    CopyFileTo(build_paths::Tarrywick(), install / "Setup\\Tarrywick.exe");
    std::string recorder = install / "tools\\rec.exe";
    CopyFileTo(build_paths::Recorder(), recorder);
    WriteCustCmds(install.Path(), "[CustomCommands]\r\nCommands_0=\"" + recorder + "\" chained\r\n");
    EXPECT_EQ(RunLauncher("0 0 |" + install.Path() + "|T|D|"), 0u);

    // The runner was started by the launcher: found by its program, which is
    // this test's own copy (other tests' runners may show their windows now).
    HANDLE runner = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (runner = OpenProcessRunning(install / "Setup\\Tarrywick.exe")) != nullptr; },
                          kHangLimitMs));
    // Ends the runner if the test stops before it has.
    struct EndedAtTheLatestHere {
        HANDLE process;
        ~EndedAtTheLatestHere()
        {
            if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
                TerminateProcess(process, 1);
            CloseHandle(process);
        }
    } ended{runner};
    HWND window = FindProcessWindow(GetProcessId(runner), "Command Progress", kHangLimitMs);
    ASSERT_NE(window, nullptr);
    // An enabled OK marks the finished run; waiting also for the recorder's path makes sure the
    // command's line has reached the log box.
    ASSERT_TRUE(WaitUntil([&] {
        return ReadLogBox(window).find(recorder) != std::string::npos && IsWindowEnabled(GetDlgItem(window, IDOK));
    }, kHangLimitMs));
    EXPECT_NE(ReadLogBox(window).find("Completed exit code:0"), std::string::npos);
    EXPECT_NE(ReadFileText(recorder + ".record.txt").find("\" chained"), std::string::npos);
    // OK ends the dialog, after which the runner process must end on its own.
    PressButton(window, IDOK);
    EXPECT_EQ(WaitForSingleObject(runner, kHangLimitMs), WAIT_OBJECT_0) << "the runner did not end";
}
