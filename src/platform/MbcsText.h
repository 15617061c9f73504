// Character-wise helpers over text in the system's ANSI (multibyte) code page.
// A lead byte followed by a NUL counts as a single byte: no scan walks past a
// terminator.
#pragma once

namespace mbcs {

// Bytes taken by the character that starts at p: 2 for a complete double-byte
// character, 1 otherwise (0 at the terminator).
int CharLength(const char* p);

// White space of the code page: blank, tab, CR, LF, VT, FF and double-byte
// space characters such as the ideographic space.
bool IsSpaceAt(const char* p);

// The first offset at or after from (a character boundary) that is not white
// space, or len.
int SkipSpace(const char* text, int len, int from);

// Largest length <= maxBytes at which text (of length len) may be cut without
// splitting a double-byte character.
int CutPoint(const char* text, int len, int maxBytes);

// Smallest character boundary >= offset.
int NextBoundary(const char* text, int len, int offset);

}  // namespace mbcs
