/*
 * A growable, null-terminated byte string over a malloc'd buffer: m_data holds m_length bytes and
 * a terminator within m_capacity + 1 bytes, and a moved-from string has no buffer at all. Assign
 * and Append do the copying for constructors, assignments and concatenation, both growing through
 * Reserve, which throws CMemoryException when memory runs out. Find, Replace, MakeUpper and the
 * trims step through the text by whole characters with the mbcs helpers, so a search is only tried
 * where a character starts. GetBuffer hands out the raw buffer and ReleaseBuffer takes its new
 * length back.
 */
#include "CString.h"

#include "MbcsText.h"
#include "WinSys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Offset of the first occurrence of sub at a character boundary at or after
// start, or -1.
int FindAtBoundary(const char* text, int length, const char* sub, int subLength, int start)
{
    // The search starts at NextBoundary's offset and then advances a whole character at a time,
    // never by single bytes.
    int pos = mbcs::NextBoundary(text, length, start);
    while (pos + subLength <= length) {
        if (std::memcmp(text + pos, sub, subLength) == 0)
            return pos;
        int step = mbcs::CharLength(text + pos);
        // A step of 0 would never advance, so it ends the search with no hit.
        if (step == 0)
            break;
        pos += step;
    }
    return -1;
}

}  // namespace

[[noreturn]] void AfxThrowMemoryException()
{
    throw CMemoryException();
}

CString::CString(const char* text)
{
    // A null text leaves the string empty.
    if (text)
        Assign(text, static_cast<int>(std::strlen(text)));
}

CString::CString(const char* text, int length)
{
    if (text && length > 0)
        Assign(text, length);
}

CString::CString(const CString& other)
{
    Assign(other.GetString(), other.m_length);
}

CString::CString(CString&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity)
{
    other.m_data = nullptr;
    other.m_length = other.m_capacity = 0;
}

CString::~CString()
{
    std::free(m_data);
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Assign(other.GetString(), other.m_length);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = other.m_data;
        m_length = other.m_length;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_length = other.m_capacity = 0;
    }
    return *this;
}

CString& CString::operator=(const char* text)
{
    if (!text) {
        Empty();
        return *this;
    }
    // text may point into our own buffer.
    CString copy(text, static_cast<int>(std::strlen(text)));
    return *this = std::move(copy);
}

CString& CString::operator+=(const CString& other)
{
    // Append may reallocate m_data, which other's text points into when appending itself, so that
    // text is copied first.
    if (this == &other) {
        CString copy(other);
        Append(copy.GetString(), copy.m_length);
    } else {
        Append(other.GetString(), other.m_length);
    }
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text) {
        // text may point into this string's own buffer, which Append could reallocate, so it is
        // copied first.
        CString copy(text);
        Append(copy.GetString(), copy.m_length);
    }
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

void CString::Empty()
{
    // The buffer and its capacity are kept for reuse.
    m_length = 0;
    if (m_data)
        m_data[0] = '\0';
}

void CString::Reserve(int capacity)
{
    // A missing buffer is always allocated, even for capacity 0, so there is always room for the
    // terminator.
    if (capacity <= m_capacity && m_data)
        return;
    // One byte more than the capacity holds the terminator.
    char* grown = static_cast<char*>(std::realloc(m_data, static_cast<size_t>(capacity) + 1));
    if (!grown)
        AfxThrowMemoryException();
    // A freshly allocated buffer gets a terminator so it reads as empty until written.
    if (!m_data)
        grown[0] = '\0';
    m_data = grown;
    m_capacity = capacity;
}

void CString::Assign(const char* text, int length)
{
    Reserve(length);
    // memmove tolerates a source that overlaps the destination.
    std::memmove(m_data, text, length);
    m_data[length] = '\0';
    m_length = length;
}

void CString::Append(const char* text, int length)
{
    if (length <= 0)
        return;
    int needed = m_length + length;
    // Capacity at least doubles: with capacity 10 and length 10, appending 3 reserves 20,
    // appending 15 reserves 25.
    if (needed > m_capacity)
        Reserve(needed > 2 * m_capacity ? needed : 2 * m_capacity);
    std::memcpy(m_data + m_length, text, length);
    m_length = needed;
    m_data[m_length] = '\0';
}

