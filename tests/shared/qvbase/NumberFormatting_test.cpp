/*
 * Checks how QuorvalisConvertFromFormattedNumber and the Append overloads turn a VARIANT holding a
 * double, a signed 64-bit value or an unsigned 64-bit value into text under a printf-like format.
 * Each call also takes a kind, which picks the decimal point. Table rows build their VARIANT
 * through the small helpers, and CheckRows formats each one onto a string that already holds "=".
 * Calls that fail must raise and leave the string as it was. The RunTimeCodePage932 fixture checks
 * that positions in a format count a double-byte character once.
 */
#include "NumberFormatting.h"
#include "NumberParsing.h"
#include "PathScratch.h"
#include "QEException.h"
#include "RunTimeCodePage.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// VariantInit clears the whole VARIANT before the type tag is set, and each caller then fills only
// the member matching that tag.
VARIANT Variant(VARTYPE type)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}

VARIANT Real(double value)
{
    VARIANT v = Variant(VT_R8);
    V_R8(&v) = value;
    return v;
}

VARIANT Signed(int64_t value)
{
    VARIANT v = Variant(VT_I8);
    V_I8(&v) = value;
    return v;
}

VARIANT Unsigned(uint64_t value)
{
    VARIANT v = Variant(VT_UI8);
    V_UI8(&v) = value;
    return v;
}

// Only the three types the rows use are named, and anything that is neither VT_R8 nor VT_I8 is
// printed as unsigned, which covers every row in the tables.
std::string Describe(const VARIANT& v)
{
    if (V_VT(&v) == VT_R8)
        return "double " + std::to_string(V_R8(&v));
    if (V_VT(&v) == VT_I8)
        return "int64 " + std::to_string(V_I8(&v));
    return "uint64 " + std::to_string(V_UI8(&v));
}

// kind is passed straight to the formatter as the decimal-point kind, and text is the expected
// output without the leading '='.
struct FormatRow {
    VARIANT value;
    const char* format;
    int kind;
    std::string text;
};

void CheckRows(const FormatRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const FormatRow& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << Describe(row.value) << " \""
                                        << row.format << "\" kind " << row.kind);
        // Starting from "=" shows that the conversion appends; a result that replaced the text
        // would lose the prefix and fail the comparison.
        DynamicString out("=");
        out.QuorvalisConvertFromFormattedNumber(row.value, row.kind, row.format);
        EXPECT_EQ(std::string(out.GetText()), "=" + row.text);
    }
}

}  // namespace

TEST(NumberFormatting, DoublesTakeTheDecimalPointOfTheirKind)
{
    // Kind 3 gives a point and kind 4 a comma, and only the point the conversion writes is
    // localized, so a '.' in the literal text stays as written. With %d and %u the double is
    // truncated first: -5.7 gives -5, and -5.0 read as 32 unsigned bits gives 4294967291, which is
    // 2^32 - 5. A precision of 500 is cut to 100 digits.
    const FormatRow rows[] = {
        {Real(0.1), "%.16g", 3, "0.1"},
        {Real(0.1), "%.16g", 4, "0,1"},
        {Real(0.1), "%.16g", 1, "0.1"},  // the prefix's point, not localized
        {Real(1.5), "%.2f.", 4, "1,50."},  // only the number's point
        {Real(1.5), "v.%.2f", 4, "v.1,50"},
        {Real(2.0), "%+.2f", 4, "+2,00"},
        {Real(1.0 / 3), "%.13g", 3, "0.3333333333333"},
        {Real(1e300), "%.3e", 3, "1.000e+300"},
        {Real(1.0), "%.500f", 3, "1." + std::string(100, '0')},  // capped at 100
        {Real(-5.7), "%d", 3, "-5"},
        {Real(-5.0), "%u", 3, "4294967291"},
        {Real(1e30), "%d", 3, "0"},  // the truncation does not fit
        {Real(65.0), "%c", 3, "A"},
        {Real(2.5), "abc", 4, "abc2,5"},  // no conversion: the format, then the value
    };
    CheckRows(rows, std::size(rows));
}

