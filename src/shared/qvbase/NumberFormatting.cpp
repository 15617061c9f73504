// Writing numbers: String::QuorvalisConvertFromFormattedNumber and the
// Append forms built on it.
#include "NumberFormatting.h"

#include "DecimalPointLocalizer.h"
#include "ErrorCodes.h"
#include "FormatString.h"
#include "MbcsChars.h"
#include "QEException.h"
#include "QVtoolbox.h"

#include <cstring>

namespace {

// Source and function names passed to ReportWarning, ThrowError and QEException.
const char kSource[] = "qestring";
const char kConvert[] = "String::QuorvalisConvertFromFormattedNumber";
// Capacity of the stack result; a larger reserve switches to a DynamicString sized on the heap.
constexpr int kStackResult = 1024;

// The value as the converter sees it: a double, or the two halves of a
// 64-bit integer.
struct NumberValue {
    double real = 0.0;
    uint32_t low = 0;
    uint32_t high = 0;
    // Set only for VT_I8 and VT_UI8; then low and high hold the value and real stays 0.
    bool sixtyFourBit = false;
};

// A double truncated toward zero; 0 when the truncation does not fit.
int64_t Truncated(double value)
{
    // Strictly between -2^63 and 2^63. NaN fails both comparisons and gives 0, as does 1e19.
    if (value > -9223372036854775808.0 && value < 9223372036854775808.0)
        return int64_t(value);
    return 0;
}

// The halves of a 64-bit integer, or of a double truncated for the signed
// conversions (the high half the sign of the low one) or the unsigned ones
// (high half 0).
void IntegerHalves(const NumberValue& value, bool signExtend, uint32_t& low, uint32_t& high)
{
    if (value.sixtyFourBit) {
        low = value.low;
        high = value.high;
        return;
    }
    // Only the low 32 bits of the truncation survive. -1.5 gives low 0xFFFFFFFF, and high
    // 0xFFFFFFFF when sign-extended. 5e9 gives low 705032704 and high 0.
    low = uint32_t(uint64_t(Truncated(value.real)));
    high = signExtend && int32_t(low) < 0 ? 0xFFFFFFFFu : 0;
}

// A format parsed, limited and rewritten for the platform's formatter.
struct PreparedFormat {
    explicit PreparedFormat(const char* text)
    {
        // Both conversion texts, 32-bit and 64-bit, are made up front, so a cached entry serves
        // either kind of value without being parsed again.
        spec.Parse(text, NumericFormatSpec::kFloatingPoint | NumericFormatSpec::kIntegers);
        spec.LimitWidthAndPrecision();
        conversion = spec.GetConversionText(false);
        conversion64 = spec.GetConversionText(true);
    }
    NumericFormatSpec spec;
    DynamicString conversion;
    DynamicString conversion64;
};

// The library's own formats (the XML stream's and the Append forms'),
// prepared once and only read afterwards.
const PreparedFormat* FindOwnFormat(const char* format)
{
    // A function-local static, built on first use. Append(const VARIANT&) passes "%.13g", "%d" and
    // "%u", which are among these.
    static const PreparedFormat kOwn[] = {PreparedFormat("%.16g"), PreparedFormat("%.17g"),
                                          PreparedFormat("%.13g"), PreparedFormat("%d"),
                                          PreparedFormat("%u")};
    for (const PreparedFormat& own : kOwn) {
        // An exact text match. Any other format is parsed anew on each call.
        if (std::strcmp(own.spec.GetText().GetText(), format) == 0)
            return &own;
    }
    return nullptr;
}

DynamicString ConversionText(const PreparedFormat* own, const NumericFormatSpec& spec,
                             bool sixtyFourBit)
{
    if (own)
        return sixtyFourBit ? own->conversion64 : own->conversion;
    return spec.GetConversionText(sixtyFourBit);
}

void FormatInteger(String& out, const DynamicString& conversion, uint32_t low, uint32_t high)
{
    // Both halves are passed: a 64-bit conversion reads them as one value.
    out.Format(conversion.GetText(), low, high);
}

VARIANT EmptyVariant(VARTYPE type)
{
    VARIANT variant;
    VariantInit(&variant);
    V_VT(&variant) = type;
    return variant;
}

StaticString<64> DecimalText(int value)
{
    StaticString<64> text;
    text.Format("%d", value);
    return text;
}

// The binary conversion ('b', 'B'): the digits honour the width, the '-'
// and '0' flags, a precision as the least number of digits, and '#' for
// the prefix "0b".
void FormatBinary(String& result, const NumberValue& value, const NumericFormatSpec& spec,
                  int reserve)
{
    // '$' is dropped from the working copy, which is then parsed again so that spec2's positions
    // refer to the copy.
    DynamicString fmt(spec.GetText());
    if (spec.GetDollarPos() >= 0)
        fmt.ReplaceRange(spec.GetDollarPos(), 1, "");
    NumericFormatSpec spec2;
    spec2.Parse(fmt, NumericFormatSpec::kFloatingPoint | NumericFormatSpec::kIntegers);
    const uint16_t letter = fmt.GetCharAt(spec2.GetTypePos());
    // The 'b' or 'B' is kept for the prefix and replaced by 's', so the digits are written as a
    // text.
    fmt.ReplaceRange(spec2.GetTypePos(), 1, "s");

    uint64_t bits;
    // 64-bit values keep all their bits. A double keeps only the low 32 bits of its truncation, so
    // -1.0 gives 32 ones.
    if (value.sixtyFourBit)
        bits = uint64_t(value.high) << 32 | value.low;
    else
        bits = uint32_t(uint64_t(Truncated(value.real)));
    StaticString<256> digits;
    {
        char text[65];
        int n = 64;
        text[n] = '\0';
        // Digits fill the 65-byte buffer from its end; the do-while writes "0" for zero, and 5
        // gives "101".
        do {
            text[--n] = char('0' + (bits & 1));
            bits >>= 1;
        } while (bits);
        digits = text + n;
    }

    const int precision = spec2.GetPrecision();
    if (precision < 0) {
        // Without a precision, the width and '-' flag act on the digits as on any text.
        result.Format(fmt.GetText(), digits.GetText());
    } else {
        DynamicString flags;
        spec2.GetFlags(flags);
        int ignored = 0;
        const bool zeroFlag = flags.FindChar('0', 0, ignored);
        const bool minusFlag = flags.FindChar('-', 0, ignored);
        const int width = spec2.GetWidth();
        // A precision below the digit count never cuts digits; it is raised to their count.
        const int least = precision > digits.GetLength() ? precision : digits.GetLength();
        const StaticString<64> leastText = DecimalText(least);
        NumericFormatSpec current;
        // The precision is edited before the width because it lies to the right, so the width's
        // position stays valid. When there is a width, it is set to least for the padding step and
        // restored below.
        if (spec2.GetWidthPos() >= 0) {
            fmt.ReplaceRange(spec2.GetPrecisionPos(), spec2.GetPrecisionLength(), "");
            fmt.ReplaceRange(spec2.GetWidthPos(), spec2.GetWidthLength(), leastText);
        } else {
            fmt.ReplaceRange(spec2.GetPrecisionPos(), spec2.GetPrecisionLength(), leastText);
        }
        const int allKinds = NumericFormatSpec::kFloatingPoint | NumericFormatSpec::kIntegers |
                             NumericFormatSpec::kTexts;
        current.Parse(fmt, allKinds);
        // A '0' flag inserted after the last '%' makes the padding use zeros.
        if (!zeroFlag) {
            int lastPercent = 0;
            if (fmt.FindLastChar('%', lastPercent))
                fmt.InsertChar('0', lastPercent + 1);
            current.Parse(fmt, allKinds);
        }
        int minusPos = -1;
        // The '-' flag is taken out for the padding step; its position is kept so it can be put
        // back.
        if (minusFlag && fmt.FindChar('-', 0, minusPos)) {
            fmt.Remove(minusPos, 1);
            current.Parse(fmt, allKinds);
        }
        // The digits padded with zeros to the least number, by the
        // conversion alone.
        DynamicString conversion(fmt);
        // Cutting from the type letter on, then everything before the '%', leaves only the
        // conversion.
        conversion.Remove(current.GetTypePos() + 1, -1);
        conversion.Remove(0, current.GetPercentPos());
        DynamicString padded;
        padded.SetBufferSize(reserve, true, false);
        padded.Format(conversion.GetText(), digits.GetText());

        if (minusPos >= 0)
            fmt.InsertChar('-', minusPos);
        // With a width, the first '0' in the format (the padding flag) is removed and the caller's
        // width restored. For width 10, precision 6 and value 5, "101" becomes "000101" in a field
        // of ten.
        if (spec2.GetWidthPos() >= 0) {
            int zeroPos = 0;
            if (fmt.FindChar('0', 0, zeroPos))
                fmt.Remove(zeroPos, 1);
            current.Parse(fmt, allKinds);
            fmt.ReplaceRange(current.GetWidthPos(), current.GetWidthLength(), DecimalText(width));
        }
        result.Format(fmt.GetText(), padded.GetText());
    }

    int ignored = 0;
    // '#' survives all the rewriting; without it no prefix is added.
    if (!fmt.FindChar('#', 0, ignored))
        return;
    int zero = -1;
    int one = -1;
    const bool hasZero = result.FindChar('0', 0, zero);
    const bool hasOne = result.FindChar('1', 0, one);
    if (!hasZero && !hasOne)
        return;
    // d is the first '0' or '1' of the result, taken as the start of the digits.
    const int d = !hasZero ? one : !hasOne ? zero : (zero < one ? zero : one);
    // The prefix takes the place of blanks of the field when there are any;
    // the positions before d are read only where they exist.
    if (d >= 2 && result.GetCharAt(d - 2) == ' ' && result.GetCharAt(d - 1) == ' ') {
        // Two blanks become "0b" in place, so the length is unchanged: "    101" gives "  0b101".
        result.SetCharAt(d - 2, '0');
        result.SetCharAt(d - 1, letter);
    } else if (d >= 1 && result.GetCharAt(d - 1) == ' ') {
        // One blank becomes '0' and the letter is inserted, so the result grows by one.
        result.SetCharAt(d - 1, '0');
        result.InsertChar(letter, d);
    } else {
        // With no blank, the letter and then '0' go in at d, so "0b" comes before the digits and
        // the result grows by two.
        result.InsertChar(letter, d);
        result.InsertChar('0', d);
    }
}

}  // namespace

