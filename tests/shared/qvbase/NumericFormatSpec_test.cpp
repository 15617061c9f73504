/*
 * Checks NumericFormatSpec::Parse, which finds the first conversion whose type belongs to the
 * allowed kinds and records where each of its parts starts and how long it is. It also checks the
 * readers of width, precision and flags, and the rewrite that caps both width and precision at
 * 100. Positions count from the start of the whole text, and a part that is absent is -1. A kind
 * of 0 means no conversion was accepted, and the error position then shows where parsing stopped.
 * GetConversionText gives the format without the dollar flag and, on request, with I64 before the
 * type.
 */
#include "NumericFormatSpec.h"

#include <gtest/gtest.h>

namespace {

// Every number kind but texts; one row adds kTexts to let %s through.
constexpr int kNumbers = NumericFormatSpec::kFloatingPoint | NumericFormatSpec::kIntegers;

// The fields follow the order in which the loop checks the getters; a length is meaningful only
// when its position is not -1 and the kind is not 0.
struct SpecRow {
    const char* text;
    int allowedKinds;
    int kind;
    int percentPos, specLength, flagsPos, flagsLength, widthPos, widthLength;
    int precisionPos, precisionLength, dollarPos, typePos, errorPos;
};

}  // namespace

TEST(NumericFormatSpec, ParseFindsTheFirstAcceptedConversion)
{
    // kind, percent, specLength, flags (pos, length), width (pos, length),
    // precision (pos, length), dollar, type, error; lengths only where their
    // position is set.
    const SpecRow rows[] = {
        {"%.16g", kNumbers, 6, 0, 5, -1, 0, -1, 0, 1, 3, -1, 4, -1},
        {"%-$8.3f", kNumbers, 7, 0, 7, 1, 2, 3, 1, 4, 2, 2, 6, -1},
        {"%08d", kNumbers, 1, 0, 4, 1, 1, 2, 1, -1, 0, -1, 3, -1},  // '0' is a flag
        {"x=%#x;", kNumbers, 3, 2, 3, 3, 1, -1, 0, -1, 0, -1, 4, -1},
        {"%.f", kNumbers, 6, 0, 3, -1, 0, -1, 0, 1, 1, -1, 2, -1},
        {"%12.8b", kNumbers, 4, 0, 6, -1, 0, 1, 2, 3, 2, -1, 5, -1},
        {"%o", kNumbers, 5, 0, 2, -1, 0, -1, 0, -1, 0, -1, 1, -1},
        {"%u", kNumbers, 2, 0, 2, -1, 0, -1, 0, -1, 0, -1, 1, -1},
        {"%s", kNumbers, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, -1, 1},
        {"%s", kNumbers | NumericFormatSpec::kTexts, 8, 0, 2, -1, 0, -1, 0, -1, 0, -1, 1, -1},
        {"%d", NumericFormatSpec::kFloatingPoint, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, -1, 1},
        {"%F", kNumbers, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, -1, 1},
        {"%lf", kNumbers, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, -1, 1},
        {"%I64d", kNumbers, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, -1, 1},
        {"50%", kNumbers, 0, 2, 0, -1, 0, -1, 0, -1, 0, -1, -1, 2},  // ends before a letter
        {"plain", kNumbers, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, -1, 4},
        {"", kNumbers, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1},
        // A second '%' restarts the conversion.
        {"%%d", kNumbers, 1, 1, 2, -1, 0, -1, 0, -1, 0, -1, 2, -1},
        {"%5%d", kNumbers, 1, 2, 2, -1, 0, 1, 2, -1, 0, -1, 3, -1},
    };
    // Each row parses into a fresh spec, and GetText must return the text unchanged, because
    // parsing only records positions.
    for (const SpecRow& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" kinds " << row.allowedKinds);
        NumericFormatSpec spec;
        spec.Parse(row.text, row.allowedKinds);
        EXPECT_EQ(spec.GetKind(), row.kind);
        EXPECT_EQ(spec.GetPercentPos(), row.percentPos);
        EXPECT_EQ(spec.GetFlagsPos(), row.flagsPos);
        EXPECT_EQ(spec.GetWidthPos(), row.widthPos);
        EXPECT_EQ(spec.GetPrecisionPos(), row.precisionPos);
        EXPECT_EQ(spec.GetDollarPos(), row.dollarPos);
        EXPECT_EQ(spec.GetTypePos(), row.typePos);
        EXPECT_EQ(spec.GetErrorPos(), row.errorPos);
        EXPECT_STREQ(spec.GetText().GetText(), row.text);
        // Nothing was accepted, so the lengths are left unchecked.
        if (row.kind == 0)
            continue;
        EXPECT_EQ(spec.GetSpecLength(), row.specLength);
        if (row.flagsPos >= 0) {
            EXPECT_EQ(spec.GetFlagsLength(), row.flagsLength);
        }
        if (row.widthPos >= 0) {
            EXPECT_EQ(spec.GetWidthLength(), row.widthLength);
        }
        if (row.precisionPos >= 0) {
            EXPECT_EQ(spec.GetPrecisionLength(), row.precisionLength);
        }
    }
}

