// The process-level sample in the test command: a few dozen seeded cases
// through the real launcher and runner (the few hundred of the long form are
// bench/run-process-sample.sh).
#include "ProcessSampleCases.h"

#include <gtest/gtest.h>

TEST(ProcessSample, ProgramsNeitherCrashNorHangAndTheWindowFinishes)
{
    ProcessSample sample;
    ProcessSampleFigures figures = sample.Run(24, 1);
    EXPECT_EQ(figures.cases, 24);
    EXPECT_TRUE(figures.Clean());
}
