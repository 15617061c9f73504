// Random texts for the seeded robustness runs, made to reach the traps of text
// readers: any byte but NUL, lone lead bytes of code page 932, double-byte
// characters whose trail byte is '\' (0x5C) or '|' (0x7C), the double-byte
// space, quotes, bars, separators, dots, drive letters, UNC and "\\?\"
// prefixes, white space and line breaks, digits and signs, wildcards, and
// runs that take a text to just below, at or past 260, 1024, 2048, 32767 bytes.
// One generator per case, made from the case's seed: a seed always gives the
// same texts.
//   TrapText random(seed);
//   std::string text = random.Text({"|", "|", "-12 "}, 12);
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class TrapText {
public:
    explicit TrapText(uint32_t seed) : m_engine(seed) {}

    uint32_t Next() { return static_cast<uint32_t>(m_engine()); }
    // 0 .. n - 1; 0 when n <= 0.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Below(static_cast<int>(items.size())))]; }

    // One piece: as often one of extra (the reader's own vocabulary) as one
    // of the common traps.
    std::string Piece(const std::vector<std::string>& extra);
    // Up to maxPieces pieces (a few texts many more); now and then (about one
    // in longOneIn) a long run is put in at a random place so that the text
    // reaches one of the length edges; one in hugeOneIn of those is a run past 32767.
    std::string Text(const std::vector<std::string>& extra, int maxPieces, int longOneIn = 20,
                     int hugeOneIn = 10);
    // A run of repeated units (a letter, a double-byte character, "a\",
    // "..\", blanks) of exactly length bytes.
    std::string Run(size_t length);
    // A length at or next to one of the edges: 259, 260, 261, 1023, ...;
    // with huge, one around 32767 or beyond.
    size_t EdgeLength(bool huge);

private:
    std::mt19937 m_engine;
};

// text for a report: printable ASCII as it is, every other byte (and '\') as
// "\xNN"; cut after limit characters, with the text's length.
std::string Printable(const std::string& text, size_t limit);
