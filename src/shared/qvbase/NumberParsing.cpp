// Reading numbers: ParseLocalizedDouble and the String conversions.
#include "NumberParsing.h"

#include "DecimalPointLocalizer.h"
#include "MbcsChars.h"
#include "SharedCLocale.h"
#include "qestring.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

double FromBits(uint64_t bits)
{
    double value;
    // memcpy reinterprets the bits without aliasing an integer as a double.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Digits beyond the 300th are not read; the scan stops and *end points at the next one.
constexpr int kMaxDigits = 300;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "e" and the decimal text of exponent, with the NUL.
void AppendExponent(char* out, int64_t exponent)
{
    *out++ = 'e';
    uint64_t magnitude = uint64_t(exponent);
    if (exponent < 0) {
        *out++ = '-';
        // Negation in unsigned arithmetic also gives the magnitude of INT64_MIN; -12 yields
        // "e-12".
        magnitude = 0 - magnitude;
    }
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (n)
        *out++ = reversed[--n];
    *out = '\0';
}

// The parse itself; *end is always set. A range error is reported through
// rangeError only, so that an errno left by anything else never counts.
double ParseDouble(const char* text, const char** end, bool& rangeError)
{
    rangeError = false;
    // The system decimal point, '.' and ',' all count as the point below.
    const uint16_t systemPoint = DecimalPointLocalizer::GetDecimalPoint(2);
    _locale_t locale = GetSharedCLocale();
    MultiByte::LeadBytes lead;
    const char* p = text;
    // White space is skipped by code-page character, so a double-byte space is skipped whole.
    while (*p && MultiByte::IsSpaceChar(lead.CharValue(p)))
        p += lead.CharBytes(p);
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }

    // The words begin with 'N' or 'I' in either case.
    if ((*p | 0x20) == 'n' || (*p | 0x20) == 'i') {
        if (_strnicmp_l(p, "NAN", 3, locale) == 0) {
            *end = p + 3;
            // The sign is read but ignored for NAN and IND; only INF returns a signed value.
            return SpecialDoubleNaN;
        }
        if (_strnicmp_l(p, "IND", 3, locale) == 0) {
            *end = p + 3;
            return SpecialDoubleIndeterminate;
        }
        if (_strnicmp_l(p, "INF", 3, locale) == 0) {
            *end = p + 3;
            return negative ? SpecialDoubleNegativeInfinity : SpecialDoubleInfinity;
        }
    }
    *end = text;
    // *end stays at text until digits are read, so text without digits reports nothing used.
    if (!*p)
        return 0.0;

    // The digits as a text of their own, followed by the decimal exponent.
    char digits[kMaxDigits + 32];
    int count = 0;
    int64_t exponent = 0;
    bool seenPoint = false;
    bool nonZero = false;
    while (count < kMaxDigits) {
        const uint16_t c = lead.CharValue(p);
        // Only the first point counts. "1,234.5" reads the digits "1234" with exponent -3 and
        // stops at '.', giving 1.234.
        if (c == systemPoint || c == '.' || c == ',') {
            if (seenPoint)
                break;
            seenPoint = true;
            p += lead.CharBytes(p);
        } else if (c < 0x80 && IsDigit(char(c))) {
            digits[count++] = char(c);
            nonZero = nonZero || c != '0';
            // No point goes into the digit text; each digit after it lowers the exponent instead:
            // "12.5" gives "125" and -1.
            if (seenPoint)
                --exponent;
            ++p;
        } else {
            break;
        }
    }
    if (count == 0)
        return 0.0;

    if (*p == 'e' || *p == 'E') {
        const int savedErrno = errno;
        errno = 0;
        char* after = nullptr;
        const long value = _strtol_l(p + 1, &after, 10, locale);
        // An exponent out of long's range gives a signed infinity when huge and positive. A huge
        // negative one gives 0 with *end left at text. Both set rangeError.
        if (errno == ERANGE) {
            rangeError = true;
            if (value > 0) {
                *end = after;
                return negative ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
            }
            return 0.0;
        }
        errno = savedErrno;
        // With no digits after the 'e', after equals p + 1 and the 'e' is left unread.
        if (after != p + 1) {
            exponent += value;
            p = after;
        }
    }
    *end = p;
    if (!nonZero)
        return 0.0;  // "-0" too: no negative zero

    // The C library rounds the digits and the exponent correctly; the power
    // of ten is never formed on its own, so no step of it overflows.
    AppendExponent(digits + count, exponent);
    const int savedErrno = errno;
    double value = _strtod_l(digits, nullptr, locale);
    errno = savedErrno;
    // Above max means strtod gave infinity; it is returned with the sign and rangeError.
    if (value > std::numeric_limits<double>::max()) {
        rangeError = true;
        return negative ? -value : value;
    }
    if (value < std::numeric_limits<double>::min()) {
        // Below the smallest normal double.
        rangeError = true;
        *end = text;
        return 0.0;
    }
    return negative ? -value : value;
}

int CharsUpTo(const char* text, const char* end)
{
    return CountCharacters(text, end);
}

// '0' and a base letter: the base, else 0.
int PrefixBase(const char* p)
{
    // Only '0' followed by b, c or x in either case counts. These match the "0b", "0c" and "0x"
    // prefixes the formatting side writes.
    if (p[0] != '0')
        return 0;
    switch (p[1]) {
    case 'b': case 'B':
        return 2;
    case 'c': case 'C':
        return 8;
    case 'x': case 'X':
        return 16;
    default:
        return 0;
    }
}

