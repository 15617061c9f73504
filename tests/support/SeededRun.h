// Seeded robustness runs: N cases of one reader in this process, case i made
// from seed firstSeed + i, each under a time limit watched by a second thread.
//
//   class Tokens : public SeededReader { ... int RunCase(uint32_t seed) override; };
//   Tokens reader;
//   SeededRunFigures figures = RunSeededCases(reader, 100000, 1);
//   // prints "ArgumentTexts: cases 100000, crashes 0, hangs 0, unexpected error codes 0,
//   //         wrong results 0 (12.3 s)"
//
// What a case may end with:
//   - 0, or an error code the reader allows (IsExpectedCode): counted as a case;
//   - another code, a QEException whose code the reader does not allow, or any
//     other exception: an unexpected error code, reported with its seed;
//   - a broken promise of the reader's (BrokenPromise): a wrong result;
//   - running past the reader's time limit (by default the tests' hang
//     limit, for slow machines too): a hang, reported with its seed;
//     the run stops there and its thread is left in the case (a run that hung
//     has failed: the process is not meant to go on for long);
//   - a crash: the process ends. Before every case the reader's name and the
//     seed are written to a record file in the current folder
//     ("seeded-run-<pid>.txt", removed when the run ends normally), and the
//     crash handlers print them with the figures so far to stdout.
#pragma once

#include "Waiting.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

class SeededReader {
public:
    // name: what the figures line calls the run ("Cp932PathTexts").
    explicit SeededReader(std::string name) : m_name(std::move(name)) {}
    virtual ~SeededReader() = default;
    const char* Name() const { return m_name.c_str(); }
    // One case: 0, or the error code it ended with. A QEException that leaves
    // the case is taken by its code.
    virtual int RunCase(uint32_t seed) = 0;
    // Whether code is one of the reader's own documented failures.
    virtual bool IsExpectedCode(int /*code*/) const { return false; }
    // The case's input in a form a report can show (empty: none).
    virtual std::string DescribeCase(uint32_t /*seed*/) const { return std::string(); }
    virtual int CaseLimitMs() const { return kHangLimitMs; }

private:
    std::string m_name;
};

// Thrown by a reader's case when a result breaks what the reader promises.
class BrokenPromise : public std::runtime_error {
public:
    explicit BrokenPromise(const std::string& what) : std::runtime_error(what) {}
};

struct SeededRunFigures {
    int cases = 0;        // cases that ended (whatever their outcome) or hung
    int crashes = 0;      // 0 in every run that returns
    int hangs = 0;
    int unexpected = 0;   // unexpected error codes and exceptions
    int wrong = 0;        // broken promises
    double seconds = 0;

    bool Clean() const { return crashes == 0 && hangs == 0 && unexpected == 0 && wrong == 0; }
};

// Runs cases cases of reader with seeds firstSeed, firstSeed + 1, ...; prints
// the figures line (and a line for each of the first faults) to stdout.
SeededRunFigures RunSeededCases(SeededReader& reader, int cases, uint32_t firstSeed);

// "Name: cases N, crashes 0, hangs 0, unexpected error codes 0, wrong results 0"
std::string FiguresLine(const char* name, const SeededRunFigures& figures);
