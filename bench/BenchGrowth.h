// How an operation's time grows with its input, measured side by side in one
// run: the operation on an input of size n and on one of size 2n, in turn,
// the median of each over the rounds, and their ratio (near 2 when the time
// is linear in the size, near 4 when it grows with its square).
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

struct Growth {
    long n;
    double single;  // seconds at n
    double twice;   // seconds at 2n
};

// run(size) does the operation once and returns the seconds it measured
// (preparing the input may be left out of them); rounds of at least 1.
template <typename Run>
Growth MeasureGrowth(long n, int rounds, Run run)
{
    std::vector<double> single;
    std::vector<double> twice;
    for (int round = 0; round < std::max(rounds, 1); ++round) {
        single.push_back(run(n));
        twice.push_back(run(2 * n));
    }
    std::sort(single.begin(), single.end());
    std::sort(twice.begin(), twice.end());
    return {n, single[single.size() / 2], twice[twice.size() / 2]};
}

// "  <what>   <n> <unit>  x ms   <2n> <unit>  y ms   ratio r"
inline void ReportGrowth(const char* what, const char* unit, const Growth& growth)
{
    std::printf("  %-34s %7ld %-5s %10.3f ms  %7ld %-5s %10.3f ms  ratio %.2f\n", what, growth.n,
                unit, growth.single * 1e3, 2 * growth.n, unit, growth.twice * 1e3,
                growth.twice / growth.single);
}

// Measures one row and reports it; run(size) returns -1 when the operation
// gave a wrong result, and then nothing is reported and the answer is false.
template <typename Run>
bool ReportGrowthOf(const char* what, const char* unit, long n, int rounds, Run run)
{
    bool same = true;
    const Growth growth = MeasureGrowth(n, rounds, [&](long size) {
        const double seconds = run(size);
        same = same && seconds >= 0;
        return seconds;
    });
    if (same)
        ReportGrowth(what, unit, growth);
    return same;
}
