/*
 * Parses a printf-style format text with a small state machine that walks multibyte characters: a
 * '%', then flag characters, width digits, an optional '.' with digits, then one conversion letter
 * checked against the caller's allowed-kinds mask. Positions are counted in characters, not bytes,
 * because each step advances by one whole character. Parse must run before the getters, which read
 * the stored copy text_. LimitWidthAndPrecision rewrites a copy and parses it again, and
 * GetConversionText edits a copy, so neither changes the stored text in place.
 */
#include "NumericFormatSpec.h"

#include "MbcsChars.h"

namespace {

// The states follow the parts of a conversion in their order; Done ends the scan loop.
enum class State { Percent, Flags, Width, Precision, Letter, Done };

bool IsFlag(uint16_t c)
{
    return c == ' ' || c == '#' || c == '$' || c == '+' || c == '-' || c == '0';
}

bool IsDigit(uint16_t c)
{
    return c >= '0' && c <= '9';
}

// The conversion kind of a letter, 0 for none.
int KindOfLetter(uint16_t c)
{
    switch (c) {
    case 'c': case 'd': case 'i':
        return NumericFormatSpec::kSigned;
    case 'u':
        return NumericFormatSpec::kUnsigned;
    case 'x': case 'X':
        return NumericFormatSpec::kHex;
    case 'b': case 'B':
        return NumericFormatSpec::kBinary;
    case 'o': case 'O':
        return NumericFormatSpec::kOctal;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        return NumericFormatSpec::kFloat;
    case 's':
        return NumericFormatSpec::kText;
    default:
        return NumericFormatSpec::kNone;
    }
}

// Maps a conversion kind to its bit in Parse's allowed-kinds mask; every kind other than float and
// text counts as an integer kind.
int ValueKindBit(int kind)
{
    if (kind == NumericFormatSpec::kFloat)
        return NumericFormatSpec::kFloatingPoint;
    if (kind == NumericFormatSpec::kText)
        return NumericFormatSpec::kTexts;
    return NumericFormatSpec::kIntegers;
}

// The number whose digits start at character start: the digits of a width
// or precision end where their part ends.
int ReadNumber(const String& text, int start)
{
    int value = 0;
    text.ToInt(value, start);
    return value;
}

}  // namespace

void NumericFormatSpec::Reset()
{
    percentPos_ = flagsPos_ = widthPos_ = precisionPos_ = dollarPos_ = typePos_ = -1;
    errorPos_ = -1;
    kind_ = kNone;
}

void NumericFormatSpec::Parse(const char* text, int allowedKinds)
{
    DynamicString copy(text ? text : "");
    Parse(copy, allowedKinds);
}

