/*
 * Checks the text-to-number readers of DynamicString and ParseLocalizedDouble. Each row gives the
 * text, whether the read succeeds, the value, the characters used and, for doubles, errno
 * afterwards. Doubles are compared through their bits, so NaN, +0 and -0 and the special patterns
 * are told apart where == could not tell them apart. Every read starts from sentinel outputs (42,
 * -1 and EDOM), so a row also shows what a failed read writes.
 */
#include "ConfigSandbox.h"
#include "NumberParsing.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Registering during static initialization makes gtest set the sandbox up before the first test
// and tear it down after the last.
testing::Environment* const sandbox = testing::AddGlobalTestEnvironment(new ConfigSandbox(true));

// memcpy reads the double's bits without the aliasing problems of a pointer cast.
uint64_t Bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct DoubleRow {
    std::string text;
    bool ok;
    double value;  // compared bit for bit
    int charsUsed;
    int error;     // errno afterwards
};

}  // namespace

TEST(NumberParsing, SpecialDoublesHaveTheirBitPatterns)
{
    // Fixed bit patterns pin the constants, so any change in how they are built shows up here and
    // not in the parsing rows.
    EXPECT_EQ(Bits(SpecialDoubleNaN), 0xFFFF000000000001ull);
    EXPECT_EQ(Bits(SpecialDoubleIndeterminate), 0xFFF8000000000000ull);
    EXPECT_EQ(Bits(SpecialDoubleInfinity), 0x7FF0000000000000ull);
    EXPECT_EQ(Bits(SpecialDoubleNegativeInfinity), 0xFFF0000000000000ull);
}

TEST(NumberParsing, ToDoubleReadsPointsCommasWordsAndPrefixes)
{
    // ones300 is what strtod makes of 300 ones; it is the reference for the 400-digit row, because
    // the reader stops after 300 digits.
    const std::string ones400(400, '1');
    const double ones300 = std::strtod(std::string(300, '1').c_str(), nullptr);
    // A comma reads as a point, so 1,000 is one, and a second separator ends the number. A word
    // counts only the letters it matched, so INFINITY uses 3. An out-of-range result fails with
    // ERANGE: an overflow still reports the characters read, while an underflow, a denormal
    // included, reports none. The 0x, 0b and 0c prefixes are read only at character 0, and 0x
    // without digits fails after 2 characters.
    const DoubleRow rows[] = {
        {"1.5", true, 1.5, 3, 0},
        {"  +1.5", true, 1.5, 6, 0},
        {"1,5", true, 1.5, 3, 0},
        {"1,000", true, 1.0, 5, 0},        // a comma is always a decimal point
        {"1.5,25", true, 1.5, 3, 0},       // the second point ends the number
        {"0.1", true, 0.1, 3, 0},
        {"nan", true, SpecialDoubleNaN, 3, 0},
        {"-NaN", true, SpecialDoubleNaN, 4, 0},
        {"Ind", true, SpecialDoubleIndeterminate, 3, 0},
        {"-INF", true, SpecialDoubleNegativeInfinity, 4, 0},
        {"INFINITY", true, SpecialDoubleInfinity, 3, 0},
        {"-0", true, 0.0, 2, 0},           // +0, not -0
        {"-0.0e5", true, 0.0, 6, 0},
        {"1e5", true, 100000.0, 3, 0},
        {"-2.5E-3x", true, -0.0025, 7, 0},
        {"12e", true, 12.0, 2, 0},         // the 'e' is left unread
        {"1e+", true, 1.0, 1, 0},
        {"1e400", false, 0.0, 5, ERANGE},  // overflow
        {"-1e99999999999", false, 0.0, 14, ERANGE},
        {"1e-400", false, 0.0, 0, ERANGE},
        {"4.9e-324", false, 0.0, 0, ERANGE},  // a denormal
        {"1e-99999999999", false, 0.0, 0, ERANGE},
        {"2.2250738585072014e-308", true, DBL_MIN, 23, 0},
        {"1.7976931348623157e308", true, DBL_MAX, 22, 0},
        {"1234e-310", true, 1.234e-307, 9, 0},
        {ones400, true, ones300, 300, 0},   // 300 digits at most
        {"0x1F", true, 31.0, 4, 0},
        {"0X1fz", true, 31.0, 4, 0},
        {"0b101", true, 5.0, 5, 0},
        {"0c17", true, 15.0, 4, 0},
        {"0x", false, 0.0, 2, 0},
        {"0x1.5", true, 1.0, 3, 0},        // no fraction in the prefixed form
        {" 0x1F", true, 0.0, 2, 0},        // the prefix only at character 0
        {"", false, 0.0, 0, 0},
        {"   ", false, 0.0, 0, 0},
        {".", false, 0.0, 0, 0},
        {"-", false, 0.0, 0, 0},
        {"abc", false, 0.0, 0, 0},
    };
    for (const DoubleRow& row : rows) {
        SCOPED_TRACE(row.text);
        DynamicString text(row.text.c_str());
        double value = 42.0;
        int charsUsed = -1;
        errno = EDOM;
        EXPECT_EQ(text.ToDouble(value, charsUsed), row.ok);
        EXPECT_EQ(Bits(value), Bits(row.value)) << value;
        EXPECT_EQ(charsUsed, row.charsUsed);
        // errno is left unchecked for empty text and for text starting with '0', so the prefixed
        // forms promise nothing about it.
        if (!row.text.empty() && row.text[0] != '0') {
            EXPECT_EQ(errno, row.error);
        }
    }
}

