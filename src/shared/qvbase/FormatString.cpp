/*
 * Formats into a bounded buffer under the shared "C" locale, through a replaceable formatter (null
 * means _vsnprintf_l). It then forces a terminator and cuts a truncated text back to a whole
 * multibyte character.
 */
#include "FormatString.h"

#include "MbcsChars.h"
#include "RSTRING.h"
#include "SharedCLocale.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Atomic, so a test can swap the formatter while other threads format.
std::atomic<Formatter> customFormatter{nullptr};

}  // namespace

Formatter SetFormatterForTests(Formatter formatter)
{
    return customFormatter.exchange(formatter);
}

int FormatStringV(char* buffer, int size, const char* format, va_list arguments)
{
    // One byte is held back for the terminator; size 1 gives count 0.
    const size_t count = size_t(size - 1);
    int result;
    try {
        Formatter formatter = customFormatter.load();
        // msvcrt's truncating formatter: at most count characters, -1 when
        // they do not hold the text, no terminator when exactly count.
        result = formatter ? formatter(buffer, count, format, GetSharedCLocale(), arguments)
                           : _vsnprintf_l(buffer, count, format, GetSharedCLocale(), arguments);
    } catch (...) {
        TableString text = StringTable::GetString("ERR_DESCR", "SPRINTF_FORMATTING_ERROR", nullptr);
        // strncpy does not terminate a text that fills the buffer, so the last byte is set below.
        std::strncpy(buffer, text.GetText(), size_t(size));
        buffer[size - 1] = '\0';
        return -1;
    }
    // msvcrt writes no NUL when the text was cut (-1) or filled exactly size - 1 bytes, so one is
    // written. For example, size 4 and "abc" give 3, and buffer[3] is set.
    if (result == -1 || result == size - 1)
        buffer[size - 1] = '\0';
    // A cut text ends on a whole character.
    if (result == -1)
        buffer[MultiByte::LeadBytes().WholeBytesWithin(buffer, size - 1)] = '\0';
    return result;
}

int FormatString(char* buffer, int size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int result = FormatStringV(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}
