// The long form of the process-level sample: a few hundred seeded cases
// through the real launcher and runner.
//   bench-process-sample [cases [first seed]]
// Exit status 0 when no program crashed or hung and every window finished.
#include "ProcessSampleCases.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    int cases = argc > 1 ? std::atoi(argv[1]) : 300;
    uint32_t firstSeed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    ProcessSample sample;
    return sample.Run(cases, firstSeed).Clean() ? 0 : 1;
}
