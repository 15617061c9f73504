// Bounded printf-style formatting through the run time's formatter (msvcrt's
// rules: "%05s" pads with zeros, exponents have three digits) under the
// shared "C" locale, so the decimal point is always '.'.
// The buffer always ends with a NUL; size must be at least 1.
//
//   FormatString(buffer, 4, "%s", "abc") == 3    "abc"
//   FormatString(buffer, 3, "%s", "abc") == -1   "ab"
//
// Result: the characters written, or -1 when the text was cut or formatting
// failed. A cut never splits a double-byte character. An exception raised by
// the formatter leaves "Error occurred formatting the string." (cut to the
// buffer) and -1; it does not propagate.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <locale.h>

int FormatStringV(char* buffer, int size, const char* format, va_list arguments);
int FormatString(char* buffer, int size, const char* format, ...);

// The formatter behind FormatStringV: count is size - 1; -1 when the text
// did not fit. Tests install one that throws; null restores msvcrt's.
// Returns the formatter it replaces.
using Formatter = int (*)(char* buffer, size_t count, const char* format, _locale_t locale,
                          va_list arguments);
Formatter SetFormatterForTests(Formatter formatter);
