// NumericFormatSpec: a printf-style format text with one numeric conversion,
// parsed into where its '%', flags, width, precision and conversion letter
// stand (character positions, -1 when absent) and the kind of value the
// conversion takes. Besides the printf flags it knows '$' (drop insignificant
// trailing zeros) and the conversion letter 'b' (binary).
//
//   spec.Parse("%.16g", NumericFormatSpec::kFloatingPoint | NumericFormatSpec::kIntegers);
//     kind 6, percentPos 0, precisionPos 1, precisionLength 3, typePos 4,
//     specLength 5, flagsPos -1, widthPos -1
//   spec.Parse("%-$8.3f", 3)   kind 7, flagsPos 1, flagsLength 2, dollarPos 2,
//                              widthPos 3, precisionPos 4; conversion text "%-8.3f"
//   spec.Parse("%s", 3)        kind 0, errorPos 1 (with allowed kinds 7: kind 8)
//   spec.Parse("50%", 3)       kind 0, errorPos 2
//   spec.Parse("%d", 3); spec.GetConversionText(true)   "%I64d"
//
// A '%' met inside a conversion, or right after an accepted one, starts the
// conversion again at that '%' (flagsPos, widthPos and precisionPos keep a
// value found before it): "%%d" is the conversion "%d" at character 1.
//
// Failure contract: nothing here raises except the growth of a text (-17000).
// An unusable text leaves kind 0 and errorPos at the rejected letter, or at
// the last character when the text ends before a conversion letter.
#pragma once

#include "qestring.h"

#include <cstdint>

class NumericFormatSpec {
public:
    // The allowed-kinds mask of Parse.
    static constexpr int kFloatingPoint = 1;
    static constexpr int kIntegers = 2;
    static constexpr int kTexts = 4;

    // Conversion kinds.
    static constexpr int kNone = 0;
    static constexpr int kSigned = 1;        // c d i
    static constexpr int kUnsigned = 2;      // u
    static constexpr int kHex = 3;           // x X
    static constexpr int kBinary = 4;        // b B
    static constexpr int kOctal = 5;         // o O
    static constexpr int kFloat = 6;         // e E f g G
    static constexpr int kFloatTrimmed = 7;  // the same with the '$' flag
    static constexpr int kText = 8;          // s

    NumericFormatSpec() { Reset(); }

    void Parse(const char* text, int allowedKinds);
    void Parse(const String& text, int allowedKinds);
    // Every position and errorPos -1, kind 0.
    void Reset();

    // -1 without a width; 0 when its digits cannot be read.
    int GetWidth() const;
    // -1 without a precision; 0 for a '.' with no digits.
    int GetPrecision() const;
    // Caps the precision and the width at 100 by rewriting the text and
    // parsing it again ("%.500f" => "%.100f", "%200d" => "%100d"). Nothing
    // when kind is 0.
    void LimitWidthAndPrecision();
    // The text for the platform's formatter: "I64" before the letter when
    // sixtyFourBit, the '$' removed; the literal text stays in place.
    DynamicString GetConversionText(bool sixtyFourBit) const;
    // The flag characters, or the empty text.
    void GetFlags(String& out) const;

    const DynamicString& GetText() const { return text_; }
    int GetPercentPos() const { return percentPos_; }
    int GetSpecLength() const { return specLength_; }
    int GetFlagsPos() const { return flagsPos_; }
    int GetFlagsLength() const { return flagsLength_; }
    int GetWidthPos() const { return widthPos_; }
    int GetWidthLength() const { return widthLength_; }
    int GetPrecisionPos() const { return precisionPos_; }
    int GetPrecisionLength() const { return precisionLength_; }
    int GetDollarPos() const { return dollarPos_; }
    int GetTypePos() const { return typePos_; }
    int GetErrorPos() const { return errorPos_; }
    int GetKind() const { return kind_; }

private:
    DynamicString text_;
    int32_t percentPos_;
    int32_t specLength_ = 0;
    int32_t flagsPos_;
    int32_t flagsLength_ = 0;
    int32_t widthPos_;
    int32_t widthLength_ = 0;
    int32_t precisionPos_;
    int32_t precisionLength_ = 0;
    int32_t dollarPos_;
    int32_t typePos_;
    int32_t errorPos_;
    int32_t kind_;
};
