/*
 * Steps through ANSI code-page text one character at a time using the system's lead-byte test.
 * Every scanning helper advances by CharLength, so each offset it returns is either len or a
 * character boundary reached from its start.
 */
#include "MbcsText.h"

#include "WinSys.h"

#include <cwctype>

namespace mbcs {

int CharLength(const char* p)
{
    if (*p == '\0')
        return 0;
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
        return 2;
    return 1;
}

bool IsSpaceAt(const char* p)
{
    switch (*p) {
    case ' ': case '\t': case '\r': case '\n': case '\v': case '\f':
        return true;
    default:
        break;
    }
    // Past the single-byte cases, only a complete double-byte character is converted and tested as
    // one wide character; a conversion that yields other than one unit counts as not space.
    if (CharLength(p) != 2)
        return false;
    wchar_t wide[2] = {};
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, 2, wide, 2) != 1)
        return false;
    return std::iswspace(wide[0]) != 0;
}

int SkipSpace(const char* text, int len, int from)
{
    int pos = from;
    while (pos < len && IsSpaceAt(text + pos))
        pos += CharLength(text + pos);
    return pos;
}

int CutPoint(const char* text, int len, int maxBytes)
{
    if (len <= maxBytes)
        return len;
    int pos = 0;
    while (pos < len) {
        int step = CharLength(text + pos);
        // With maxBytes 3 and a text of two double-byte characters, pos stops at 2 because 2 + 2
        // passes 3.
        if (step == 0 || pos + step > maxBytes)
            break;
        pos += step;
    }
    return pos;
}

int NextBoundary(const char* text, int len, int offset)
{
    int pos = 0;
    while (pos < offset && pos < len) {
        int step = CharLength(text + pos);
        if (step == 0)
            break;
        pos += step;
    }
    return pos;
}

}  // namespace mbcs