int CString::Compare(const char* text) const
{
    // A null text compares as the empty string.
    return std::strcmp(GetString(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(GetString());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Only a to z are folded, and bytes compare unsigned, so '_' (0x5F) sorts after 'a', which
    // becomes 'A' (0x41), and any byte of 0x80 or more sorts after all ASCII.
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(FoldAscii(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(FoldAscii(static_cast<char>(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

int CString::Find(char ch, int start) const
{
    // ch '\0' makes an empty search text, which gives -1.
    char sub[2] = {ch, '\0'};
    return Find(sub, start);
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0 || start > m_length)
        return -1;
    int subLength = static_cast<int>(std::strlen(sub));
    // An empty search text finds nothing rather than matching at start.
    if (subLength == 0)
        return -1;
    return FindAtBoundary(GetString(), m_length, sub, subLength, start);
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText)
        return 0;
    int oldLength = static_cast<int>(std::strlen(oldText));
    // A null newText makes an empty replacement, so each match is removed.
    CString replacement(newText);
    CString result;
    int count = 0;
    int pos = 0;
    for (;;) {
        // The search resumes after each hit, so hits never overlap: "aa" in "aaa" is replaced
        // once.
        int hit = FindAtBoundary(GetString(), m_length, oldText, oldLength, pos);
        if (hit < 0)
            break;
        result.Append(GetString() + pos, hit - pos);
        result.Append(replacement.GetString(), replacement.m_length);
        pos = hit + oldLength;
        ++count;
    }
    // With no hit the string is left exactly as it was.
    if (count > 0) {
        result.Append(GetString() + pos, m_length - pos);
        *this = std::move(result);
    }
    return count;
}

CString CString::Left(int count) const
{
    if (count < 0)
        count = 0;
    // count is clamped to 0 .. length, so Left(100) of "abc" is "abc".
    return CString(GetString(), count < m_length ? count : m_length);
}

CString CString::Mid(int start) const
{
    return Mid(start, m_length);
}

CString CString::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    // A start at or past the end, or a count of 0 or less, gives an empty string; count is then
    // cut to what remains.
    if (start >= m_length || count <= 0)
        return CString();
    if (count > m_length - start)
        count = m_length - start;
    return CString(GetString() + start, count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    // A count covering the whole string returns a copy of all of it.
    if (count >= m_length)
        return *this;
    return CString(GetString() + m_length - count, count);
}

CString& CString::MakeUpper()
{
    // Only the ASCII letters change, whatever the user's code page; a
    // double-byte character is stepped over whole.
    int pos = 0;
    while (pos < m_length) {
        int step = mbcs::CharLength(m_data + pos);
        if (step == 0)
            break;
        if (step == 1)
            m_data[pos] = FoldAscii(m_data[pos]);
        pos += step;
    }
    return *this;
}

CString& CString::Trim()
{
    TrimRight();
    return TrimLeft();
}

CString& CString::TrimLeft()
{
    // The memmove carries the terminator along with the remaining text.
    int pos = m_data ? mbcs::SkipSpace(m_data, m_length, 0) : 0;
    if (pos > 0) {
        std::memmove(m_data, m_data + pos, m_length - pos + 1);
        m_length -= pos;
    }
    return *this;
}

CString& CString::TrimRight()
{
    int pos = 0;
    int end = 0;  // end of the last non-space character
    while (pos < m_length) {
        int step = mbcs::CharLength(m_data + pos);
        bool space = mbcs::IsSpaceAt(m_data + pos);
        pos += step;
        // end moves past every non-space character, so "ab  " gives end 2 and becomes "ab".
        if (!space)
            end = pos;
    }
    if (end < m_length) {
        m_data[end] = '\0';
        m_length = end;
    }
    return *this;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    va_list probe;
    va_copy(probe, args);
    // _vscprintf consumes a va_list, so it measures with a copy and args stays usable for the
    // write.
    int needed = _vscprintf(format, probe);
    va_end(probe);
    // A negative count means the format could not be measured, and the string becomes empty.
    if (needed < 0) {
        Empty();
        return;
    }
    CString result;
    result.Reserve(needed);
    // The size passed counts the terminator, so needed bytes fit exactly.
    int written = _vsnprintf(result.m_data, static_cast<size_t>(needed) + 1, format, args);
    if (written < 0)
        written = 0;
    result.m_data[written] = '\0';
    result.m_length = written;
    *this = std::move(result);
}

char* CString::GetBuffer(int minLength)
{
    // The buffer never shrinks here: it holds at least the larger of minLength and the current
    // length.
    Reserve(minLength > m_length ? minLength : m_length);
    return m_data;
}

char* CString::GetBufferSetLength(int length)
{
    GetBuffer(length);
    m_data[length] = '\0';
    m_length = length;
    return m_data;
}

void CString::ReleaseBuffer(int newLength)
{
    if (!m_data)
        return;
    // With -1 the length is where the caller's terminator is, looked for within capacity + 1 bytes
    // and clamped to capacity, so a full buffer without one gets its terminator in the spare byte.
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_data, static_cast<size_t>(m_capacity) + 1));
    if (newLength > m_capacity)
        newLength = m_capacity;
    m_data[newLength] = '\0';
    m_length = newLength;
}

CString operator+(const CString& a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char* b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

bool operator==(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}

bool operator==(const CString& a, const CString& b)
{
    // Differing lengths decide at once, before any bytes are compared.
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}

bool operator!=(const CString& a, const char* b)
{
    return !(a == b);
}
