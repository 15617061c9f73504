// String: the foundation library's text, NUL-terminated multibyte text in the
// run time's current multibyte code page plus a cached length. Three kinds
// differ only in where the bytes live:
//   StaticString<N>  in the object (N bytes of text at most; never allocates),
//   DynamicString    in a shared copy-on-write heap record (copying shares it),
//   BufferString     in a caller's buffer (never freed, moved or grown).
// Every operation is written against String and reaches the bytes through its
// storage operations, so each works on every kind; a kind that cannot grow
// receives its result cut at its capacity, between characters, silently.
//
// Positions: "charPos" counts characters from 0, "byte offsets" count bytes;
// counts below 0 mean "to the end" where said.
//
//   StaticString<64> s("C:\\Temp\\x");
//   s.ReplaceAll("\\", "/", false, false);      // "C:/Temp/x", returns 2
//   DynamicString d(s), e(d);                   // d and e share one record
//   e.Append("!");                              // e gets a private copy
//
// Failure contract: growth that cannot be allocated raises QEException -17000
// (the string keeps its text); the conversions raise -17501 when the system
// converts nothing (the string keeps its text). Cutting to a capacity, a
// missing pattern and a missing placeholder are not errors.
// A const char* argument must not point into the string's own buffer, nor a
// String argument be the string itself, unless the operation says so.
#pragma once

#include "CopyOnWrite.h"
#include "WinSys.h"

#include <oleauto.h>

#include <cstdint>
#include <cstring>
#include <vector>

class BstrText;

class String {
public:
    using MatchList = std::vector<int32_t>;

    virtual ~String();
    String(const String&) = delete;
    String& operator=(const String&) = delete;

    // --- Storage (the first operations are virtual) ---

    // Writable pointer to the character at charPos; marks the length unknown
    // and makes a shared buffer private.
    virtual char* GetPointerToChar(int charPos);
    // After writing through a pointer obtained earlier.
    virtual void InvalidateLength();
    virtual void Append(const BstrText& text);  // nothing when it holds no or an empty BSTR
    virtual void Append(BSTR text);             // nothing for null
    // Appends another string; the string itself may be appended.
    virtual void Append(const String& text);
    virtual void Append(const char* text);
    virtual void Assign(const BstrText& text);  // no or an empty BSTR clears
    // UTF-16 text in the run time's code page; null or "" clears. Raises -17501.
    virtual void Assign(const wchar_t* text);
    virtual void Assign(const String& text);
    virtual void Assign(const char* text);      // null clears
    // The first charCount characters of text (all when negative).
    virtual void AssignChars(const char* text, int charCount);
    // The whole characters within the first byteCount bytes of text.
    virtual void AssignBytes(const char* text, int byteCount);
    virtual void Clear();
    virtual const char* GetText() const = 0;
    virtual char* GetWritableBuffer() = 0;
    // StaticString<N>: N; DynamicString: the record's capacity; BufferString:
    // the initial text's length + 1.
    virtual int32_t GetCapacity() const = 0;
    virtual CopyOnWriteMemory* GetCopyOnWriteMemory() const;
    // Room for size bytes with the NUL; returns the bytes that may be written.
    // Only a DynamicString grows: callers compare the result with size.
    virtual int32_t SetBufferSize(int32_t size, bool preserveContents, bool exact) = 0;
    // Called when a numbered placeholder is missing: reports a warning and
    // appends " COULD NOT FIND <placeholder>TO REPLACE WITH <replacement> ".
    virtual void HandleMissingFormatArgument(const String& placeholder,
                                             const String& replacement);

    int32_t GetLength() const;         // bytes without the NUL
    int32_t GetLengthWithNul() const;
    int32_t GetCharCount() const;
    bool IsEmpty() const { return GetText()[0] == '\0'; }
    uint16_t GetCharAt(int charPos) const;  // 0 at or past the end
    int32_t CharIndexFromByteOffset(int byteOffset) const;
    int32_t ByteOffsetFromCharIndex(int charPos) const;

    // --- Search and replacement ---

