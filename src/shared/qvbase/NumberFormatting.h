// The helpers of String::QuorvalisConvertFromFormattedNumber (qestring.h)
// for special doubles and the '$' flag.
//
//   FormatSpecialNumber(1, out, "<%8.3f>", spec)   "<     NAN>": the word
//       takes the conversion's width and '-' flag like a text
//   StripTrailingZerosForSpec on "1.500" of "%$.3f"   "1.5"; "2.000" => "2"
//       ("2." with '#'); an exponent form keeps its zeros
//
// Failure contract: nothing raises but the growth of a text (-17000).
#pragma once

#include "NumericFormatSpec.h"
#include "qestring.h"

// out := the word of specialKind ("NAN" 1, "IND" 2, "INF" 4, "-INF" 8; "#"
// with a warning for another) written under format, whose conversion spec
// has parsed.
void FormatSpecialNumber(int specialKind, String& out, const char* format,
                         const NumericFormatSpec& spec);
// The '$' trimming of the number that text holds where spec's conversion
// stands.
void StripTrailingZerosForSpec(String& text, const NumericFormatSpec& spec);
