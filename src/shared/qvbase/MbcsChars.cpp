/*
 * Implements the header's character walking and bounded buffer editing on top of the run time's
 * lead-byte table. Every walk goes forward from a known character start through CharBytes, which
 * yields 2 only for a lead byte followed by a byte that is not the NUL, so no step passes the
 * terminator. The free functions that walk characters make a LeadBytes for the call. The copies
 * and prepends reduce to WholeCharacterByteCount, which uses BytesOfChars and, when the byte limit
 * is hit, WholeBytesWithin.
 */
#include "MbcsChars.h"

#include <cstring>
#include <mbstring.h>

namespace MultiByte {

bool LeadBytes::AsciiBytesAreSingle() const
{
    // Entries 1 to 128 are those of the bytes 0x00 to 0x7F.
    uint32_t flags = 0;
    // 32 reads of four entries cover entries 1 to 0x80. OR-ing them together lets a single mask
    // test the lead flag 0x04 in all four byte lanes at once.
    for (int at = 1; at <= 0x80; at += 4) {
        uint32_t four;
        // memcpy reads four entries without an aligned or aliasing access.
        std::memcpy(&four, table_ + at, sizeof four);
        flags |= four;
    }
    return (flags & 0x04040404u) == 0;
}

uint16_t LeadBytes::CharValue(const char* p) const
{
    auto lead = static_cast<unsigned char>(*p);
    // The bytes 0x81 0x40 give 0x8140. A lead byte followed by the NUL yields the lead byte alone.
    if (CharBytes(p) == 2)
        return uint16_t(lead << 8 | static_cast<unsigned char>(p[1]));
    return lead;
}

const char* LeadBytes::Advance(const char* p, int count) const
{
    // Stops at the NUL, so a count beyond the text returns the terminator's address.
    for (; count > 0 && *p; --count)
        p += CharBytes(p);
    return p;
}

char* LeadBytes::Advance(char* p, int count) const
{
    return const_cast<char*>(Advance(static_cast<const char*>(p), count));
}

int LeadBytes::BytesOfChars(const char* text, int count) const
{
    // A negative count means the whole text, measured directly by strlen.
    if (count < 0)
        return int(std::strlen(text));
    return int(Advance(text, count) - text);
}

int LeadBytes::CharsInBytes(const char* text, int byteCount) const
{
    int chars = 0;
    int at = 0;
    while (at < byteCount && text[at]) {
        int width = CharBytes(text + at);
        // A lead byte whose trail would fall past byteCount ends the count: "a", lead, trail with
        // byteCount 2 gives 1.
        if (at + width > byteCount)
            break;
        at += width;
        ++chars;
    }
    return chars;
}

int LeadBytes::WholeBytesWithin(const char* text, int byteCount) const
{
    // Only the bytes within the limit are read: a lead byte in the last place
    // never counts, whatever follows it (a cut buffer may hold a stale NUL there).
    int at = 0;
    while (at < byteCount && text[at]) {
        int width = 1;
        if (IsLead(static_cast<unsigned char>(text[at])))
            width = at + 1 < byteCount && !text[at + 1] ? 1 : 2;
        if (at + width > byteCount)
            break;
        at += width;
    }
    return at;
}

int LeadBytes::CountChars(const char* text) const
{
    int chars = 0;
    for (const char* p = text; *p; p += CharBytes(p))
        ++chars;
    return chars;
}

const char* LeadBytes::Previous(const char* text, const char* p) const
{
    // A trail byte can look like a lead byte, so boundaries are only known
    // walking forward from the start.
    const char* previous = nullptr;
    // If p lies on a trail byte, the lead byte before it is < p, so its character is returned as
    // the previous one.
    for (const char* q = text; q < p && *q; q += CharBytes(q))
        previous = q;
    return previous;
}

bool IsSpaceChar(uint16_t value)
{
    // Single-byte values count only as space, tab, line feed, vertical tab, form feed or carriage
    // return. Bytes 0x80 to 0xFF are never white space here.
    if (value <= 0xFF)
        return value == ' ' || (value >= '\t' && value <= '\r');
    return _ismbcspace(value) != 0;
}

bool IsWordChar(uint16_t value)
{
    // ASCII is decided without the run time; only values from 0x80 up ask the code page.
    if (value < 0x80) {
        return value == '_' || (value >= '0' && value <= '9') || (value >= 'a' && value <= 'z') ||
               (value >= 'A' && value <= 'Z');
    }
    return _ismbcalnum(value) != 0;
}

int EncodeChar(uint16_t value, char out[3])
{
    int n = 0;
    // A value above 0xFF is written high byte first, the inverse of CharValue. The value 0 writes
    // one NUL byte and returns 1.
    if (value > 0xFF)
        out[n++] = char(value >> 8);
    out[n++] = char(value & 0xFF);
    out[n] = '\0';
    return n;
}

}  // namespace MultiByte

