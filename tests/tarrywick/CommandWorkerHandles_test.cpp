// The worker over 500 commands in one run: its handle count stays flat.
#include "ProcessHandles.h"
#include "RunnerTestSupport.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const int kCommands = 500;
const int kStartedEvery = 10;  // every tenth command starts a program, the others fail to start
const int kSlack = 8;

// How often the recorder has run: one "cmdline=" line each.
int RecorderRuns(const std::string& record)
{
    int runs = 0;
    for (size_t at = record.find("cmdline="); at != std::string::npos; at = record.find("cmdline=", at + 1))
        ++runs;
    return runs;
}

}  // namespace

TEST(CommandWorkerHandles, FiveHundredCommandsLeaveTheHandleCountFlat)
{
    // Short log lines (commands relative to the runner's folder, short
    // texts): the log box stays small, and every append cheap.
    ScratchFolder install("handles");
    std::string recorder = install / "r.exe";
    CopyFileTo(build_paths::Recorder(), recorder);
    std::string lines;
    for (int i = 0; i < kCommands; ++i) {
        std::string command;
        if (i % kStartedEvery == 0)
            command = ".\\r.exe " + std::to_string(i);
        else if (i % 2 == 0)
            command = ".\\x.exe";  // started as written
        else
            command = "tw-none";  // searched for first
        lines += "Commands_" + std::to_string(i) + "=" + command + "\r\n";
    }
    WriteCustCmds(install.Path(), CustCmdsText(lines, "InvokingMsg=>\r\nCompletedExitCode=%d\r\n"
                                                      "errorMsg=%d%.0s%.0s\r\n"));

    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()), install.Path());
    ASSERT_NE(run.Window(), nullptr);
    // Samples at every tenth of the started programs, from the first tenth on.
    const int started = kCommands / kStartedEvery;
    std::vector<int> samples;
    int nextSample = started / 10;
    int runs = 0;
    bool finished = WaitWhileProgressing([&] {
        runs = RecorderRuns(ReadFileText(recorder + ".record.txt"));
        if (runs >= nextSample && nextSample < started) {
            samples.push_back(ProcessHandleCount(run.Process().Handle()));
            nextSample += started / 10;
        }
        return run.IsOkEnabled();
    }, [&] { return std::to_string(runs); });
    ASSERT_TRUE(finished);
    samples.push_back(ProcessHandleCount(run.Process().Handle()));
    EXPECT_EQ(RecorderRuns(ReadFileText(recorder + ".record.txt")), started);

    std::string counts;
    for (int count : samples)
        counts += std::to_string(count) + " ";
    ASSERT_GE(samples.size(), 5u) << counts;
    EXPECT_GT(*std::min_element(samples.begin(), samples.end()), 0) << counts;
    // A handle left behind per command would add hundreds between the first
    // sample and the last.
    EXPECT_LE(*std::max_element(samples.begin(), samples.end()) - samples.front(), kSlack) << counts;
    EXPECT_TRUE(run.CloseWithOk());
}
