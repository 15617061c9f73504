// Character operations of String: one character at a position, white space
// and comparison.
#include "qestring.h"

#include "MbcsChars.h"

using MultiByte::LeadBytes;

// Steps charPos characters into text, or into the own text when text is null, and returns the
// value of the character found there.
uint16_t String::GetCharInText(int charPos, const char* text) const
{
    LeadBytes lead;
    return lead.CharValue(lead.Advance(text ? text : GetText(), charPos));
}

const char* String::GetLastCharPointer() const
{
    const char* text = GetText();
    // Previous steps back from the terminating NUL to the start of the final character, so a
    // double-byte last character is returned whole.
    return LeadBytes().Previous(text, text + GetLength());
}

void String::SetCharAt(int charPos, uint16_t value)
{
    LeadBytes lead;
    char* buffer = GetWritableBuffer();
    char* target = lead.Advance(buffer, charPos);
    const int width = lead.CharBytes(target);
    if (width == 0)
        return;  // past the end: there is no character to replace
    char bytes[3];
    // EncodeChar returns the byte width of the encoding. AppendChar and InsertChar pass bytes on
    // as a C string, so the encoding ends with a NUL within these three bytes.
    const int newWidth = MultiByte::EncodeChar(value, bytes);
    // An equal width is overwritten in place. Otherwise ReplaceBytes moves the rest of the text by
    // the difference in width.
    if (newWidth == width)
        std::memcpy(target, bytes, width);
    else
        ReplaceBytes(int(target - buffer), width, bytes);
}

void String::InsertChar(uint16_t value, int charPos)
{
    char bytes[3];
    MultiByte::EncodeChar(value, bytes);
    StaticString<64> text(bytes);
    Insert(text.GetText(), charPos);
}

void String::AppendChar(uint16_t value)
{
    char bytes[3];
    MultiByte::EncodeChar(value, bytes);
    Append(bytes);
}

void String::AppendText(const char* text)
{
    Append(text);
}

bool String::CountLeadingWhiteSpace(int& count) const
{
    LeadBytes lead;
    const char* p = GetText();
    count = 0;
    // count is in characters, not bytes. The result is true only when a character other than white
    // space follows, so it is false for empty or all-blank text.
    for (; *p && MultiByte::IsSpaceChar(lead.CharValue(p)); p += lead.CharBytes(p))
        ++count;
    return *p != '\0';
}

void String::Trim()
{
    char* buffer = GetWritableBuffer();
    if (!buffer)
        return;
    LeadBytes lead;
    int leading = 0;
    // In "  ab  ", leading is 2; the scan from 'a' marks the first blank after 'b' and cuts there,
    // then the two leading characters go, leaving "ab". All-blank text skips the scan and loses
    // every character.
    if (CountLeadingWhiteSpace(leading)) {
        char* trailing = nullptr;
        for (char* p = lead.Advance(buffer, leading); *p; p += lead.CharBytes(p)) {
            if (!MultiByte::IsSpaceChar(lead.CharValue(p)))
                trailing = nullptr;
            else if (!trailing)
                trailing = p;
        }
        if (trailing)
            *trailing = '\0';
    }
    DeleteChars(buffer, 0, leading);
    // Both the cut and the deletion changed the length, so the cached value is dropped.
    cachedLength_ = -1;
}

int String::Compare(const char* other, bool ignoreCase, int charCount, int startChar) const
{
    const char* own = GetText();
    if (other == own)
        return 0;
    if (!other)
        other = "";
    // Both texts step by character, so a trail byte is never folded: distinct
    // double-byte characters whose trail bytes differ only in case stay apart.
    LeadBytes lead;
    // startChar applies only to the own text; other is always compared from its first character.
    const char* a = startChar > 0 ? lead.Advance(own, startChar) : own;
    const char* b = other;
    // A negative charCount compares up to the end of the texts.
    for (int done = 0; charCount < 0 || done < charCount; ++done) {
        int x = lead.CharValue(a);
        int y = lead.CharValue(b);
        if (ignoreCase) {
            // Only 'A' to 'Z' are folded.
            if (x >= 'A' && x <= 'Z')
                x += 'a' - 'A';
            if (y >= 'A' && y <= 'Z')
                y += 'a' - 'A';
        }
        if (x != y)
            return x - y;
        // Both texts ended together, so they are equal.
        if (x == 0)
            break;
        a += lead.CharBytes(a);
        b += lead.CharBytes(b);
    }
    return 0;
}
