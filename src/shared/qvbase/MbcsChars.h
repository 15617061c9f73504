// Characters of the run time's current multibyte code page: a character is one
// byte, or a lead byte and a trail byte. The primitives below convert between
// character positions and byte counts and never step past a terminator: a lead
// byte followed by the NUL counts as a one-byte character.
//
// The bounded copies and prepends work in a caller's buffer of size bytes (room
// for the NUL included), never allocate and test no pointer for null; a size of
// 0 or less stores nothing.
//
//   WholeCharacterByteCount("ab\x83\x5C", -1, 3) == 2   (code page 932: the
//                                                       double-byte character stays whole)
#pragma once

#include <cstdint>

// The run time's current lead-byte table (257 entries, indexed by byte + 1).
// The header's _mbctype macro reads the import slot wrongly, and _setmbcp
// may move the table, so it is asked for anew per operation.
extern "C" __declspec(dllimport) unsigned char* __cdecl __p__mbctype(void);

namespace MultiByte {

// The lead-byte table of the run time as it stands when the object is made.
// Take one per operation: the code page may change between operations.
class LeadBytes {
public:
    LeadBytes() : table_(__p__mbctype()) {}
    bool IsLead(unsigned char byte) const { return (table_[byte + 1u] & 0x04) != 0; }
    // Whether no byte below 0x80 is a lead byte (lead bytes begin at 0x81 in
    // the double-byte code pages): then text of such bytes may be read four
    // bytes at a time, each byte a character.
    bool AsciiBytesAreSingle() const;
    // Bytes of the character at p: 0 at the NUL, 2 for a lead byte followed
    // by a byte that is not the NUL, else 1.
    int CharBytes(const char* p) const
    {
        if (!*p)
            return 0;
        return IsLead(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    }
    // Value of the character at p: byte, or lead * 256 + trail; 0 at the end.
    uint16_t CharValue(const char* p) const;
    // p advanced by count characters, stopping at the NUL.
    const char* Advance(const char* p, int count) const;
    char* Advance(char* p, int count) const;
    // Bytes of the first count characters (all when count < 0).
    int BytesOfChars(const char* text, int count) const;
    // Characters that lie wholly in the first byteCount bytes (stopping at
    // the NUL): a lead byte whose trail byte lies beyond them is not counted.
    int CharsInBytes(const char* text, int byteCount) const;
    // Bytes of the whole characters within the first byteCount bytes, reading
    // none beyond them: a lead byte in the last place is left out.
    int WholeBytesWithin(const char* text, int byteCount) const;
    int CountChars(const char* text) const;
    // Start of the character before p, null when p is at text.
    const char* Previous(const char* text, const char* p) const;

private:
    const unsigned char* table_;
};

// White space: the ASCII white-space characters and, in double-byte code
// pages, the code page's own space characters (such as 0x81 0x40 in 932).
bool IsSpaceChar(uint16_t value);
// '_' or a letter or digit of the code page's classification.
bool IsWordChar(uint16_t value);
// Writes value as one or two bytes (lead byte first) and a NUL; returns the bytes.
int EncodeChar(uint16_t value, char out[3]);

}  // namespace MultiByte

// Characters in the bytes from begin up to end.
int CountCharacters(const char* begin, const char* end);
// Bytes of the longest start of text with at most maxChars characters and at
// most maxBytes bytes (no limit when negative) that does not end inside a
// double-byte character.
int WholeCharacterByteCount(const char* text, int maxChars, int maxBytes);
// min(byteCount, size - 1) bytes and a NUL; used (may be null) receives the
// bytes stored with the NUL (0 when size <= 0).
void CopyBytesBounded(char* dst, const char* src, int byteCount, int size, int* used);
// min(length of src, size - 1) bytes and a NUL.
void CopyStringBounded(char* dst, const char* src, int size);
// WholeCharacterByteCount(src, charCount, size - 1) bytes and a NUL; used as above.
void CopyCharactersBounded(char* dst, const char* src, int charCount, int size, int* used);
void CopyWholeCharactersBounded(char* dst, const char* src, int size, int* used);
// prefix in front of the text in dst, cut to size - 1 bytes; when the prefix
// alone does not fit, dst becomes its start and the old text is lost.
//   "abcdef", prefix "1234", size 8 => "1234abc"
void PrependBounded(char* dst, const char* prefix, int size);
// The same, cutting only between characters.
void PrependWholeCharactersBounded(char* dst, const char* prefix, int size);
// Removes byteCount bytes at byteOffset (both within the text).
void DeleteBytes(char* text, int byteOffset, int byteCount);
// Removes charCount characters (to the end when negative) at charPos.
void DeleteChars(char* text, int charPos, int charCount);
