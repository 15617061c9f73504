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

namespace {

BOOL WINAPI FailingFrequency(LARGE_INTEGER*)
{
    return FALSE;
}

BOOL WINAPI ZeroFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 0;
    return TRUE;
}

}  // namespace

// Start-up reads the frequency once; when that fails the tick count is read.
TEST(Clock, WithoutACounterTheTickCountIsRead)
{
    for (CounterFrequencyQuery query : {&FailingFrequency, &ZeroFrequency}) {
        const ClockCounter counter = ReadClockCounter(query);
        EXPECT_FALSE(counter.have);
        EXPECT_EQ(counter.frequency, 0.0);
        const DWORD before = GetTickCount();
        const DWORD ms = DWORD(GetCurrentSeconds(counter) * 1000.0 + 0.5);
        const DWORD after = GetTickCount();
        EXPECT_GE(ms, before);
        EXPECT_LE(ms, after);
    }
    const ClockCounter counter = ReadClockCounter();
    EXPECT_TRUE(counter.have);
    EXPECT_EQ(GetClockCounter().frequency, counter.frequency);
}