void FormatSpecialNumber(int specialKind, String& out, const char* format,
                         const NumericFormatSpec& spec)
{
    const char* word;
    // The word depends only on the kind; an unknown kind writes "#" after a warning.
    switch (specialKind) {
    case kDoubleNaN:
        word = "NAN";
        break;
    case kDoubleIndeterminate:
        word = "IND";
        break;
    case kDoublePlusInfinity:
        word = "INF";
        break;
    case kDoubleMinusInfinity:
        word = "-INF";
        break;
    default:
        ReportWarning("error in FormatSpecialNumber", "FormatSpecialNumber", __LINE__, kSource,
                      __DATE__, __TIME__);
        word = "#";
        break;
    }
    // Without a conversion, the format is copied and the word appended after it.
    if (spec.GetKind() == NumericFormatSpec::kNone) {
        out.Assign(format);
        out.Append(word);
        return;
    }
    DynamicString text(format);
    // Edits run right to left: type, then precision, then '$'. Each lies before the previous, so
    // every position stays valid. The precision is dropped because a precision on 's' would cut
    // the word.
    text.ReplaceRange(spec.GetTypePos(), 1, "s");
    if (spec.GetPrecisionPos() >= 0)
        text.ReplaceRange(spec.GetPrecisionPos(), spec.GetPrecisionLength(), "");
    if (spec.GetDollarPos() >= 0)
        text.ReplaceRange(spec.GetDollarPos(), 1, "");
    out.Format(text.GetText(), word);
}

