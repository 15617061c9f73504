// Seeded cases of the readers of argument texts: the runner's command-line
// reader (CommandLineTokenizer), the start-up code's program-name skip, and
// the launcher's folder finder (GetFolderFromCommandLine), all over one random
// text per case. Beyond not failing, each case holds them to their promises:
// no field holds a '|' character, the launcher finds the runner's field 0,
// tokens move forward, the first token is cut between characters.
#pragma once

#include "SeededRun.h"

#include <string>

class ArgumentTextCases : public SeededReader {
public:
    using SeededReader::SeededReader;
    int RunCase(uint32_t seed) override;
    std::string DescribeCase(uint32_t seed) const override { return Text(seed); }

    // The argument text of a seed.
    static std::string Text(uint32_t seed);
};
