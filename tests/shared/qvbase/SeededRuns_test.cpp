// The short form of the seeded robustness runs over the foundation's readers
// (the long form is bench/run-robustness.sh).
#include "PathTextCases.h"
#include "RunTimeCodePage.h"
#include "SeededRunTest.h"

using Cp932SeededRuns = RunTimeCodePage932;

namespace {
const int kCases = 3000;
}

TEST(SeededRuns, PathTexts)
{
    PathTextCases reader("PathTexts");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST_F(Cp932SeededRuns, PathTexts)
{
    PathTextCases reader("Cp932PathTexts");
    ExpectCleanSeededRun(reader, kCases, 1);
}