TEST(NumberFormatting, SpecialDoublesAreWordsThatKeepTheWidth)
{
    // NAN, IND and INF are written as words inside the conversion's field, so width and '-' still
    // pad them, while the dollar flag and a %d conversion leave the word unchanged; a NaN made by
    // std::nan also prints as NAN.
    const FormatRow rows[] = {
        {Real(SpecialDoubleNaN), "%.13g", 3, "NAN"},
        {Real(SpecialDoubleIndeterminate), "%.13g", 3, "IND"},
        {Real(SpecialDoubleNegativeInfinity), "%.13g", 3, "-INF"},
        {Real(SpecialDoubleInfinity), "%8.3f", 3, "     INF"},
        {Real(SpecialDoubleNaN), "<%-6g>", 4, "<NAN   >"},
        {Real(SpecialDoubleInfinity), "[%$.2f]", 3, "[INF]"},
        {Real(SpecialDoubleNaN), "%08.3f", 3, "00000NAN"},  // '0' pads like a text
        {Real(std::nan("")), "%.16g", 3, "NAN"},
        {Real(SpecialDoubleNaN), "%d", 3, "NAN"},
    };
    CheckRows(rows, std::size(rows));
}

TEST(NumberFormatting, IntegersHexOctalAndSixtyFourBits)
{
    // Integers print in their full 64 bits, so the unsigned maximum and INT64_MIN come out exact.
    // A floating conversion such as %.2f on a 64-bit integer gives the bare number and drops the
    // literal text around it. A width of 200 is cut to 100 characters: 99 blanks and the digit.
    const FormatRow rows[] = {
        {Signed(-1), "%d", 3, "-1"},
        {Unsigned(~0ull), "%u", 3, "18446744073709551615"},
        {Signed(INT64_MIN), "%d", 3, "-9223372036854775808"},
        {Signed(0), "%x", 3, "0"},
        {Signed(0), "%#x", 3, "0x0"},
        {Real(0.0), "%#X", 3, "0X0"},
        {Real(0.0), "n=%#6x;", 3, "n=   0x0;"},
        {Signed(255), "%#x", 3, "0xff"},
        {Unsigned(0x123456789ull), "%x", 3, "123456789"},
        {Real(8.0), "%o", 3, "0c10"},
        {Signed(8), "v=%o", 3, "0cv=10"},  // the marker goes before the whole text
        {Signed(12345), "%.2f", 4, "12345"},  // a 64-bit value in its default form
        {Signed(12345), "x%.2fy", 4, "12345"},
        {Signed(7), "50%", 3, "50%7"},
        {Signed(1), "%200d", 3, std::string(99, ' ') + "1"},
    };
    CheckRows(rows, std::size(rows));
}

TEST(NumberFormatting, BinaryTakesWidthPrecisionAndThePrefix)
{
    // Precision is the least number of digits, width pads with blanks, '-' pads on the right, and
    // '#' puts 0b or 0B inside the width. With a precision the '0' flag gives blanks, as %012.8b
    // shows. A negative integer shows all 64 bits, while -1.0 as a double shows 32, and 6.9 under
    // %$b truncates to 6, which is binary 110.
    const FormatRow rows[] = {
        {Signed(5), "%b", 3, "101"},
        {Signed(0), "%b", 3, "0"},
        {Signed(5), "%#b", 3, "0b101"},
        {Signed(0), "%#b", 3, "0b0"},
        {Signed(5), "%#B", 3, "0B101"},
        {Signed(5), "%.8b", 3, "00000101"},
        {Signed(5), "%#12.8b", 3, "  0b00000101"},
        {Signed(5), "%12.8b", 3, "    00000101"},
        {Signed(5), "%012.8b", 3, "    00000101"},
        {Signed(5), "%-12.8b|", 3, "00000101    |"},
        {Signed(5), "%.2b", 3, "101"},  // the precision is the least number of digits
        {Signed(5), "%6b", 3, "   101"},
        {Signed(5), "%-6b|", 3, "101   |"},
        {Signed(5), "%06b", 3, "000101"},
        {Signed(5), "%#6b", 3, " 0b101"},  // the prefix takes two blanks
        {Signed(5), "%#4b", 3, "0b101"},   // one blank: the text widens by one
        {Signed(5), "%#3b", 3, "0b101"},
        {Signed(-1), "%b", 3, std::string(64, '1')},
        {Real(-1.0), "%b", 3, std::string(32, '1')},
        {Real(6.9), "%$b", 3, "110"},
    };
    CheckRows(rows, std::size(rows));
}

