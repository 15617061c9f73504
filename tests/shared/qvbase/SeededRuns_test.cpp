// The short form of the seeded robustness runs over the foundation's readers
// (the long form is bench/run-robustness.sh).
#include "IniTextCases.h"
#include "MemoryStreamCases.h"
#include "PathTextCases.h"
#include "RunTimeCodePage.h"
#include "SeededRunTest.h"
#include "XmlStreamCases.h"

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

TEST(SeededRuns, IniTexts)
{
    IniTextCases reader("IniTexts");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST_F(Cp932SeededRuns, IniTexts)
{
    IniTextCases reader("Cp932IniTexts");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST(SeededRuns, XmlStreams)
{
    XmlStreamCases reader("XmlStreams");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST_F(Cp932SeededRuns, XmlStreams)
{
    XmlStreamCases reader("Cp932XmlStreams");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST(SeededRuns, MemoryStreamOperations)
{
    MemoryStreamCases reader("MemoryStreamOperations");
    ExpectCleanSeededRun(reader, kCases, 1);
}