    // "abcdef".Mid(2, -1) => "cdef"; Mid(10, 3) => "". out must not be *this.
    void Mid(int startChar, int charCount, String& out) const;
    bool Find(const char* pattern, int& outChar, int startChar = 0) const;
    // Appends the byte offsets of the matches, ascending and never
    // overlapping; maxCount < 0: no limit. ignoreCase compares lower-cased
    // copies; wholeWord skips a match next to a word character.
    void FindAll(const char* pattern, MatchList& out, int startByte, bool ignoreCase,
                 bool wholeWord, int maxCount) const;
    // Whether the match of patternChars characters at match (inside text, or
    // the own text when text is null) has no word character on either side.
    bool IsWholeWordAt(const char* text, const char* match, int patternChars) const;
    static bool IsWordChar(uint16_t value);
    bool FindChar(uint16_t ch, int startChar, int& outChar) const;
    // Last ch at or before character lastChar (-1: the whole text).
    bool FindLastChar(uint16_t ch, int& outChar, int lastChar = -1) const;
    bool FindAnyOf(const char* set) const;
    bool FindAnyOfFrom(const char* set, int startChar, int& outChar) const;
    // Replaces every match (found once, before any replacement); returns
    // their number. The buffer is made private even when nothing matches.
    //   "<Temp>\x <TEMP>y".ReplaceAll("<Temp>", "C:\\T", true, true)
    //     => "C:\T\x <TEMP>y", 1
    int ReplaceAll(const char* find, const char* replacement, bool ignoreCase, bool wholeWord);
    bool ReplaceFirst(const char* find, const char* replacement);
    bool ReplaceFirst(const String& find, const String& replacement);
    void ReplaceRange(int startChar, int charCount, const char* text);
    void ReplaceRange(int startChar, int charCount, const String& text);
    void ReplaceBytes(int byteOffset, int byteCount, const char* text);
    // Inserts before character charPos; a kind that cannot grow keeps the
    // start of the result.
    void Insert(const char* text, int charPos);
    void Insert(const String& text, int charPos);
    void Remove(int charPos, int charCount);
    // Lower-cases each character by the run time's conversion for its code
    // page (code page 932: full-width "\x82\x60" => "\x82\x81"); a
    // character keeps its width, so every byte offset stays as it is.
    void MakeLower();
    uint16_t GetFirstChar() const;
    uint16_t GetLastChar() const;
    bool IsQuoted() const;  // two characters at least, '"' first and last
    bool Unquote();
    // "a\nb\r\nc\r" => "a\r\nb\r\nc\r"; ToLfLineEnds turns it back.
    void ToCrLfLineEnds();
    void ToLfLineEnds();
    // '<', '>', '&' (and the apostrophe on request) become entities; the
    // double quote never does. Returns false, text untouched, when none occurs.
    bool EscapeXml(bool escapeApostrophe);
    // The five entities become their characters in one pass:
    // "&amp;lt;" => "&lt;"; an unknown '&' stays.
    void UnescapeXml();
    int Compare(const String& other, bool ignoreCase) const;
    bool operator<(const String& other) const { return Compare(other, false) < 0; }

    // --- Characters ---

    // The character at charPos of text (the own text when text is null).
    uint16_t GetCharInText(int charPos, const char* text = nullptr) const;
    const char* GetLastCharPointer() const;  // null for the empty text
    // charPos must name an existing character.
    void SetCharAt(int charPos, uint16_t value);
    void InsertChar(uint16_t value, int charPos);
    void AppendChar(uint16_t value);
    void AppendText(const char* text);
    void Trim();
    // Whether a character that is not white space follows the count of
    // white-space characters at the start.
    bool CountLeadingWhiteSpace(int& count) const;
    // Compares the text from character startChar (over charCount characters
    // when >= 0) with other. ignoreCase folds single-byte ASCII letters only.
    // The raw difference is returned; 0 when other is the own text pointer.
    int Compare(const char* other, bool ignoreCase, int charCount = -1, int startChar = 0) const;

    // --- Formatting ---

    // printf-style, into the current capacity (never grows; a StaticString<N>
    // receives N - 1 characters at most), through the shared "C" locale.
    void Format(const char* format, ...);
    // Replaces the first "%<argumentNumber>" ("%1" also matches the start of
    // "%10"); a missing one is handled by HandleMissingFormatArgument.
    void ReplaceArgument(int value, int argumentNumber);
    void ReplaceArgument(const char* text, int argumentNumber);
    void ReplaceArgument(const String& text, int argumentNumber);