int CountCharacters(const char* begin, const char* end)
{
    return MultiByte::LeadBytes().CharsInBytes(begin, int(end - begin));
}

int WholeCharacterByteCount(const char* text, int maxChars, int maxBytes)
{
    MultiByte::LeadBytes lead;
    int n = lead.BytesOfChars(text, maxChars);
    // The character limit applies first. The byte limit matters only when those n bytes exceed it,
    // and then the cut never splits a double-byte character.
    if (maxBytes < 0 || n <= maxBytes)
        return n;
    return lead.WholeBytesWithin(text, maxBytes);
}

void CopyBytesBounded(char* dst, const char* src, int byteCount, int size, int* used)
{
    if (size <= 0) {
        if (used)
            *used = 0;
        return;
    }
    // One byte is kept for the NUL: byteCount 10 with size 8 stores 7 bytes and sets used to 8. A
    // negative byteCount stores only the NUL.
    int n = byteCount < size - 1 ? byteCount : size - 1;
    if (n < 0)
        n = 0;
    // memmove, so src may overlap dst.
    std::memmove(dst, src, n);
    dst[n] = '\0';
    if (used)
        *used = n + 1;
}

void CopyStringBounded(char* dst, const char* src, int size)
{
    CopyBytesBounded(dst, src, int(std::strlen(src)), size, nullptr);
}

void CopyCharactersBounded(char* dst, const char* src, int charCount, int size, int* used)
{
    // Limiting to size - 1 bytes leaves room for the NUL, so CopyBytesBounded never cuts this
    // count again.
    int n = size > 0 ? WholeCharacterByteCount(src, charCount, size - 1) : 0;
    CopyBytesBounded(dst, src, n, size, used);
}

void CopyWholeCharactersBounded(char* dst, const char* src, int size, int* used)
{
    CopyCharactersBounded(dst, src, -1, size, used);
}

namespace {

template <typename KeepBytes>
void Prepend(char* dst, const char* prefix, int size, KeepBytes keep)
{
    int p = int(std::strlen(prefix));
    // keep(text, limit) returns how many bytes of text stay within limit. For "abcdef", prefix
    // "1234" and size 8: room is 4 and "abc" is kept, giving "1234abc".
    int room = size - p;
    if (room > 0) {
        // The old text is measured and moved up before the prefix overwrites its start; memmove
        // handles the overlap.
        int n = keep(dst, room - 1);
        std::memmove(dst + p, dst, n);
        dst[p + n] = '\0';
        std::memcpy(dst, prefix, p);
    } else if (size > 0) {
        // With room <= 0 the prefix alone fills the buffer, cut to size - 1 bytes.
        int n = keep(prefix, size - 1);
        std::memmove(dst, prefix, n);
        dst[n] = '\0';
    }
}

}  // namespace

void PrependBounded(char* dst, const char* prefix, int size)
{
    Prepend(dst, prefix, size, [](const char* text, int limit) {
        int length = int(std::strlen(text));
        return length < limit ? length : limit;
    });
}

void PrependWholeCharactersBounded(char* dst, const char* prefix, int size)
{
    Prepend(dst, prefix, size,
            [](const char* text, int limit) { return WholeCharacterByteCount(text, -1, limit); });
}

void DeleteBytes(char* text, int byteOffset, int byteCount)
{
    char* from = text + byteOffset + byteCount;
    // The + 1 moves the NUL too. The offsets are not checked against the text's length.
    std::memmove(text + byteOffset, from, std::strlen(from) + 1);
}

void DeleteChars(char* text, int charPos, int charCount)
{
    MultiByte::LeadBytes lead;
    char* start = lead.Advance(text, charPos);
    if (charCount < 0) {
        *start = '\0';
        return;
    }
    char* end = lead.Advance(start, charCount);
    // Advance stops at the NUL, so a count past the end removes everything from start on.
    std::memmove(start, end, std::strlen(end) + 1);
}
