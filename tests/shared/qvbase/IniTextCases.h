// Seeded cases of the INI readers: a random INI text (sections, items,
// quoted values, comments, continuation runs, lines past 640 bytes, double-
// byte characters, every line end) stored in one of the three forms — plain
// text, the binary form and the text-encoded form — whole or damaged (bits
// flipped, cut short, a header with other fields), read by IniObj from a
// file (one file for the whole run) and, where the form is text, from
// memory, then looked up; the plain text also goes through the INI text
// parser itself. The promises held: IniObj raises only the codes its
// contract names, the parser returns only its file codes, and every item
// read is found again by its section and tag.
// The compressed forms need the compression library loaded from the
// process's binaries folder (an engine module stand-in and the library,
// placed by the caller).
#pragma once

#include "ScratchFolder.h"
#include "SeededRun.h"

#include <set>
#include <string>

class IniTextCases : public SeededReader {
public:
    explicit IniTextCases(std::string name);
    ~IniTextCases() override;
    int RunCase(uint32_t seed) override;
    bool IsExpectedCode(int code) const override { return m_expected.count(code) != 0; }
    std::string DescribeCase(uint32_t seed) const override { return Stored(seed); }

    // The INI text of a seed, and the bytes stored for it.
    static std::string Text(uint32_t seed);
    static std::string Stored(uint32_t seed);

private:
    ScratchFolder m_folder{"seeded-ini"};
    std::string m_file;
    std::set<int> m_expected;
};