void StripTrailingZerosForSpec(String& text, const NumericFormatSpec& spec)
{
    const int start = spec.GetPercentPos();
    const int width = spec.GetWidth();
    DynamicString flags;
    spec.GetFlags(flags);
    int ignored = 0;
    // '#' keeps the point once every digit after it is stripped: "2.000" then gives "2." instead
    // of "2".
    const bool removePoint = !flags.FindChar('#', 0, ignored);
    // after is the format's length beyond the conversion, and last is the number's final index:
    // "%$.3f" on "1.500" gives after 0 and last 4.
    const int after = spec.GetText().GetCharCount() - start - spec.GetSpecLength();
    const int last = text.GetCharCount() - after - 1;
    for (uint16_t exponent : {uint16_t('e'), uint16_t('E')}) {
        int at = 0;
        // An 'e' or 'E' within the number marks an exponent form, whose zeros are kept.
        if (text.FindChar(exponent, start, at) && at <= last)
            return;
    }
    text.StripTrailingZeros(start, last, width, removePoint);
}

void String::StripTrailingZeros(int start, int last, int width, bool removePoint)
{
    // -1 means up to the end of the text.
    if (last == -1)
        last = GetCharCount() - 1;
    int point = 0;
    // Only a point between start and last is trimmed; without one, as in an integer, nothing
    // changes.
    if (!FindLastChar('.', point, last) || point < start || point > last)
        return;
    // Walks back from last over '0's and blanks, then the point if removePoint; any other
    // character stops the walk. Deleting at i leaves every index below i unchanged.
    for (int i = last; i >= point; --i) {
        if (i == point) {
            if (!removePoint)
                break;
        } else {
            const uint16_t c = GetCharAt(i);
            if (c != '0' && c != ' ')
                break;
        }
        // Characters beyond the field, or all of them when there is no width, are deleted. Inside
        // the field they become blanks to keep its width: "   1.500" with width 8 becomes "   1.5
        // ".
        if (i > start + width - 1 || width < 0)
            DeleteChars(GetWritableBuffer(), i, 1);
        else
            ReplaceBytes(ByteOffsetFromCharIndex(i), 1, " ");
    }
}

