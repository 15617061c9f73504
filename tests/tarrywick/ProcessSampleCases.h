// Seeded cases of the process-level sample: random argument texts given to
// duvir and to the runner, random "CustCmds.ini" files (with and without the
// window), run through the real programs, each started with an exact command
// line. What each case holds them to:
//   no crash   every program ends with its own exit status (the runner 0,
//              the launcher 0 or -1), never an exception's code;
//   no hang    the window shows within its bound, its OK becomes enabled,
//              and every program ends within its bound once its questions
//              are answered (No, or OK) and OK is pressed;
//   finished   the window's finish step ran (OK enabled) before it closed.
// The runner is the restart probe (the shipped runner with its restart call
// recorded), so no answer can restart anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ProcessSampleFigures {
    int cases = 0;
    int crashes = 0;
    int hangs = 0;
    int unfinished = 0;
    bool Clean() const { return crashes == 0 && hangs == 0 && unfinished == 0; }
};

class ProcessSample {
public:
    // lanes cases run side by side, each lane in an installation folder of
    // its own with the runner and the helper programs (most of a case is
    // waiting on the programs).
    explicit ProcessSample(int lanes = 3);
    ~ProcessSample();
    ProcessSample(const ProcessSample&) = delete;
    ProcessSample& operator=(const ProcessSample&) = delete;

    // Runs cases cases, seeds firstSeed, firstSeed + 1, ...; prints each
    // fault with its seed and input, and the figures line
    // "ProcessSample: cases N, crashes 0, hangs 0, unfinished windows 0".
    ProcessSampleFigures Run(int cases, uint32_t firstSeed);

    struct Input {
        bool throughLauncher;
        std::string arguments;
        std::string settings;  // the text of CustCmds.ini
    };

    struct Lane;

private:
    std::vector<std::unique_ptr<Lane>> m_lanes;
};