TEST(NumericFormatSpec, WidthPrecisionAndFlagsAreReadFromTheirDigits)
{
    struct Row {
        const char* text;
        int width;
        int precision;
        const char* flags;
    };
    // Width and precision are -1 when absent, and %.f has precision 0 because the point alone sets
    // it. GetFlags replaces the old content of its argument with the flag characters in their
    // order, '$' included.
    const Row rows[] = {
        {"%12.8b", 12, 8, ""},       {"%.f", -1, 0, ""},         {"%d", -1, -1, ""},
        {"%-#010.3e", 10, 3, "-#0"}, {"%$ +g", -1, -1, "$ +"},
        {"%99999999999d", 2147483647, -1, ""},  // clamped by the C library
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        NumericFormatSpec spec;
        spec.Parse(row.text, kNumbers);
        EXPECT_EQ(spec.GetWidth(), row.width);
        EXPECT_EQ(spec.GetPrecision(), row.precision);
        DynamicString flags("old");
        spec.GetFlags(flags);
        EXPECT_STREQ(flags.GetText(), row.flags);
    }
}

TEST(NumericFormatSpec, WidthAndPrecisionAreCappedAt100AndTheTextRewritten)
{
    struct Row {
        const char* text;
        const char* limited;
        const char* conversion64;  // GetConversionText(true)
    };
    const Row rows[] = {
        {"%.500f", "%.100f", "%.100I64f"},
        {"%200d", "%100d", "%100I64d"},
        {"<%-$300.999f>", "<%-$100.100f>", "<%-100.100I64f>"},
        {"%d", "%d", "%I64d"},
        {"n=%$8.3f.", "n=%$8.3f.", "n=%8.3I64f."},
        {"%.99999999999g", "%.100g", "%.100I64g"},
    };
    // Any width or precision above 100 becomes 100 in the stored text, and smaller ones stay. The
    // plain conversion text must equal that text with every '$' removed, which the expected string
    // builds by deleting them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        NumericFormatSpec spec;
        spec.Parse(row.text, kNumbers);
        spec.LimitWidthAndPrecision();
        EXPECT_STREQ(spec.GetText().GetText(), row.limited);
        EXPECT_STREQ(spec.GetConversionText(true).GetText(), row.conversion64);
        DynamicString plain = spec.GetConversionText(false);
        DynamicString expected(row.limited);
        expected.ReplaceAll("$", "", false, false);
        EXPECT_STREQ(plain.GetText(), expected.GetText());
    }
    // Kind 0: nothing is rewritten.
    NumericFormatSpec spec;
    spec.Parse("%500s", kNumbers);
    spec.LimitWidthAndPrecision();
    EXPECT_STREQ(spec.GetText().GetText(), "%500s");
}