TEST(NumberParsing, ParseLocalizedDoubleSetsEndAndErrno)
{
    // The returned value comes with the end pointer and errno. An overflow gives a signed infinity
    // with end past the number, and an underflow gives 0 with end back at the start. The last call
    // shows that a null end pointer is accepted.
    const char text[] = "1.5,25";
    const char* end = nullptr;
    errno = 0;
    EXPECT_EQ(ParseLocalizedDouble(text, &end), 1.5);
    EXPECT_EQ(end, text + 3);
    EXPECT_EQ(errno, 0);
    const char huge[] = "-1e400 rest";
    EXPECT_EQ(ParseLocalizedDouble(huge, &end), -INFINITY);
    EXPECT_EQ(end, huge + 6);
    EXPECT_EQ(errno, ERANGE);
    // Cleared after the overflow's ERANGE, so the next check shows that the underflow sets it
    // again.
    errno = 0;
    const char tiny[] = "1e-400";
    EXPECT_EQ(ParseLocalizedDouble(tiny, &end), 0.0);
    EXPECT_EQ(end, tiny);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(ParseLocalizedDouble("2", nullptr), 2.0);
}

TEST(NumberParsing, IntegersCountCharactersFromTheStartAndClampOverflow)
{
    struct Row {
        const char* text;
        int startChar;
        bool ok;
        int value;
        int charsUsed;
    };
    // Reading begins at startChar, yet charsUsed counts from the start of the text, so ".25" read
    // from 1 reports 3. A start past the end fails with charsUsed at the length, and an overflow
    // clamps to 2147483647 and still succeeds. For 0x10 only the 0 is read, because ToInt takes no
    // prefix.
    const Row rows[] = {
        {".25", 1, true, 25, 3},
        {"  -12x", 0, true, -12, 5},
        {"abc", 0, false, 0, 0},
        {"ab", 5, false, 0, 2},
        {"99999999999", 0, true, 2147483647, 11},
        {"0x10", 0, true, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " from " << row.startChar);
        int value = 42;
        int charsUsed = -1;
        EXPECT_EQ(DynamicString(row.text).ToInt(value, row.startChar, charsUsed), row.ok);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(charsUsed, row.charsUsed);
    }

    struct UIntRow {
        const char* text;
        bool ok;
        unsigned value;
        int charsUsed;
    };
    // A minus sign is accepted and wraps, so -1 gives 4294967295, and an overflow clamps to that
    // same maximum.
    const UIntRow uintRows[] = {
        {"-1", true, 4294967295u, 2},
        {"  7", true, 7, 3},
        {"x", false, 0, 0},
        {"99999999999", true, 4294967295u, 11},
    };
    for (const UIntRow& row : uintRows) {
        SCOPED_TRACE(row.text);
        unsigned value = 42;
        int charsUsed = -1;
        EXPECT_EQ(DynamicString(row.text).ToUInt(value, charsUsed), row.ok);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(charsUsed, row.charsUsed);
    }
}

TEST(NumberParsing, SixtyFourBitIntegersTakeThePrefixesAfterWhiteSpace)
{
    struct Row {
        const char* text;
        bool ok;
        uint64_t bits;
        int charsUsed;
    };
    // Both 64-bit readers share each row, with the signed result compared by its bits, so -12 and
    // the unsigned maximum hold for both. Unlike the double reader, they accept a prefix after
    // white space. A prefix with no valid digit fails, with charsUsed counting up to the bad
    // character: "  0xg" reports 4.
    const Row rows[] = {
        {"  0b101", true, 5, 7},
        {"-12", true, uint64_t(-12), 3},
        {"0c17", true, 15, 4},
        {"0xFFFFFFFFFFFFFFFF", true, ~0ull, 18},
        {"18446744073709551615", true, ~0ull, 20},
        {"99999999999999999999", true, ~0ull, 20},  // clamped
        {"12abc", true, 12, 2},
        {"0x", false, 0, 2},
        {"  0xg", false, 0, 4},
        {"   ", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int64_t value = 42;
        uint64_t unsignedValue = 42;
        int charsUsed = -1;
        int unsignedChars = -1;
        DynamicString text(row.text);
        EXPECT_EQ(text.ToInt64(value, charsUsed), row.ok);
        EXPECT_EQ(text.ToUInt64(unsignedValue, unsignedChars), row.ok);
        EXPECT_EQ(uint64_t(value), row.bits);
        EXPECT_EQ(unsignedValue, row.bits);
        EXPECT_EQ(charsUsed, row.charsUsed);
        EXPECT_EQ(unsignedChars, row.charsUsed);
    }
}
