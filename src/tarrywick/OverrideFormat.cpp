/*
 * Parses a printf format one conversion at a time into a string of argument kinds, rejecting
 * anything it can't map to an int or a narrow string. Two formats agree when their kind strings
 * are equal; ReadWidth bounds widths and precisions along the way.
 */
#include "OverrideFormat.h"

#include <cstring>

namespace {

// Reads the digits at p as a width or precision; false when it is above
// kMostFormatWidth.
bool ReadWidth(const char*& p)
{
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Digits past kMostFormatWidth are still consumed but no longer added, so the int can't
        // overflow: "99999" stops growing at 9999 and gives false.
        if (value <= kMostFormatWidth)
            value = value * 10 + (*p - '0');
    }
    return value <= kMostFormatWidth;
}

}  // namespace

bool ReadFormatArguments(const char* format, std::string& kinds)
{
    kinds.clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // "%%" prints a percent sign and reads no argument.
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        if (!ReadWidth(p))
            return false;
        if (*p == '.') {
            ++p;
            if (!ReadWidth(p))
                return false;
        }
        bool longSize = false;
        if (*p == 'h') {
            ++p;
        } else if (*p == 'l') {
            longSize = true;
            ++p;
        }
        // Checked before strchr, which would otherwise match the terminator itself; a lone '%' at
        // the end is rejected here.
        if (*p == '\0')
            return false;
        if (std::strchr("diouxXc", *p)) {
            kinds += 'd';
        } else if (*p == 's' && !longSize) {
            kinds += 's';
        } else {
            // '*', "%n", wide strings, 64-bit sizes, floating point, pointers,
            // positional or unknown conversions.
            return false;
        }
    }
    return true;
}

bool IsUsableOverrideFormat(const char* override, const char* builtIn)
{
    std::string wanted;
    std::string given;
    // The built-in format is parsed too, so a built-in format that fails its own check makes every
    // override unusable.
    return ReadFormatArguments(builtIn, wanted) && ReadFormatArguments(override, given)
        && given == wanted;
}
