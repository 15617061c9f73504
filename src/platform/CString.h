// CString: the class library's text type. Multibyte text of the system's ANSI
// code page, NUL-terminated, owned by the object. Lengths and offsets are in
// bytes; searches, trims and case changes step by character, so a byte of a
// double-byte character never matches on its own.
// Every allocation failure throws CMemoryException; *this is then unchanged.
#pragma once

#include "MemoryException.h"

#include <cstdarg>

class CString {
public:
    constexpr CString() noexcept {}  // constant-initialised: safe in any static object
    CString(const char* text);             // null reads as empty
    CString(const char* text, int length); // the first length bytes
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    int GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    void Empty();
    const char* GetString() const { return m_data ? m_data : ""; }
    operator const char*() const { return GetString(); }
    char GetAt(int index) const { return GetString()[index]; }
    char operator[](int index) const { return GetAt(index); }

    // Plain byte comparison; CompareNoCase folds the ASCII letters only.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    // Byte offset of the first match at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;

    // Replaces every non-overlapping occurrence, left to right; returns the count.
    // "a.exe a.exe" with ("a.exe", "C:\a.exe") => "C:\a.exe C:\a.exe", 2
    int Replace(const char* oldText, const char* newText);

    CString Left(int count) const;
    CString Mid(int start) const;
    CString Mid(int start, int count) const;
    CString Right(int count) const;

    // The ASCII letters only, as under the "C" locale: "caf\xE9 ab" => "CAF\xE9 AB".
    CString& MakeUpper();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();

    // printf-style formatting through the C run time's formatter.
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);

    // A writable buffer of at least minLength + 1 bytes holding the text;
    // ReleaseBuffer(-1) takes the length from the terminator.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    void Reserve(int capacity);  // capacity excludes the terminator
    void Assign(const char* text, int length);
    void Append(const char* text, int length);

    char* m_data = nullptr;
    int m_length = 0;
    int m_capacity = 0;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
