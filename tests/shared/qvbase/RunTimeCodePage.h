// Fixture: switches the run time's multibyte code page (its lead-byte table)
// to 932 for one test; the system's ANSI code page stays as it is. Suites
// alias it: using Mbcs932Search = RunTimeCodePage932;
#pragma once

#include <gtest/gtest.h>
#include <mbctype.h>

class RunTimeCodePage932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(_setmbcp(932), 0); }
    void TearDown() override { _setmbcp(_MB_CP_ANSI); }
};
