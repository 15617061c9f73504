// The short form of a seeded run inside a GoogleTest test: every case runs
// and ends clean.
#pragma once

#include "SeededRun.h"

#include <gtest/gtest.h>

inline void ExpectCleanSeededRun(SeededReader& reader, int cases, uint32_t firstSeed)
{
    SeededRunFigures figures = RunSeededCases(reader, cases, firstSeed);
    EXPECT_EQ(figures.cases, cases) << FiguresLine(reader.Name(), figures);
    EXPECT_TRUE(figures.Clean()) << FiguresLine(reader.Name(), figures);
}

// The same over a reader of its own, made with name.
template <typename Reader>
void ExpectCleanSeededRunOf(const char* name, int cases, uint32_t firstSeed = 1)
{
    Reader reader(name);
    ExpectCleanSeededRun(reader, cases, firstSeed);
}
