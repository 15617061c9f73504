// Reader over the runner's argument text:
//   [parent id] [reboot flag] |installation folder|temporary folder|installation directory|
// "1234 1 |C:\Inst|C:\Tmp|C:\Target|" => 1234, 1, fields "C:\Inst", "C:\Tmp", "C:\Target"
// Fields, white space and quotes are found by characters of the system's
// multibyte code page. No operation fails: missing parts read as 0 or empty.
#pragma once

#include "CString.h"

class CommandLineTokenizer {
public:
    explicit CommandLineTokenizer(CString text) : m_text(text) {}

    // Text strictly between the (n+1)-th and the (n+2)-th '|'; empty when either
    // is missing. Does not use or move the position.
    CString GetField(int n) const;

    // Optional white space, an optional '-', a run of decimal digits.
    // "12abc" => 12 (found), then 0 (not found, position stays before "abc").
    // A lone '-' is consumed and reads 0, not found. A run too large for 32 bits
    // reads 2147483647 (negated after a '-').
    int GetNextInteger(bool& found);

    // After white space: a double-quoted token without its quotes (to the end
    // when the closing quote is missing), or the text up to the next blank.
    CString GetNextToken();

    // GetNextToken cut to at most 260 bytes, never inside a double-byte character.
    CString GetFirstToken();

    int Position() const { return m_position; }

private:
    int SkipSpace(int from) const;

    CString m_text;
    int m_position = 0;
};