void String::QuorvalisConvertFromFormattedNumber(const VARIANT& value, int decimalPointKind,
                                                 const char* format)
{
    // A null format is treated as an empty one.
    if (!format)
        format = "";
    NumberValue number;
    switch (V_VT(&value)) {
    case VT_R8:
        number.real = V_R8(&value);
        break;
    case VT_I8:
    case VT_UI8:
        number.low = uint32_t(V_UI8(&value));
        number.high = uint32_t(V_UI8(&value) >> 32);
        number.sixtyFourBit = true;
        break;
    default:
        // Any variant type other than VT_R8, VT_I8 or VT_UI8 is rejected through ThrowError.
        ThrowError(nullptr, kConvert, QE_UNEXPECTED_TYPE, 0, kSource, __LINE__, __TIME__);
    }
    const uint16_t point = DecimalPointLocalizer::GetDecimalPoint(decimalPointKind);

    // Room for the format and 512 bytes: with width and precision at most
    // 100 every conversion fits. Usually on the stack.
    const int reserve = int(std::strlen(format)) + 512;
    StaticString<kStackResult> stackResult;
    DynamicString heapResult;
    if (reserve > kStackResult)
        heapResult.SetBufferSize(reserve, true, false);
    // One reference serves both buffers. A format of up to 512 bytes keeps reserve within the
    // 1024-byte stack buffer.
    String& result = reserve > kStackResult ? static_cast<String&>(heapResult) : stackResult;
    // 64-bit integers are always finite; only doubles are classified.
    const int special = number.sixtyFourBit ? kDoubleFinite : ClassifyDouble(number.real);
    const PreparedFormat* own = FindOwnFormat(format);
    NumericFormatSpec parsed;
    if (!own) {
        // The caller's format is only read while the call lasts: not copied.
        parsed.Parse(DynamicString(format, false),
                     NumericFormatSpec::kFloatingPoint | NumericFormatSpec::kIntegers);
        parsed.LimitWidthAndPrecision();
    }
    const NumericFormatSpec& spec = own ? own->spec : parsed;
    const bool wide = number.sixtyFourBit;

    uint32_t low = 0;
    uint32_t high = 0;
    if (special != kDoubleFinite) {
        FormatSpecialNumber(special, result, spec.GetText().GetText(), spec);
    } else {
        switch (spec.GetKind()) {
        // The format text, then the value in its default form, go straight onto *this.
        // Append(const VARIANT&) calls back here with "%.13g", "%d" or "%u".
        case NumericFormatSpec::kNone:
            Append(format);
            Append(value, decimalPointKind);
            break;
        case NumericFormatSpec::kSigned:
            // A truncated double is sign-extended so that a 64-bit conversion sees a negative
            // value as negative.
            IntegerHalves(number, true, low, high);
            FormatInteger(result, ConversionText(own, spec, wide), low, high);
            break;
        case NumericFormatSpec::kUnsigned:
        case NumericFormatSpec::kOctal:
            IntegerHalves(number, false, low, high);
            FormatInteger(result, ConversionText(own, spec, wide), low, high);
            if (spec.GetKind() == NumericFormatSpec::kOctal)
                result.Insert("0c", 0);
            break;
        case NumericFormatSpec::kHex: {
            IntegerHalves(number, false, low, high);
            DynamicString flags;
            spec.GetFlags(flags);
            int hash = 0;
            // Zero with '#': "%#x" writes "0x1", and the first "1" at or after the '%' becomes
            // "0", giving "0x0".
            if (low == 0 && high == 0 && flags.FindChar('#', 0, hash)) {
                // The platform writes no prefix for zero: write 1 and make it 0.
                FormatInteger(result, ConversionText(own, spec, wide), 1, 0);
                int one = 0;
                if (result.Find("1", one, spec.GetPercentPos()))
                    result.ReplaceRange(one, 1, "0");
            } else {
                FormatInteger(result, ConversionText(own, spec, wide), low, high);
            }
            break;
        }
        case NumericFormatSpec::kBinary:
            FormatBinary(result, number, spec, reserve);
            break;
        case NumericFormatSpec::kFloat:
        case NumericFormatSpec::kFloatTrimmed:
            // A 64-bit integer under a float conversion is appended directly in its integer form.
            if (wide) {
                Append(value, decimalPointKind);
                break;
            }
            result.Format(ConversionText(own, spec, false).GetText(), number.real);
            if (spec.GetKind() == NumericFormatSpec::kFloatTrimmed)
                StripTrailingZerosForSpec(result, spec);
            break;
        default:
            // Any other kind warns and appends the default form directly.
            ReportWarning("Unexpected format", kConvert, __LINE__, kSource, __DATE__, __TIME__);
            Append(value, decimalPointKind);
            break;
        }
    }

    const int percentPos = spec.GetPercentPos();
    // When the localized point is not '.', the first '.' at or after the '%' is replaced if it
    // lies before the format's trailing text: "%.2f" of 1.5 with ',' gives "1,50".
    if (point != '.' && percentPos >= 0) {
        const int resultChars = result.GetCharCount();
        int at = 0;
        const int after = spec.GetText().GetCharCount() - percentPos - spec.GetSpecLength();
        if (percentPos < resultChars && result.FindChar('.', percentPos, at) &&
            at < resultChars - after)
            result.SetCharAt(at, point);
    }
    Append(result);
}

