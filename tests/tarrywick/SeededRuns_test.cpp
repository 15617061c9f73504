// The short form of the seeded robustness runs over the runner's and the
// launcher's readers (the long form is bench/run-robustness.sh).
#include "ArgumentTextCases.h"
#include "CustCmdsTextCases.h"
#include "SeededRunTest.h"
#include "WinSys.h"

namespace {
const int kCases = 5000;
// Each reads the file some twenty times through the profile functions.
const int kSettingsCases = 1500;
}

TEST(SeededRuns, ArgumentTexts)
{
    ArgumentTextCases reader("ArgumentTexts");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST(Cp932SeededRuns, ArgumentTexts)
{
    ASSERT_EQ(GetACP(), 932u);
    ArgumentTextCases reader("Cp932ArgumentTexts");
    ExpectCleanSeededRun(reader, kCases, 1);
}

TEST(SeededRuns, CustCmdsTexts)
{
    CustCmdsTextCases reader("CustCmdsTexts");
    ExpectCleanSeededRun(reader, kSettingsCases, 1);
}

TEST(Cp932SeededRuns, CustCmdsTexts)
{
    ASSERT_EQ(GetACP(), 932u);
    CustCmdsTextCases reader("Cp932CustCmdsTexts");
    ExpectCleanSeededRun(reader, kSettingsCases, 1);
}
