/*
 * Builds seeded random texts for robustness cases. Each generator holds one Mersenne Twister
 * engine, and every choice draws from it in a fixed order, so the same seed always gives the same
 * text. Text strings together Pieces, drawn from the caller's extra vocabulary, raw bytes, code
 * page 932 lead bytes and the kCommon traps. Now and then it inserts a Run sized by EdgeLength.
 * Printable turns any result into a one-line ASCII form for reports.
 */
#include "TrapText.h"

#include <cstdio>

namespace {

const std::vector<std::string> kCommon = {
    "\"", "|", "\\", "\\\\", "/", ":", ".", "..", " ", "  ", "\t", "\r\n", "\n", "\r",
    "C:", "c:\\", "Z:\\", "\\\\server\\share", "\\\\?\\", "\\\\?\\UNC\\", "\\\\.\\", "\\\\?\\C:\\",
    "0", "7", "-", "-1", "1234", "2147483647", "-2147483648", "99999999999",
    "*", "?", "<", ">", "*.gxk", "%", "%1", "%TEMP%",
    "a", "abc", "Program Files", "a b", "x.txt", ".cfg",
    "\x81\x40",  // the double-byte space of code page 932
    "\x83\x5C",  // trail byte '\'
    "\x83\x7C",  // trail byte '|'
    "\x95\x5C",
    "\x82\xA0",
};

// The lead-byte ranges of code page 932.
unsigned char LeadByte(TrapText& random)
{
    // Half the time the byte is in 0x81..0x9F (0x81 + 0..0x1E), otherwise in 0xE0..0xFC (0xE0 +
    // 0..0x1C).
    return random.OneIn(2) ? static_cast<unsigned char>(0x81 + random.Below(0x1F))
                           : static_cast<unsigned char>(0xE0 + random.Below(0x1D));
}

}  // namespace

std::string TrapText::Piece(const std::vector<std::string>& extra)
{
    // An empty extra skips this draw entirely, so the switch then decides every piece.
    if (!extra.empty() && OneIn(2))
        return Pick(extra);
    // Cases 0, 1 and 2 each come up one time in eight; the other five values fall to kCommon.
    switch (Below(8)) {
    case 0:
        return std::string(1, static_cast<char>(1 + Below(255)));  // any byte but NUL
    case 1:
        return std::string(1, static_cast<char>(LeadByte(*this)));  // lone lead byte
    case 2: {
        std::string pair(1, static_cast<char>(LeadByte(*this)));
        pair += static_cast<char>(1 + Below(255));  // lead byte with any trail
        return pair;
    }
    default:
        return Pick(kCommon);
    }
}

size_t TrapText::EdgeLength(bool huge)
{
    static const size_t edges[] = {259, 260, 261, 1023, 1024, 1025, 2047, 2048, 2049};
    static const size_t hugeEdges[] = {32766, 32767, 32768, 32769, 40000};
    if (huge)
        return hugeEdges[Below(sizeof hugeEdges / sizeof hugeEdges[0])];
    return edges[Below(sizeof edges / sizeof edges[0])];
}

std::string TrapText::Run(size_t length)
{
    static const std::vector<std::string> units = {"a", "\x83\x5C", "a\\", "..\\", " ", "x\x83\x7C"};
    const std::string& unit = Pick(units);
    std::string run;
    run.reserve(length);
    while (run.size() + unit.size() <= length)
        run += unit;
    // Only whole units are appended, so a double-byte unit is never split; single-byte 'b' pads
    // the gap. For example, with unit "..\" and length 260: 86 units make 258 bytes, and two 'b'
    // bring the run to exactly 260.
    run.append(length - run.size(), 'b');
    return run;
}

std::string TrapText::Text(const std::vector<std::string>& extra, int maxPieces, int longOneIn,
                           int hugeOneIn)
{
    // One text in ten may have up to eight times maxPieces pieces; for maxPieces 16 that is 0..128
    // instead of 0..16.
    int count = OneIn(10) ? Below(maxPieces * 8 + 1) : Below(maxPieces + 1);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Piece(extra);
    if (longOneIn > 0 && OneIn(longOneIn)) {
        size_t target = EdgeLength(hugeOneIn > 0 && OneIn(hugeOneIn));
        // Text already at or past the target is left as it is; otherwise the run makes its length
        // exactly the target.
        if (text.size() < target) {
            // Any byte offset from 0 to size may be chosen, including one between a lead byte and
            // its trail.
            size_t at = static_cast<size_t>(Below(static_cast<int>(text.size()) + 1));
            text.insert(at, Run(target - text.size()));
        }
    }
    return text;
}

std::string Printable(const std::string& text, size_t limit)
{
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (out.size() >= limit)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