    // --- Conversions ---

    // A new BSTR of the text; the caller frees it with SysFreeString.
    // Raises -17501 (no conversion) or -17000 (no BSTR).
    BSTR AllocSysString() const;
    // UTF-8 input (byteCount < 0: NUL-terminated); null or 0 bytes clear.
    void AssignFromUtf8(const char* bytes, int byteCount);
    // The text in UTF-8 in buffer (512 bytes, or null) or, when longer, in a
    // new block to free with FreeConvertedText; null when nothing converts.
    char* ConvertToUtf8(char* buffer) const;

    // --- Numbers (NumberParsing.cpp, NumberFormatting.cpp) ---

    // Reading in the "C" locale. charsUsed counts the characters from
    // character 0 to the end of what was read (white space, a prefix "0b",
    // "0c", "0x" and ToInt's skipped characters included), also on failure;
    // out is 0 on failure. Integer overflow is clamped, not a failure.
    //   "1,5" => 1.5, 3   "0x1F" => 31, 4   "-0" => +0   "1e400" fails (errno ERANGE)
    //   ToInt64 "  0b101" => 5, 7   ToUInt "-1" => 4294967295   ToInt(.25, from 1) => 25, 3
    // ToDouble raises only what the decimal-point localizer's creation raises.
    bool ToDouble(double& out, int& charsUsed) const;
    bool ToDouble(double& out) const;
    bool ToInt(int& out, int startChar, int& charsUsed) const;
    bool ToInt(int& out, int startChar = 0) const;
    bool ToInt64(int64_t& out, int& charsUsed) const;
    bool ToInt64(int64_t& out) const;
    bool ToUInt64(uint64_t& out, int& charsUsed) const;
    bool ToUInt64(uint64_t& out) const;
    bool ToUInt(unsigned int& out, int& charsUsed) const;
    bool ToUInt(unsigned int& out) const;

    // Appends value (VT_R8, VT_I8 or VT_UI8) written under format, one
    // numeric conversion with optional literal text, with the decimal point
    // of decimalPointKind (DecimalPointLocalizer) in place of the number's
    // '.'. Beyond printf: 'b' binary, "0c" before octal, "%#x" of 0 => "0x0",
    // '$' drops trailing zeros, special doubles are "NAN", "IND", "INF", "-INF".
    //   (0.1, 4, "%.16g") => "0,1"   (5, "%#12.8b") => "  0b00000101"
    // Raises -17308 for another type, -17300 for a kind outside 1 to 4; the
    // string is then unchanged.
    void QuorvalisConvertFromFormattedNumber(const VARIANT& value, int decimalPointKind,
                                             const char* format);
    void Append(double value, int decimalPointKind, const char* format);
    // A double with "%.13g"; 64-bit integers with "%d"/"%u" and kind 1.
    // Raises -17308 ("String::Append") for another type.
    void Append(const VARIANT& value, int decimalPointKind);
    void Append(int64_t value);
    void Append(uint64_t value);
    void Append(int value);
    void Append(unsigned int value);
    // The '$' trimming of the number between characters start and last (-1:
    // the end): trailing zeros after the last '.' go, and the '.' too when
    // removePoint; inside a field of width characters they become blanks.
    void StripTrailingZeros(int start, int last, int width, bool removePoint);

protected:
    String() = default;
    constexpr explicit String(int32_t knownLength) : cachedLength_(knownLength) {}

    // Copies length bytes of src cut to the capacity between characters.
    void AssignCut(const char* src, int32_t length);
    static int32_t CachedLengthOf(const String& text) { return text.cachedLength_; }

    mutable int32_t cachedLength_ = -1;

private:
    void AppendFrom(const String* sourceString, const char* sourceText, int32_t length);
};

// Frees a block returned by String::ConvertToUtf8 (nothing for null).
void FreeConvertedText(void* block);

