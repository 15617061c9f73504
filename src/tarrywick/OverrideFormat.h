// Checks of printf formats that a deployment's author may put in place of a
// built-in format. An override is usable only when its conversions read the
// same arguments as the built-in text's: the same number, each of the same
// kind (an integer or a narrow string), with no "%n" and no '*'. Flags are
// free; widths and precisions up to kMostFormatWidth.
//   built-in "Error code:%d occurred on command %s\n%s\n"
//   "Error 0x%08X on %s: %s" => usable;  "%s%s%s%n" => not usable
#pragma once

#include <string>

// Widest width or precision an override may ask for: a wider one would make
// every line it formats that long.
constexpr int kMostFormatWidth = 1024;

// The kinds of the arguments format reads, one letter each: 'd' for an int,
// 's' for a narrow string. False when a conversion is unsafe or unknown, or
// its width or precision is above kMostFormatWidth.
bool ReadFormatArguments(const char* format, std::string& kinds);

// True when override reads exactly the arguments builtIn reads.
bool IsUsableOverrideFormat(const char* override, const char* builtIn);