TEST(NumberFormatting, TheDollarFlagDropsTrailingZeros)
{
    // Trailing zeros go first and then a bare point, unless '#' keeps the point. The removed
    // characters become blanks at the field's right end, so %$9.3f of 1.5 gives four blanks, 1.5
    // and two blanks, nine characters in all. With %$4.3f the five-character 1.500 becomes 1.5 and
    // one blank.
    const FormatRow rows[] = {
        {Real(1.5), "%$.3f", 3, "1.5"},
        {Real(2.0), "%$.3f", 3, "2"},
        {Real(2.0), "%#$.3f", 3, "2."},
        {Real(1.5), "%$.3e", 3, "1.500e+000"},  // an exponent keeps its zeros
        {Real(1.5), "%$9.3f", 3, "    1.5  "},  // the field keeps its width
        {Real(1.5), "%-$9.3f|", 3, "1.5      |"},
        {Real(1.5), "%$4.3f", 3, "1.5 "},
        {Real(100.0), "%$.2f", 4, "100"},
        {Real(1.25), "v%$.4fe", 4, "v1,25e"},
    };
    CheckRows(rows, std::size(rows));

    DynamicString text("x1.500");
    // Stripping starts at index 1, past the x; in the second call the point lies before the start
    // index, so nothing is stripped.
    text.StripTrailingZeros(1, -1, -1, true);
    EXPECT_STREQ(text.GetText(), "x1.5");
    text = "7.0";
    text.StripTrailingZeros(2, -1, -1, true);  // the point lies before start
    EXPECT_STREQ(text.GetText(), "7.0");
}

TEST(NumberFormatting, AppendFormsAndTheirFailures)
{
    // Each overload adds to the end. The forms given kind 4 write a comma, and the VARIANT form
    // without a format gives 13 significant digits, the same as the %.13g row above.
    DynamicString out;
    out.Append(int64_t(-3));
    out.Append(" ");
    out.Append(uint64_t(18446744073709551615ull));
    out.Append(" ");
    out.Append(-7);
    out.Append(" ");
    out.Append(4000000000u);
    out.Append(" ");
    out.Append(0.25, 4, "%.2f");
    out.Append(" ");
    out.Append(Real(1.0 / 3), 4);
    EXPECT_STREQ(out.GetText(), "-3 18446744073709551615 -7 4000000000 0,25 0,3333333333333");

    // A VT_I4 VARIANT is outside the accepted types, so both conversions raise with the function's
    // name. Kinds 0, 5 and -1 raise from the decimal-point lookup, and the last check shows that
    // no failure changed the string.
    const VARIANT text = Variant(VT_I4);
    DynamicString kept("kept");
    QEException failure = Raised([&] { kept.Append(text, 3); });
    EXPECT_EQ(failure.GetErrorCode(), -17308);
    EXPECT_STREQ(failure.GetFunction(), "String::Append");
    failure = Raised([&] { kept.QuorvalisConvertFromFormattedNumber(text, 3, "%d"); });
    EXPECT_EQ(failure.GetErrorCode(), -17308);
    EXPECT_STREQ(failure.GetFunction(), "String::QuorvalisConvertFromFormattedNumber");
    for (int kind : {0, 5, -1}) {
        SCOPED_TRACE(kind);
        failure = Raised([&] { kept.Append(1.5, kind, "%g"); });
        EXPECT_EQ(failure.GetErrorCode(), -17300);
        EXPECT_STREQ(failure.GetFunction(), "DecimalPointLocalizer::GetLocalizedDecimalPoint");
    }
    EXPECT_STREQ(kept.GetText(), "kept");
}

using Cp932NumberFormatting = RunTimeCodePage932;

TEST_F(Cp932NumberFormatting, PositionsCountDoubleByteCharactersOnce)
{
    // Positions count characters, not bytes, so the double-byte character before '%' puts the
    // percent at 1 and the type at 6. GetConversionText(true) drops the dollar flag and puts I64
    // before the type, keeping the text around it.
    NumericFormatSpec spec;
    spec.Parse("\x89\xBF%$5.2f\x83\x5C", NumericFormatSpec::kFloatingPoint);
    EXPECT_EQ(spec.GetPercentPos(), 1);
    EXPECT_EQ(spec.GetDollarPos(), 2);
    EXPECT_EQ(spec.GetTypePos(), 6);
    EXPECT_STREQ(spec.GetConversionText(true).GetText(), "\x89\xBF%5.2I64f\x83\x5C");
    // The format's literal double-byte characters must pass through whole, before and after the
    // number, for localized points, the dollar flag, a special double and a prefixed binary alike.
    const FormatRow rows[] = {
        {Real(1.5), "\x89\xBF%5.2f\x83\x5C.", 4, "\x89\xBF 1,50\x83\x5C."},
        {Real(1.5), "\x89\xBF%$5.2f\x83\x5C", 3, "\x89\xBF 1.5 \x83\x5C"},
        {Real(SpecialDoubleNaN), "\x83\x5C%5.1f", 3, "\x83\x5C  NAN"},
        {Signed(5), "\x83\x5C%#6b", 3, "\x83\x5C 0b101"},
    };
    CheckRows(rows, std::size(rows));
}
