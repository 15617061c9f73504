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
// Each writes and reads a file some five times.
const int kIniCases = 2000;
}

TEST(SeededRuns, PathTexts)
{
    ExpectCleanSeededRunOf<PathTextCases>("PathTexts", kCases);
}

TEST_F(Cp932SeededRuns, PathTexts)
{
    ExpectCleanSeededRunOf<PathTextCases>("Cp932PathTexts", kCases);
}

TEST(SeededRuns, IniTexts)
{
    ExpectCleanSeededRunOf<IniTextCases>("IniTexts", kIniCases);
}

TEST_F(Cp932SeededRuns, IniTexts)
{
    ExpectCleanSeededRunOf<IniTextCases>("Cp932IniTexts", kIniCases);
}

TEST(SeededRuns, XmlStreams)
{
    ExpectCleanSeededRunOf<XmlStreamCases>("XmlStreams", kCases);
}

TEST_F(Cp932SeededRuns, XmlStreams)
{
    ExpectCleanSeededRunOf<XmlStreamCases>("Cp932XmlStreams", kCases);
}

TEST(SeededRuns, MemoryStreamOperations)
{
    ExpectCleanSeededRunOf<MemoryStreamCases>("MemoryStreamOperations", kCases);
}