void NumericFormatSpec::Parse(const String& text, int allowedKinds)
{
    // The text is stored before Reset so that every recorded position indexes into text_.
    text_ = text;
    Reset();
    MultiByte::LeadBytes lead;
    const char* p = text_.GetText();
    int pos = 0;
    State state = State::Percent;
    while (*p && state != State::Done) {
        // Reads a whole double-byte character, so a trail byte can never be taken for '%', a flag
        // or a digit.
        const uint16_t c = lead.CharValue(p);
        // A state that meets a character that is not its own clears this flag. The next state then
        // examines the same character without advancing.
        bool consumed = true;
        switch (state) {
        case State::Percent:
            if (c == '%') {
                percentPos_ = pos;
                state = State::Flags;
            }
            break;
        case State::Flags:
            if (IsFlag(c)) {
                if (flagsPos_ == -1)
                    flagsPos_ = pos;
                if (c == '$')
                    dollarPos_ = pos;
            } else {
                // "%-$8.3f": flags start at 1, '8' ends them at 3, so the length is 2. The value
                // is only meaningful when flagsPos_ is set.
                flagsLength_ = pos - flagsPos_;
                state = State::Width;
                consumed = false;
            }
            break;
        case State::Width:
            if (IsDigit(c)) {
                if (widthPos_ == -1)
                    widthPos_ = pos;
            } else {
                widthLength_ = pos - widthPos_;
                state = State::Precision;
                consumed = false;
            }
            break;
        case State::Precision:
            // "%.16g": the '.' at 1 sets precisionPos_ and the digits run on until 'g' at 4, which
            // gives precisionLength_ 3 (the dot included).
            if (precisionPos_ == -1) {
                if (c == '.') {
                    precisionPos_ = pos;
                } else {
                    state = State::Letter;
                    consumed = false;
                }
            } else if (!IsDigit(c)) {
                precisionLength_ = pos - precisionPos_;
                state = State::Letter;
                consumed = false;
            }
            break;
        case State::Letter: {
            int kind = KindOfLetter(c);
            // "%s" with mask 3: kText needs kTexts (4), 3 & 4 is 0, so errorPos_ becomes 1 and
            // parsing stops.
            if (kind != kNone && (allowedKinds & ValueKindBit(kind))) {
                kind_ = kind == kFloat && dollarPos_ >= 0 ? kFloatTrimmed : kind;
            } else if (kind_ == kNone) {
                errorPos_ = pos;
                return;
            }
            typePos_ = pos;
            // Counts from '%' through the letter inclusive: "%.16g" gives 4 - 0 + 1 = 5.
            specLength_ = pos - percentPos_ + 1;
            state = State::Done;
            break;
        }
        case State::Done:
            break;
        }
        if (consumed) {
            p += lead.CharBytes(p);
            ++pos;
            // Any '%' after a consumed character restarts the scan, even after Done: in "%%d" the
            // second '%' restarts, so the conversion is taken at character 1.
            if (*p == '%')
                state = State::Percent;
        }
    }
    // Reached when the text ended before any accepted letter: "50%" has 3 characters, so errorPos_
    // is 2.
    if (kind_ == kNone)
        errorPos_ = lead.CountChars(text_.GetText()) - 1;
}

int NumericFormatSpec::GetWidth() const
{
    if (widthPos_ < 0)
        return -1;
    return ReadNumber(text_, widthPos_);
}

int NumericFormatSpec::GetPrecision() const
{
    if (precisionPos_ < 0)
        return -1;
    // The '.' and at least one digit.
    if (precisionLength_ >= 0 && precisionLength_ < 2)
        return 0;
    // Reads the digits that follow the '.'.
    return ReadNumber(text_, precisionPos_ + 1);
}

void NumericFormatSpec::LimitWidthAndPrecision()
{
    if (kind_ == kNone)
        return;
    // The precision is rewritten first. It lies after the width, so changing its length leaves
    // widthPos_ valid for the second replacement. "%200.500f" becomes "%200.100f", then
    // "%100.100f".
    DynamicString copy(text_);
    if (GetPrecision() > 100) {
        copy.ReplaceRange(precisionPos_, precisionLength_, ".100");
        Parse(copy, kFloatingPoint | kIntegers);
    }
    if (GetWidth() > 100) {
        copy.ReplaceRange(widthPos_, widthLength_, "100");
        Parse(copy, kFloatingPoint | kIntegers);
    }
}

DynamicString NumericFormatSpec::GetConversionText(bool sixtyFourBit) const
{
    DynamicString text(text_);
    // The "I64" insertion comes before the letter and the '$' comes earlier still, so the
    // insertion does not shift dollarPos_. The character index is converted to a byte offset for
    // ReplaceBytes.
    if (sixtyFourBit && typePos_ >= 0)
        text.Insert("I64", typePos_);
    if (dollarPos_ >= 0)
        text.ReplaceBytes(text.ByteOffsetFromCharIndex(dollarPos_), 1, "");
    return text;
}

void NumericFormatSpec::GetFlags(String& out) const
{
    // No flags, or no accepted conversion, gives the empty text.
    if (flagsPos_ < 0 || kind_ == kNone)
        out.Clear();
    else
        text_.Mid(flagsPos_, flagsLength_, out);
}