// The UTF-8 form of a string, held: in its own 512 bytes or a freed block.
class Utf8Text {
public:
    explicit Utf8Text(const String& text) : text_(text.ConvertToUtf8(buffer_)) {}
    ~Utf8Text()
    {
        if (text_ != buffer_)
            FreeConvertedText(text_);
    }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
    const char* Get() const { return text_; }  // null when nothing converted

private:
    char buffer_[512];
    char* text_;
};

template <int N>
class StaticString : public String {
public:
    StaticString() { buffer_[0] = '\0'; }
    StaticString(const char* text)
    {
        buffer_[0] = '\0';
        String::Assign(text);
    }
    StaticString(const String& text)
    {
        buffer_[0] = '\0';
        Assign(text);
    }
    StaticString(const StaticString& text) : String()
    {
        buffer_[0] = '\0';
        Assign(text);
    }
    StaticString& operator=(const StaticString& text)
    {
        Assign(text);
        return *this;
    }
    StaticString& operator=(const char* text)
    {
        String::Assign(text);
        return *this;
    }
    virtual StaticString& operator=(const String& text)
    {
        Assign(text);
        return *this;
    }

    using String::Assign;
    const char* GetText() const override { return buffer_; }
    char* GetWritableBuffer() override
    {
        cachedLength_ = -1;
        return buffer_;
    }
    int32_t GetCapacity() const override { return N; }
    int32_t SetBufferSize(int32_t, bool, bool) override { return N + 1; }

private:
    char buffer_[N + 1];
};

extern template class StaticString<64>;
extern template class StaticString<256>;
extern template class StaticString<260>;
extern template class StaticString<1024>;

class DynamicString : public String {
public:
    DynamicString();
    // copy false adopts text without copying: it must outlive the string,
    // and constant text may only be adopted by a string never written.
    DynamicString(const char* text, bool copy = true);
    DynamicString(const DynamicString& other);  // shares the record
    DynamicString(const String& other);         // shares a DynamicString's record
    ~DynamicString() override;
    DynamicString& operator=(const DynamicString& other);
    DynamicString& operator=(const String& other);
    DynamicString& operator=(const char* text);

    using String::Assign;
    // Shares other's record when it has one; copies otherwise.
    void Assign(const String& other) override;
    void Clear() override;
    const char* GetText() const override { return record_->GetData(); }
    char* GetWritableBuffer() override;
    int32_t GetCapacity() const override { return record_->GetCapacity(); }
    CopyOnWriteMemory* GetCopyOnWriteMemory() const override { return record_; }
    int32_t SetBufferSize(int32_t size, bool preserveContents, bool exact) override;

    virtual void ShareBuffer(const String& source);
    virtual int32_t Reserve(int32_t size);

private:
    CopyOnWriteMemory* record_;
};

class BufferString : public String {
public:
    explicit BufferString(char* buffer) : buffer_(buffer), constantText_(false) {}
    explicit constexpr BufferString(const char* text)
        : buffer_(const_cast<char*>(text)), constantText_(true)
    {
    }
    ~BufferString() override;
    // Assignments copy text into the buffer (cut to its capacity).
    BufferString& operator=(const BufferString& text)
    {
        Assign(text);
        return *this;
    }
    virtual BufferString& operator=(const String& text)
    {
        Assign(text);
        return *this;
    }

    using String::Assign;
    const char* GetText() const override { return buffer_; }
    char* GetWritableBuffer() override
    {
        cachedLength_ = -1;
        return buffer_;
    }
    // Fixed at the text's strlen + 1 when first asked.
    int32_t GetCapacity() const override;
    int32_t SetBufferSize(int32_t, bool, bool) override { return GetCapacity(); }
    bool IsOverConstantText() const { return constantText_; }

private:
    friend const BufferString& GetEmptyBufferString();
    // Over constant text of a known length: nothing is left for a reader to
    // fill in.
    constexpr BufferString(const char* text, int32_t length)
        : String(length + 1), buffer_(const_cast<char*>(text)), capacity_(length + 1),
          constantText_(true)
    {
    }

    char* buffer_;
    mutable int32_t capacity_ = -1;
    bool constantText_;
};

// The library's empty String argument and default; only read, also by its
// first reader, so threads may share it.
const BufferString& GetEmptyBufferString();
