// Deployments in awkward folders, end to end through the launcher and the
// runner: a folder with blanks and double-byte characters, and folders whose
// settings path ("<folder>\Setup\CustCmds.ini") just fits in 259 bytes or
// just passes it. The folders are made and removed with the wide long-path
// functions (PathScratch).
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "PathScratch.h"
#include "RunnerSession.h"
#include "RunningProcess.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kSettingsTail[] = "\\Setup\\CustCmds.ini";

class DeploymentTest : public PathScratch {
protected:
    // A folder below the scratch folder whose path is exactly length bytes.
    std::string FolderOfLength(size_t length)
    {
        std::string relative;
        size_t path = root_.size();
        while (path < length) {
            size_t component = std::min<size_t>(length - path - 1, 120);
            if (length - path - 1 - component == 1)  // no room would be left for a last component
                --component;
            relative += (relative.empty() ? "" : "\\") + std::string(component, char('a' + relative.size() % 26));
            path += component + 1;
        }
        return At(relative);
    }

    // folder\Setup\Tarrywick.exe (the shipped runner), folder\Setup\CustCmds.ini
    // with one command that starts the recorder, which keeps its record in
    // the scratch folder's own short path.
    void Deploy(const std::string& folder, const std::string& command)
    {
        MakeFolder(folder.substr(root_.size() + 1) + "\\Setup");
        ASSERT_TRUE(CopyFileW(LongPathForm(build_paths::Tarrywick()).c_str(),
                              LongPathForm(folder + "\\Setup\\Tarrywick.exe").c_str(), FALSE));
        WriteFile(folder.substr(root_.size() + 1) + kSettingsTail,
                  "[CustomCommands]\r\nCommands_0=" + command + "\r\n");
    }
    std::string Recorder()
    {
        std::string recorder = At("rec.exe");
        if (!Exists("rec.exe"))
            CopyFileTo(build_paths::Recorder(), recorder);
        return recorder;
    }
    std::string Record() { return ReadFileText(Recorder() + ".record.txt"); }

    // Runs duvir with the argument text; its exit status.
    DWORD Launch(const std::string& arguments)
    {
        std::string duvir = build_paths::Duvir();
        ChildProcess launcher(duvir, "\"" + duvir + "\" " + arguments);
        EXPECT_TRUE(launcher.WaitForExit(kHangLimitMs));
        return launcher.ExitCode();
    }
};

using Cp932Deployment = DeploymentTest;

// The run of a runner: its window finishes, the log holds needle (or, with
// an empty needle, nothing), OK ends it.
void ExpectFinishedRun(HANDLE process, DWORD processId, const std::string& needle)
{
    HWND window = FindProcessWindow(processId, "Command Progress", kHangLimitMs);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE; }, kHangLimitMs));
    std::string log = ReadLogBox(window);
    if (needle.empty())
        EXPECT_EQ(log, "");
    else
        EXPECT_NE(log.find(needle), std::string::npos) << log;
    PressButton(window, IDOK);
    EXPECT_EQ(WaitForSingleObject(process, kHangLimitMs), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace

TEST_F(Cp932Deployment, AFolderWithBlanksAndDoubleByteCharactersRunsEndToEnd)
{
    ASSERT_EQ(GetACP(), 932u);
    // Blanks, a trail byte '\' (0x83 0x5C) and a trail byte '|' (0x83 0x7C).
    const std::string folder = At("Program Files\\\x83\x5C\x83\x7C \x94\x7A\x94\xF5 x");
    std::string recorder = folder + "\\tools\\rec.exe";
    Deploy(folder, "\"<InstallationDir>\\tools\\rec.exe\" deployed <Temp>");
    CopyFileTo(build_paths::Recorder(), recorder);

    EXPECT_EQ(Launch("0 0 |" + folder + "|" + root_ + "|" + folder + "|"), 0u);
    HANDLE runner = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (runner = OpenProcessRunning(folder + "\\Setup\\Tarrywick.exe")) != nullptr; },
                          kHangLimitMs));
    ExpectFinishedRun(runner, GetProcessId(runner), "Completed exit code:0");
    CloseHandle(runner);
    std::string record = ReadFileText(recorder + ".record.txt");
    EXPECT_NE(record.find("\" deployed " + root_ + "\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("module=" + recorder + "\r\n"), std::string::npos) << record;
}

TEST_F(DeploymentTest, ASettingsPathOf259BytesRuns)
{
    const std::string folder = FolderOfLength(259 - (sizeof kSettingsTail - 1));
    ASSERT_EQ(folder.size() + sizeof kSettingsTail - 1, 259u);
    Deploy(folder, "\"" + Recorder() + "\" long");

    RunnerSession run(build_paths::Tarrywick(), "|" + folder + "|T|D|");
    ExpectFinishedRun(run.Process().Handle(), run.Process().Id(), "Completed exit code:0");
    EXPECT_NE(Record().find("\" long\r\n"), std::string::npos);

    // The launcher's path of the runner is one byte longer than the settings
    // path: 260 bytes, more than a program's path may have. The start fails.
    EXPECT_EQ(Launch("|" + folder + "|T|D|"), static_cast<DWORD>(-1));
}

TEST_F(DeploymentTest, ASettingsPathPast259BytesFailsCleanly)
{
    const std::string folder = FolderOfLength(260 - (sizeof kSettingsTail - 1));
    Deploy(folder, "\"" + Recorder() + "\" too long");
    // The file is there, but the profile functions cannot open it: the run
    // is one of a deployment without settings: the window, no command.
    ASSERT_TRUE(Exists(folder.substr(root_.size() + 1) + kSettingsTail));

    RunnerSession run(build_paths::Tarrywick(), "|" + folder + "|T|D|");
    ExpectFinishedRun(run.Process().Handle(), run.Process().Id(), "");
    EXPECT_EQ(Record(), "");

    // The launcher does not find the runner at its 261-byte path: nothing
    // is started.
    EXPECT_EQ(Launch("|" + folder + "|T|D|"), 0u);
    Sleep(1000);
    EXPECT_EQ(OpenProcessRunning(folder + "\\Setup\\Tarrywick.exe"), nullptr);
}
