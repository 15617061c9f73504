// The short form of the seeded robustness runs over the runner's and the
// launcher's readers (the long form is bench/run-robustness.sh).
#include "ArgumentTextCases.h"
#include "CustCmdsTextCases.h"
#include "SeededRunTest.h"
#include "WinSys.h"

namespace {
const int kCases = 5000;
// Each reads the file some twenty times through the profile functions.
const int kSettingsCases = 1000;
}

TEST(SeededRuns, ArgumentTexts)
{
    ExpectCleanSeededRunOf<ArgumentTextCases>("ArgumentTexts", kCases);
}

TEST(Cp932SeededRuns, ArgumentTexts)
{
    ASSERT_EQ(GetACP(), 932u);
    ExpectCleanSeededRunOf<ArgumentTextCases>("Cp932ArgumentTexts", kCases);
}

TEST(SeededRuns, CustCmdsTexts)
{
    ExpectCleanSeededRunOf<CustCmdsTextCases>("CustCmdsTexts", kSettingsCases);
}

TEST(Cp932SeededRuns, CustCmdsTexts)
{
    ASSERT_EQ(GetACP(), 932u);
    ExpectCleanSeededRunOf<CustCmdsTextCases>("Cp932CustCmdsTexts", kSettingsCases);
}
