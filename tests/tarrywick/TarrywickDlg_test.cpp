#include "RunnerTestSupport.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The window has been painted since it was last shown or moved: its first
// paint, with the drop that comes with it, is done.
bool Painted(HWND window)
{
    return IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE);
}

}  // namespace

// The parent installer holds the run in its running state.
TEST(TarrywickDlg, ResourceStylesAndTheRunningStateThatCannotBeClosed)
{
    ScratchFolder install("dialog");
    WriteCustCmds(install.Path(), CustCmdsText("Commands_0=" + RecorderCommand() + "\r\n"));
    ParentInstaller parent;
    RunnerSession run(build_paths::Tarrywick(),
                      RunnerArguments(install.Path(), "T", "D", std::to_string(parent.Id()) + " 0 "));
    HWND window = run.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForLog("Waiting for parent installer to complete..."));

    HWND log = GetDlgItem(window, 1000);
    ASSERT_NE(log, nullptr);
    EXPECT_STRCASEEQ(ClassNameOf(log).c_str(), "Edit");
    EXPECT_EQ(GetWindowLongA(log, GWL_STYLE) & (ES_MULTILINE | ES_READONLY), ES_MULTILINE);
    HWND ok = GetDlgItem(window, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(WindowText(ok), "OK");
    EXPECT_FALSE(IsWindowEnabled(ok));

    // Every way of closing is ignored while the worker runs.
    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    PostMessageA(log, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(run.Process().WaitForExit(1500));
    EXPECT_TRUE(IsWindow(window));

    // Once the parent has ended the command runs and the window can be closed.
    parent.End();
    ASSERT_TRUE(run.WaitForFinish());
    EXPECT_NE(run.Log().find("Completed exit code:0"), std::string::npos);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(run.Process().WaitForExit(kHangLimitMs));
}

TEST(TarrywickDlg, EscClosesTheFinishedDialog)
{
    ScratchFolder install("dialog esc");
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_NE(run.Window(), nullptr);
    ASSERT_TRUE(run.WaitForFinish());
    EXPECT_EQ(run.Log(), "");  // no commands: nothing logged
    PostMessageA(GetDlgItem(run.Window(), 1000), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(run.Process().WaitForExit(kHangLimitMs));
}

// The first paint drops the window below the others; the worker's raise
// always comes after it, even when there is nothing to wait for. The
// competitor is on top before the runner starts and is never moved.
TEST(TarrywickDlg, DropsOnFirstPaintAndRisesWhenTheWaitIsOver)
{
    {
        CompetitorWindow competitor;
        ScratchFolder install("zorder idle");
        RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
        HWND window = run.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(run.WaitForFinish());
        ASSERT_TRUE(WaitUntil([&] { return Painted(window); }, kHangLimitMs));
        EXPECT_LT(ZIndex(window), ZIndex(competitor.Get())) << "raised above the other windows";
        ASSERT_TRUE(run.CloseWithOk());
    }
    {
        CompetitorWindow competitor;
        ScratchFolder install("zorder wait");
        WriteCustCmds(install.Path(), CustCmdsText("Commands_0=" + RecorderCommand() + "\r\n"));
        ParentInstaller parent;
        RunnerSession run(build_paths::Tarrywick(),
                          RunnerArguments(install.Path(), "T", "D", std::to_string(parent.Id()) + " "));
        HWND window = run.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(run.WaitForLog("Waiting"));
        ASSERT_TRUE(WaitUntil([&] { return Painted(window); }, kHangLimitMs));
        EXPECT_GT(ZIndex(window), ZIndex(competitor.Get())) << "behind while the installer runs";
        parent.End();
        ASSERT_TRUE(run.WaitForFinish());
        EXPECT_LT(ZIndex(window), ZIndex(competitor.Get())) << "on top once it is done";

        // Minimising and restoring paints it again, without a second drop.
        PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(window) != FALSE; }, kHangLimitMs));
        PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(window) == FALSE && Painted(window); }, kHangLimitMs));
        EXPECT_LT(ZIndex(window), ZIndex(competitor.Get())) << "on top after restoring";
        ASSERT_TRUE(run.CloseWithOk());
    }
}

// Each failed command logs its long command line: the box keeps the newest
// 32766 bytes.
TEST(TarrywickDlg, TheLogKeepsItsNewestEnd)
{
    ScratchFolder install("log cap");
    std::string lines;
    const int count = 12;
    for (int i = 0; i < count; ++i) {
        std::string command = "C:\\no such folder\\cmd" + std::to_string(i) + "_" + std::string(3000, 'x');
        lines += "Commands_" + std::to_string(i) + "=" + command + "\r\n";
    }
    WriteCustCmds(install.Path(), CustCmdsText(lines));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_NE(run.Window(), nullptr);
    ASSERT_TRUE(run.WaitForFinish());
    std::string log = run.Log();
    EXPECT_LE(log.size(), 32766u);
    EXPECT_GT(log.size(), 30000u);
    EXPECT_EQ(log.find("Waiting for parent installer"), std::string::npos);
    EXPECT_EQ(log.find("cmd0_"), std::string::npos);
    EXPECT_NE(log.find("cmd" + std::to_string(count - 1) + "_"), std::string::npos);
    EXPECT_NE(log.front(), '\n');
    EXPECT_TRUE(run.CloseWithOk());
}
