// Reading a double at the start of a text, as the number formatter writes
// them: '.', ',' and the system's decimal point are all decimal points, and
// the words NAN, IND and INF (any case) are the special doubles below.
//
//   ParseLocalizedDouble(" +1,5x", &end)   1.5, end at "x"
//   ParseLocalizedDouble("1.5,25", &end)   1.5, end at ",25" (a second point ends it)
//   ParseLocalizedDouble("-inf", &end)     SpecialDoubleNegativeInfinity
//   ParseLocalizedDouble("1e-400", &end)   0, end = text, errno ERANGE
//   ParseLocalizedDouble("1e400", &end)    +infinity, end after it, errno ERANGE
//
// At most 300 mantissa digits are read. A value below the smallest normal
// double (a denormal) is a range error like an overflow. The result is the
// correctly rounded value of the digits read.
//
// Failure contract: nothing readable gives 0 with end = text; range errors set
// errno to ERANGE (errno is left alone otherwise). Raises only what the
// decimal-point localizer's first creation raises.
#pragma once

// The special doubles (bit patterns): NaN 0xFFFF000000000001, indeterminate
// 0xFFF8000000000000, +infinity 0x7FF0000000000000, -infinity 0xFFF0000000000000.
extern const double SpecialDoubleNaN;
extern const double SpecialDoubleIndeterminate;
extern const double SpecialDoubleInfinity;
extern const double SpecialDoubleNegativeInfinity;

// end may be null.
double ParseLocalizedDouble(const char* text, const char** end);
