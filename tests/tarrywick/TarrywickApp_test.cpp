/*
 * Drives the Tarrywick runner as a separate process and checks how the ShowDialog setting and a
 * missing settings file decide whether it shows its window. ShowsWindow polls until a window is
 * visible or the process has exited, then closes a shown window once the run finishes. The
 * headless test runs a copied recorder twice and reads its record file to check the order of the
 * commands.
 */
#include "RunnerTestSupport.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

namespace {

// Runs the runner and tells whether it showed its window; closes it if so.
bool ShowsWindow(const std::string& arguments, const std::string& folder = std::string())
{
    RunnerSession run(build_paths::Tarrywick(), arguments, folder);
    bool ended = false;
    bool shown = false;
    // Both are sampled on each poll, so a run that exits without ever showing a window is still
    // caught.
    WaitUntil([&] {
        shown = HasVisibleWindow(run.Process().Id());
        ended = !run.Process().IsRunning();
        return shown || ended;
    }, kHangLimitMs);
    // A shown window is closed only after the run finishes, because the dialog refuses every way
    // of closing while its worker runs.
    if (shown) {
        EXPECT_TRUE(run.WaitForFinish());
        EXPECT_TRUE(run.CloseWithOk());
    }
    EXPECT_TRUE(shown || ended);
    return shown;
}

}  // namespace

TEST(TarrywickApp, ShowDialogFalseInAnyCaseRunsWithoutAWindow)
{
    // Only FALSE, in any letter case, hides the window; NO, 0, TRUE, an empty value or no
    // ShowDialog line at all show it.
    struct Row {
        const char* lines;
        bool window;
    } rows[] = {
        {"ShowDialog=FALSE\r\n", false},
        {"ShowDialog=false\r\n", false},
        {"ShowDialog=False\r\n", false},
        {"ShowDialog=NO\r\n", true},
        {"ShowDialog=0\r\n", true},
        {"ShowDialog=TRUE\r\n", true},
        {"ShowDialog=\r\n", true},
        {"", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        ScratchFolder install("app");
        WriteCustCmds(install.Path(), CustCmdsText(row.lines));
        EXPECT_EQ(ShowsWindow(RunnerArguments(install.Path())), row.window);
    }
}

TEST(TarrywickApp, MissingSettingsShowTheWindow)
{
    ScratchFolder install("app missing");
    EXPECT_TRUE(ShowsWindow(RunnerArguments(install.Path())));
    // No '|' at all: the settings file is looked for on the current drive.
    EXPECT_TRUE(ShowsWindow("", install.Path()));
}

TEST(TarrywickApp, WithoutAWindowTheCommandsRunOnTheMainThread)
{
    ScratchFolder install("app headless");
    ScratchFolder tools("app tools");
    std::string recorder = tools / "rec.exe";
    CopyFileTo(build_paths::Recorder(), recorder);
    WriteCustCmds(install.Path(), CustCmdsText("ShowDialog=FALSE\r\nCommands_0=\"" + recorder
                                               + "\" first\r\nCommands_1=\"" + recorder + "\" second\r\n"));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.Process().WaitForExit(kHangLimitMs));
    std::string record = ReadFileText(recorder + ".record.txt");
    size_t first = record.find("\" first");
    size_t second = record.find("\" second");
    ASSERT_NE(first, std::string::npos) << record;
    ASSERT_NE(second, std::string::npos) << record;
    // Earlier text in the shared record file means the first command wrote before the second.
    EXPECT_LT(first, second);
}