bool ReadInt64(const String& text, uint64_t& out, int& charsUsed)
{
    out = 0;
    const char* own = text.GetText();
    int leading = 0;
    // Leading white space is counted in characters, then turned into a byte position by Advance.
    if (!text.CountLeadingWhiteSpace(leading))
        leading = 0;
    const char* start = MultiByte::LeadBytes().Advance(own, leading);
    const int base = PrefixBase(start);
    if (base)
        start += 2;
    char* end = nullptr;
    uint64_t value;
    // Only unprefixed text starting with '-' goes through the signed parse, and its bits are kept
    // as unsigned. "-0x10" has no prefix at its start, so "-0" is read and the parse stops at 'x'.
    if (!base && *start == '-')
        value = uint64_t(_strtoi64_l(start, &end, 10, GetSharedCLocale()));
    else
        value = _strtoui64_l(start, &end, base ? base : 10, GetSharedCLocale());
    // charsUsed counts from the text's start, including leading white space and any prefix.
    charsUsed = CharsUpTo(own, end);
    // No digits after the start (past any prefix) means failure, with out left 0.
    if (end == start)
        return false;
    out = value;
    return true;
}

}  // namespace

// Bit patterns made into doubles; ParseDouble returns them for NAN, IND and INF.
const double SpecialDoubleNaN = FromBits(0xFFFF000000000001ull);
const double SpecialDoubleIndeterminate = FromBits(0xFFF8000000000000ull);
const double SpecialDoubleInfinity = FromBits(0x7FF0000000000000ull);
const double SpecialDoubleNegativeInfinity = FromBits(0xFFF0000000000000ull);

double ParseLocalizedDouble(const char* text, const char** end)
{
    bool rangeError = false;
    const char* stop = text;
    const double value = ParseDouble(text, &stop, rangeError);
    // errno is written only on a range error; otherwise the caller's value stays.
    if (rangeError)
        errno = ERANGE;
    if (end)
        *end = stop;
    return value;
}

bool String::ToDouble(double& out, int& charsUsed) const
{
    out = 0.0;
    const char* text = GetText();
    // A prefix counts only at the very first character. Unlike ReadInt64, no white space is
    // skipped.
    if (const int base = PrefixBase(text)) {
        char* end = nullptr;
        const unsigned long value = _strtoul_l(text + 2, &end, base, GetSharedCLocale());
        charsUsed = CharsUpTo(text, end);
        if (end == text + 2)
            return false;
        // The value is cut to 32 bits before it becomes a double: "0x1F" gives 31.
        out = double(uint32_t(value));
        return true;
    }
    // Cleared so that afterwards errno shows ERANGE only for this parse's range error.
    errno = 0;
    bool rangeError = false;
    const char* end = text;
    const double value = ParseDouble(text, &end, rangeError);
    charsUsed = CharsUpTo(text, end);
    // A range error fails even though ParseDouble returned a value, and out stays 0.
    if (rangeError) {
        errno = ERANGE;
        return false;
    }
    if (end == text)
        return false;
    out = value;
    return true;
}

bool String::ToDouble(double& out) const
{
    int ignored = 0;
    return ToDouble(out, ignored);
}

bool String::ToInt(int& out, int startChar, int& charsUsed) const
{
    out = 0;
    const char* text = GetText();
    // A negative start counts as 0, and Advance stops at the NUL.
    const char* start = MultiByte::LeadBytes().Advance(text, startChar < 0 ? 0 : startChar);
    char* end = nullptr;
    const long value = _strtol_l(start, &end, 10, GetSharedCLocale());
    // charsUsed counts from the text's start, not from startChar.
    charsUsed = CharsUpTo(text, end);
    if (end == start)
        return false;
    out = int(value);
    return true;
}

bool String::ToInt(int& out, int startChar) const
{
    int ignored = 0;
    return ToInt(out, startChar, ignored);
}

bool String::ToInt64(int64_t& out, int& charsUsed) const
{
    uint64_t bits = 0;
    const bool read = ReadInt64(*this, bits, charsUsed);
    // The bits are reinterpreted, so a '-' text read by the signed parse comes back negative.
    out = int64_t(bits);
    return read;
}

bool String::ToInt64(int64_t& out) const
{
    int ignored = 0;
    return ToInt64(out, ignored);
}

bool String::ToUInt64(uint64_t& out, int& charsUsed) const
{
    return ReadInt64(*this, out, charsUsed);
}

bool String::ToUInt64(uint64_t& out) const
{
    int ignored = 0;
    return ToUInt64(out, ignored);
}

bool String::ToUInt(unsigned int& out, int& charsUsed) const
{
    out = 0;
    const char* text = GetText();
    char* end = nullptr;
    // The C conversion accepts a leading sign and negates in unsigned arithmetic, so "-1" gives
    // the largest unsigned long.
    const unsigned long value = _strtoul_l(text, &end, 10, GetSharedCLocale());
    charsUsed = CharsUpTo(text, end);
    if (end == text)
        return false;
    out = unsigned(value);
    return true;
}

bool String::ToUInt(unsigned int& out) const
{
    int ignored = 0;
    return ToUInt(out, ignored);
}
