// Text operations of String: search, replacement, insertion, quoting, line
// ends and XML escaping.
#include "qestring.h"

#include "ErrorCodes.h"
#include "MbcsChars.h"
#include "QEException.h"

#include <climits>
#include <cstring>
#include <mbstring.h>
#include <optional>
#include <vector>

using MultiByte::LeadBytes;

namespace {

bool WordCharAt(const LeadBytes& lead, const char* p)
{
    return MultiByte::IsWordChar(lead.CharValue(p));
}

// before: start of the character in front of the match, null at the start.
bool IsWholeWord(const LeadBytes& lead, const char* before, const char* match, int patternChars)
{
    if (before && WordCharAt(lead, before))
        return false;
    return !WordCharAt(lead, lead.Advance(match, patternChars));
}

constexpr uint32_t kEachByte = 0x01010101u;
constexpr uint32_t kHighBits = 0x80808080u;
// Shorter texts are read a byte at a time: testing the lead-byte table for
// reading them four at a time costs more than it saves.
constexpr int kFourAtOnceFrom = 16;

uint32_t LoadFour(const char* p)
{
    uint32_t four;
    std::memcpy(&four, p, sizeof four);
    return four;
}

// Four bytes below 0x80 with 'A' to 'Z' lowered.
uint32_t LowerAsciiFour(uint32_t four)
{
    const uint32_t fromA = four + (0x80 - 'A') * kEachByte;  // high bit where a byte >= 'A'
    const uint32_t pastZ = four + (0x7F - 'Z') * kEachByte;  // high bit where a byte > 'Z'
    return four | ((fromA & ~pastZ & kHighBits) >> 2);
}

bool HasByte(uint32_t four, char byte)
{
    const uint32_t x = four ^ (static_cast<unsigned char>(byte) * kEachByte);
    return ((x - kEachByte) & ~x & kHighBits) != 0;
}

// Match offsets in ascending order, the first ones kept in the object: most
// searches find a few and need no heap block.
class MatchBuffer {
public:
    void push_back(int32_t offset)
    {
        if (count_ < kKept)
            kept_[count_] = offset;
        else
            more_.push_back(offset);
        ++count_;
    }
    int size() const { return count_; }
    int32_t operator[](int i) const { return i < kKept ? kept_[i] : more_[size_t(i - kKept)]; }

private:
    static constexpr int kKept = 16;
    int32_t kept_[kKept];
    std::vector<int32_t> more_;
    int count_ = 0;
};

// The exact search behind Find and FindAll: occurrences of pattern starting on
// a character boundary at or after byte start, never overlapping (the next
// search starts right after an occurrence, accepted or not). end: the
// offset of the text's NUL.
template <typename Matches>
void SearchAll(const LeadBytes& lead, const char* text, int end, int start, const char* pattern,
               bool wholeWord, int maxCount, Matches& out)
{
    const int p = int(std::strlen(pattern));
    if (p == 0 || maxCount == 0 || start < 0)
        return;
    if (start >= end)
        return;
    const int last = end - p;
    const int patternChars = lead.CountChars(pattern);
    // A pattern ending in a lone lead byte must not match the first half of
    // a double-byte character.
    const char* patternLast = lead.Previous(pattern, pattern + p);
    const bool endsInLoneLead =
        lead.IsLead(static_cast<unsigned char>(*patternLast)) && patternLast + 1 == pattern + p;

    const char* before = start > 0 ? lead.Previous(text, text + start) : nullptr;
    const char first = *pattern;
    const bool fourAtOnce = end - start >= kFourAtOnceFrom && lead.AsciiBytesAreSingle();
    int found = 0;
    int q = start;
    while (q <= last) {
        // Single-byte characters that cannot start a match are passed over,
        // four at once while they are below 0x80.
        const int from = q;
        if (fourAtOnce) {
            while (q + 4 <= end) {
                const uint32_t four = LoadFour(text + q);
                if ((four & kHighBits) || HasByte(four, first))
                    break;
                q += 4;
            }
        }
        while (q <= last && text[q] != first && !lead.IsLead(static_cast<unsigned char>(text[q])))
            ++q;
        if (q > last)
            break;
        if (q != from)
            before = text + q - 1;
        const char* at = text + q;
        if (*at == *pattern && std::memcmp(at, pattern, p) == 0 &&
            (!endsInLoneLead || at[p] == '\0')) {
            if (!wholeWord || IsWholeWord(lead, before, at, patternChars)) {
                out.push_back(q);
                if (maxCount > 0 && ++found == maxCount)
                    return;
            }
            q += p;
            before = lead.Previous(at, at + p);
            continue;
        }
        before = at;
        q += lead.CharBytes(at);
    }
}

// Writes len bytes of src at buffer + at, leaving out whatever would reach
// limit or beyond.
void MoveBounded(char* buffer, int at, const char* src, int len, int limit)
{
    if (at >= limit || len <= 0)
        return;
    std::memmove(buffer + at, src, size_t(len < limit - at ? len : limit - at));
}

// A lower-cased copy of a text, on the stack when it is short.
class LoweredCopy {
public:
    explicit LoweredCopy(const String& text)
    {
        if (text.GetLength() <= kShort) {
            shortText_.Assign(text);
            text_ = &shortText_;
        } else {
            text_ = &longText_.emplace(text);
        }
        text_->MakeLower();
    }
    const char* Get() const { return text_->GetText(); }
    int GetLength() const { return text_->GetLength(); }

private:
    static constexpr int kShort = 1024;
    StaticString<kShort> shortText_;
    std::optional<DynamicString> longText_;
    String* text_;
};

// String::FindAll into any list of matches.
template <typename Matches>
void FindMatches(const String& text, const char* pattern, Matches& out, int startByte,
                 bool ignoreCase, bool wholeWord, int maxCount)
{
    LeadBytes lead;
    if (!ignoreCase) {
        SearchAll(lead, text.GetText(), text.GetLength(), startByte, pattern, wholeWord, maxCount,
                  out);
        return;
    }
    // Lower-casing keeps every byte offset, so the offsets found in the
    // lowered copy are those of the own text.
    const BufferString patternText(pattern);
    LoweredCopy loweredPattern(patternText);
    LoweredCopy loweredText(text);
    SearchAll(lead, loweredText.Get(), loweredText.GetLength(), startByte, loweredPattern.Get(),
              wholeWord, maxCount, out);
}

bool InSet(const LeadBytes& lead, const char* set, uint16_t value)
{
    for (const char* s = set; *s; s += lead.CharBytes(s)) {
        if (lead.CharValue(s) == value)
            return true;
    }
    return false;
}

// The position of the first character at or after startChar that matches.
template <typename Matches>
bool FindFirstChar(const char* text, int startChar, int& outChar, Matches matches)
{
    LeadBytes lead;
    const char* p = text;
    int position = 0;
    for (; position < startChar && *p; ++position)
        p += lead.CharBytes(p);
    for (; *p; p += lead.CharBytes(p), ++position) {
        if (matches(lead, lead.CharValue(p))) {
            outChar = position;
            return true;
        }
    }
    return false;
}

struct XmlEntity {
    const char* text;
    int length;
    char character;
};

constexpr XmlEntity kXmlEntities[] = {
    {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

const XmlEntity* EntityFor(char c, bool escapeApostrophe)
{
    for (const XmlEntity& entity : kXmlEntities) {
        if (entity.character == c)
            return (c == '"' || (c == '\'' && !escapeApostrophe)) ? nullptr : &entity;
    }
    return nullptr;
}

// A result of size bytes (its NUL included) as an int; beyond the int32
// limit raises -17000 before anything changes.
int CheckedSize(int64_t size, const char* function, int line)
{
    if (size > INT32_MAX)
        ThrowError(nullptr, function, QE_OUT_OF_MEMORY, 0, "qestring", line, __TIME__);
    return int(size);
}

}  // namespace

void String::Mid(int startChar, int charCount, String& out) const
{
    const char* start = LeadBytes().Advance(GetText(), startChar);
    if (!*start)
        out.Clear();
    else
        out.AssignChars(start, charCount);
}

bool String::Find(const char* pattern, int& outChar, int startChar) const
{
    LeadBytes lead;
    const char* text = GetText();
    MatchBuffer matches;
    SearchAll(lead, text, GetLength(), lead.BytesOfChars(text, startChar < 0 ? 0 : startChar),
              pattern, false, 1, matches);
    if (matches.size() == 0)
        return false;
    outChar = lead.CharsInBytes(text, matches[0]);
    return true;
}

void String::FindAll(const char* pattern, MatchList& out, int startByte, bool ignoreCase,
                     bool wholeWord, int maxCount) const
{
    FindMatches(*this, pattern, out, startByte, ignoreCase, wholeWord, maxCount);
}

bool String::IsWholeWordAt(const char* text, const char* match, int patternChars) const
{
    LeadBytes lead;
    if (!text)
        text = GetText();
    return IsWholeWord(lead, lead.Previous(text, match), match, patternChars);
}

bool String::IsWordChar(uint16_t value)
{
    return MultiByte::IsWordChar(value);
}

bool String::FindChar(uint16_t ch, int startChar, int& outChar) const
{
    return FindFirstChar(GetText(), startChar, outChar,
                         [ch](const LeadBytes&, uint16_t value) { return value == ch; });
}

bool String::FindLastChar(uint16_t ch, int& outChar, int lastChar) const
{
    LeadBytes lead;
    bool found = false;
    int position = 0;
    for (const char* p = GetText(); *p && (lastChar < 0 || position <= lastChar);
         p += lead.CharBytes(p), ++position) {
        if (lead.CharValue(p) == ch) {
            outChar = position;
            found = true;
        }
    }
    return found;
}

bool String::FindAnyOf(const char* set) const
{
    int ignored = 0;
    return FindAnyOfFrom(set, 0, ignored);
}

bool String::FindAnyOfFrom(const char* set, int startChar, int& outChar) const
{
    return FindFirstChar(GetText(), startChar, outChar, [set](const LeadBytes& lead, uint16_t value) {
        return InSet(lead, set, value);
    });
}

int String::ReplaceAll(const char* find, const char* replacement, bool ignoreCase, bool wholeWord)
{
    if (!find)
        find = "";
    if (!replacement)
        replacement = "";
    MatchBuffer matches;
    FindMatches(*this, find, matches, 0, ignoreCase, wholeWord, -1);
    const int n = matches.size();
    const int f = int(std::strlen(find));
    const int r = int(std::strlen(replacement));
    const int old = GetLengthWithNul();
    const int size =
        CheckedSize(int64_t(old) + int64_t(n) * (r - f), "String::ReplaceAll", __LINE__);
    // The buffer grows once, before any byte moves.
    const int usable = size > old ? SetBufferSize(size, true, false) : size;
    char* buffer = GetWritableBuffer();

    if (size < old) {
        // Shrinking: forward, each byte moved once.
        char* write = buffer;
        const char* read = buffer;
        for (int i = 0; i < n; ++i) {
            const int match = matches[i];
            int gap = int(buffer + match - read);
            std::memmove(write, read, gap);
            write += gap;
            std::memcpy(write, replacement, r);
            write += r;
            read = buffer + match + f;
        }
        std::memmove(write, read, size_t(buffer + old - read));
        cachedLength_ = size;
        return n;
    }

    // Growing or equal: backward from the end. A kind that cannot grow keeps
    // the start of the result, cut between characters.
    const int limit = (usable < size ? usable : size) - 1;
    int sourceEnd = old - 1;
    int targetEnd = size - 1;
    for (int i = n - 1; i >= 0; --i) {
        const int match = matches[i];
        const int tail = sourceEnd - (match + f);
        targetEnd -= tail;
        MoveBounded(buffer, targetEnd, buffer + match + f, tail, limit);
        targetEnd -= r;
        MoveBounded(buffer, targetEnd, replacement, r, limit);
        sourceEnd = match;
    }
    const int kept = usable < size ? LeadBytes().WholeBytesWithin(buffer, limit) : limit;
    buffer[kept] = '\0';
    cachedLength_ = kept + 1;
    return n;
}

bool String::ReplaceFirst(const char* find, const char* replacement)
{
    LeadBytes lead;
    MatchBuffer matches;
    SearchAll(lead, GetText(), GetLength(), 0, find, false, 1, matches);
    if (matches.size() == 0)
        return false;
    ReplaceBytes(matches[0], int(std::strlen(find)), replacement);
    return true;
}

bool String::ReplaceFirst(const String& find, const String& replacement)
{
    return ReplaceFirst(find.GetText(), replacement.GetText());
}

void String::ReplaceRange(int startChar, int charCount, const char* text)
{
    LeadBytes lead;
    const char* own = GetText();
    int offset = lead.BytesOfChars(own, startChar);
    int count = lead.BytesOfChars(own + offset, charCount);
    ReplaceBytes(offset, count, text);
}

void String::ReplaceRange(int startChar, int charCount, const String& text)
{
    ReplaceRange(startChar, charCount, text.GetText());
}

void String::ReplaceBytes(int byteOffset, int byteCount, const char* text)
{
    if (!text)
        text = "";
    const int old = GetLengthWithNul();
    // A range reaching outside the text is held to it.
    const int o = byteOffset < 0 ? 0 : byteOffset > old - 1 ? old - 1 : byteOffset;
    const int k = byteCount < 0 ? 0 : byteCount > old - 1 - o ? old - 1 - o : byteCount;
    const int t = int(std::strlen(text));
    const int size = CheckedSize(int64_t(old) - k + t, "String::ReplaceBytes", __LINE__);
    const int usable = size > old ? SetBufferSize(size, true, false) : size;
    char* buffer = GetWritableBuffer();
    if (size < old) {
        std::memmove(buffer + o, text, t);
        std::memmove(buffer + o + t, buffer + o + k, size_t(old - (o + k)));
        cachedLength_ = size;
        return;
    }
    const int limit = (usable < size ? usable : size) - 1;
    MoveBounded(buffer, o + t, buffer + o + k, old - 1 - (o + k), limit);
    MoveBounded(buffer, o, text, t, limit);
    const int kept = usable < size ? LeadBytes().WholeBytesWithin(buffer, limit) : limit;
    buffer[kept] = '\0';
    cachedLength_ = kept + 1;
}

void String::Insert(const char* text, int charPos)
{
    if (!text)
        return;
    // In 64 bits, as Append: a DynamicString raises -17000, the other kinds cut.
    const int64_t need = int64_t(GetLength()) + 1 + int64_t(std::strlen(text));
    const int usable = SetBufferSize(need > INT32_MAX ? INT32_MAX : int32_t(need), true, false);
    char* buffer = GetWritableBuffer();
    char* at = LeadBytes().Advance(buffer, charPos);
    PrependWholeCharactersBounded(at, text, usable - int(at - buffer));
}

void String::Insert(const String& text, int charPos)
{
    Insert(text.GetText(), charPos);
}

void String::Remove(int charPos, int charCount)
{
    DeleteChars(GetWritableBuffer(), charPos, charCount);
}

void String::MakeLower()
{
    LeadBytes lead;
    const int32_t length = GetLength();
    const bool fourAtOnce = length >= kFourAtOnceFrom && lead.AsciiBytesAreSingle();
    char* const buffer = GetWritableBuffer();
    char* const end = buffer + length;
    char* p = buffer;
    while (p < end) {
        if (fourAtOnce) {
            // Four single-byte characters below 0x80 at once.
            uint32_t four;
            while (end - p >= 4 && !((four = LoadFour(p)) & kHighBits)) {
                four = LowerAsciiFour(four);
                std::memcpy(p, &four, sizeof four);
                p += 4;
            }
            if (p == end)
                break;
        }
        const auto c = static_cast<unsigned char>(*p);
        const bool doubleByte = lead.IsLead(c) && p[1];
        if (!doubleByte && c < 0x80) {
            // Below 0x80 the run time lowers 'A' to 'Z' and nothing else:
            // done here, without calling it.
            *p = char(c + (unsigned(c - 'A') < 26u ? 'a' - 'A' : 0));
            ++p;
            continue;
        }
        // The run time's conversion for its code page, taken only when the
        // result has the same width: byte offsets must stay as they are.
        const unsigned int value = doubleByte ? c << 8 | static_cast<unsigned char>(p[1]) : c;
        const unsigned int lower = _mbctolower(value);
        if (lower != value) {
            if (!doubleByte && lower <= 0xFF && !lead.IsLead(static_cast<unsigned char>(lower))) {
                *p = char(lower);
            } else if (doubleByte && lower > 0xFF && lower <= 0xFFFF && (lower & 0xFF) &&
                       lead.IsLead(static_cast<unsigned char>(lower >> 8))) {
                p[0] = char(lower >> 8);
                p[1] = char(lower & 0xFF);
            }
        }
        p += doubleByte ? 2 : 1;
    }
    // Every character kept its width.
    cachedLength_ = length + 1;
}

uint16_t String::GetFirstChar() const
{
    return LeadBytes().CharValue(GetText());
}

uint16_t String::GetLastChar() const
{
    const char* last = GetLastCharPointer();
    return last ? LeadBytes().CharValue(last) : 0;
}

bool String::IsQuoted() const
{
    const char* text = GetText();
    if (text[0] != '"')
        return false;
    const char* last = GetLastCharPointer();
    return last != text && *last == '"' && LeadBytes().CharBytes(last) == 1;
}

bool String::Unquote()
{
    if (!IsQuoted())
        return false;
    int last = int(GetLastCharPointer() - GetText());
    char* buffer = GetWritableBuffer();
    buffer[last] = '\0';
    DeleteBytes(buffer, 0, 1);
    cachedLength_ = last;
    return true;
}

void String::ToCrLfLineEnds()
{
    int count = 0;
    for (const char* p = GetText(); *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n')
            ++p;
        else if (*p == '\n')
            ++count;
    }
    if (count == 0)
        return;
    const int length = GetLength();
    const int need = CheckedSize(int64_t(length) + 1 + count, "String::ToCrLfLineEnds", __LINE__);
    if (SetBufferSize(need, true, false) < need) {
        ReplaceAll("\r\n", "\n", false, false);
        ReplaceAll("\n", "\r\n", false, false);
        return;
    }
    char* buffer = GetWritableBuffer();
    std::memmove(buffer + count, buffer, length + 1);
    const char* read = buffer + count;
    char* write = buffer;
    while (*read) {
        if (read[0] == '\r' && read[1] == '\n') {
            *write++ = *read++;
        } else if (*read == '\n') {
            *write++ = '\r';
        }
        *write++ = *read++;
    }
    *write = '\0';
    InvalidateLength();
}

void String::ToLfLineEnds()
{
    char* write = GetWritableBuffer();
    for (const char* read = write; *read; ++read) {
        if (!(read[0] == '\r' && read[1] == '\n'))
            *write++ = *read;
    }
    *write = '\0';
    InvalidateLength();
}

bool String::EscapeXml(bool escapeApostrophe)
{
    if (!FindAnyOf(escapeApostrophe ? "<>&'" : "<>&"))
        return false;
    LeadBytes lead;
    const char* text = GetText();
    auto entityAt = [&](const char* p) {
        return lead.CharBytes(p) == 1 ? EntityFor(*p, escapeApostrophe) : nullptr;
    };
    int64_t size = 1;
    for (const char* p = text; *p; p += lead.CharBytes(p)) {
        const XmlEntity* entity = entityAt(p);
        size += entity ? entity->length : lead.CharBytes(p);
    }
    DynamicString escaped;
    escaped.SetBufferSize(CheckedSize(size, "String::EscapeXml", __LINE__), false, true);
    char* write = escaped.GetWritableBuffer();
    for (const char* p = text; *p; p += lead.CharBytes(p)) {
        const XmlEntity* entity = entityAt(p);
        const char* bytes = entity ? entity->text : p;
        int length = entity ? entity->length : lead.CharBytes(p);
        std::memcpy(write, bytes, length);
        write += length;
    }
    *write = '\0';
    escaped.InvalidateLength();
    Assign(escaped);
    return true;
}

void String::UnescapeXml()
{
    int ignored = 0;
    if (!FindChar('&', 0, ignored))
        return;
    LeadBytes lead;
    char* write = GetWritableBuffer();
    const char* read = write;
    while (*read) {
        if (*read == '&') {
            const XmlEntity* hit = nullptr;
            for (const XmlEntity& entity : kXmlEntities) {
                if (std::strncmp(read, entity.text, entity.length) == 0) {
                    hit = &entity;
                    break;
                }
            }
            *write++ = hit ? hit->character : '&';
            read += hit ? hit->length : 1;
            continue;
        }
        for (int width = lead.CharBytes(read); width > 0; --width)
            *write++ = *read++;
    }
    *write = '\0';
    InvalidateLength();
}

int String::Compare(const String& other, bool ignoreCase) const
{
    return Compare(other.GetText(), ignoreCase, -1, 0);
}
