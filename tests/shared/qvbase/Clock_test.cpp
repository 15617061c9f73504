#include "Clock.h"

#include "WinSys.h"

#include <gtest/gtest.h>

TEST(Clock, ElapsedTimeStartsAtZeroAndNeverGoesBack)
{
    // Nothing else in this program reads the clock: this is its first call.
    EXPECT_EQ(GetElapsedSeconds(), 0.0);
    double last = 0.0;
    for (int i = 0; i < 10000; ++i) {
        double now = GetElapsedSeconds();
        ASSERT_GE(now, last) << "reading " << i;
        last = now;
    }
    Sleep(50);
    EXPECT_GE(GetElapsedSeconds() - last, 0.040);
    EXPECT_GE(GetCurrentSeconds(), 0.0);
}
