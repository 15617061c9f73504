/*
 * Measures text in the ANSI code page with MultiByteToWideChar and no output buffer, which returns
 * the count of UTF-16 units needed. The limit checks test the byte count first and convert only
 * when the bytes alone cannot decide.
 */
#include "AnsiCallLimits.h"

#include <cstring>

// What the call's UTF-16 form holds.
size_t AnsiChars(const char* text, size_t bytes)
{
    if (bytes == 0)
        return 0;
    return size_t(MultiByteToWideChar(CP_ACP, 0, text, int(bytes), nullptr, 0));
}

bool FitsAnsiCall(const char* text, size_t bytes)
{
    if (bytes > kAnsiCallMaxBytes)
        return false;
    // A character takes at least one byte.
    return bytes <= size_t(kAnsiCallMaxChars) || AnsiChars(text, bytes) <= size_t(kAnsiCallMaxChars);
}

bool FitsAnsiCall(const char* text)
{
    // strnlen stops one byte past the limit, so a longer text is rejected without being scanned to
    // its end.
    return FitsAnsiCall(text, strnlen(text, kAnsiCallMaxBytes + 1));
}

bool AnsiNameFits(const char* name)
{
    if (FitsAnsiCall(name))
        return true;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
}

DWORD AnsiFileAttributes(const char* name)
{
    return AnsiNameFits(name) ? GetFileAttributesA(name) : INVALID_FILE_ATTRIBUTES;
}

bool IsWholeAnsiAnswer(const char* buffer, size_t room, DWORD answer)
{
    const void* end = std::memchr(buffer, '\0', room);
    if (!end)
        return false;
    const size_t bytes = size_t(static_cast<const char*>(end) - buffer);
    return answer == AnsiChars(buffer, bytes) + 1 || answer == bytes + 1;
}

size_t AnsiBytesForChars(size_t chars)
{
    CPINFO info = {};
    // The code page's widest character sets the bytes per character, falling back to 4 when
    // GetCPInfo fails or reports zero.
    const size_t most = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 0 ? info.MaxCharSize : 4;
    return chars * most;
}
