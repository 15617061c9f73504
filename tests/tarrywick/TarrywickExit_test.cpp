// The runner's start-up and exit through its recording build
// (TarrywickExitProbe): the process-object record, the runner's own objects
// and the end of the worker's thread marked in it.
#include "RunnerTestSupport.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The index of the first line that is line, or of the first beginning with
// prefix; -1 when none.
int IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : int(found - lines.begin());
}

int IndexOfFirstStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    auto found = std::find_if(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found == lines.end() ? -1 : int(found - lines.begin());
}

}  // namespace

// The worker's thread ends a moment after its finish step, while the user
// may already have pressed OK: the program waits for it before its exit.
TEST(TarrywickExit, TheExitStepsRunOnceTheWorkerThreadHasEnded)
{
    ScratchFolder install("exit record");
    const std::string record = install / "record.txt";
    {
        RunnerSession run(WindowsPathOf(TARRYWICK_EXIT_PROBE), RunnerArguments(install.Path()), "",
                          EnvironmentWith("PROCESS_OBJECT_RECORD", record));
        ASSERT_NE(run.Window(), nullptr);
        ASSERT_TRUE(run.WaitForFinish());
        ASSERT_TRUE(run.CloseWithOk());
    }
    const std::vector<std::string> lines = TextLines(ReadFileText(record));
    ASSERT_FALSE(lines.empty()) << "no record";

    // The runner's two objects come first, then the foundation's.
    const int runner = IndexOf(lines, "mark runner objects built");
    ASSERT_GE(runner, 0);
    EXPECT_LT(runner, IndexOfFirstStartingWith(lines, "built "));

    const int threadEnded = IndexOf(lines, "mark worker thread ended");
    const int firstExitStep = IndexOfFirstStartingWith(lines, "released ");
    ASSERT_GE(threadEnded, 0);
    ASSERT_GE(firstExitStep, 0);
    EXPECT_LT(threadEnded, firstExitStep);
    EXPECT_EQ(lines.back(), "released EmptyBufferString") << "every exit step ran";
}