void String::Append(double value, int decimalPointKind, const char* format)
{
    // The double goes through the variant converter like every other number.
    VARIANT variant = EmptyVariant(VT_R8);
    V_R8(&variant) = value;
    QuorvalisConvertFromFormattedNumber(variant, decimalPointKind, format);
}

void String::Append(const VARIANT& value, int decimalPointKind)
{
    switch (V_VT(&value)) {
    case VT_R8:
        // Doubles keep decimalPointKind, while 64-bit integers use kind 1 with "%d" or "%u", both
        // cached by FindOwnFormat.
        QuorvalisConvertFromFormattedNumber(value, decimalPointKind, "%.13g");
        return;
    case VT_I8:
        QuorvalisConvertFromFormattedNumber(value, 1, "%d");
        return;
    case VT_UI8:
        QuorvalisConvertFromFormattedNumber(value, 1, "%u");
        return;
    default:
        throw QEException(nullptr, "String::Append", QE_UNEXPECTED_TYPE, false, 0, nullptr,
                          kSource, __LINE__, __DATE__, __TIME__);
    }
}

void String::Append(int64_t value)
{
    VARIANT variant = EmptyVariant(VT_I8);
    V_I8(&variant) = value;
    Append(variant, 1);
}

void String::Append(uint64_t value)
{
    VARIANT variant = EmptyVariant(VT_UI8);
    V_UI8(&variant) = value;
    Append(variant, 1);
}

void String::Append(int value)
{
    char text[256];
    // int and unsigned skip the converter: they are formatted into a 256-byte stack buffer and
    // appended as text.
    FormatString(text, sizeof text, "%d", value);
    Append(text);
}

void String::Append(unsigned int value)
{
    char text[256];
    FormatString(text, sizeof text, "%u", value);
    Append(text);
}
