/*
 * Reads the runner's argument text in two ways. GetField finds '|' delimiters from the start of
 * the text and ignores the position. GetNextInteger and GetNextToken each skip white space from
 * m_position and leave m_position just past what they consumed, so values must be read in their
 * command-line order. GetFirstToken is GetNextToken with a byte-length cut.
 */
#include "CommandLineTokenizer.h"

#include "MbcsText.h"

#include <climits>

CString CommandLineTokenizer::GetField(int n) const
{
    if (n < 0)
        return CString();
    // Finds the first '|'; each loop pass moves to the next one, so after n passes open is the
    // (n+1)-th bar. For "a|x|y|" and n=1: open goes 1, then 3; close is 5, giving "y".
    int open = m_text.Find('|', 0);
    for (int i = 0; i < n && open >= 0; ++i)
        open = m_text.Find('|', open + 1);
    if (open < 0)
        return CString();
    int close = m_text.Find('|', open + 1);
    if (close < 0)
        return CString();
    return m_text.Mid(open + 1, close - open - 1);
}

int CommandLineTokenizer::SkipSpace(int from) const
{
    return mbcs::SkipSpace(m_text.GetString(), m_text.GetLength(), from);
}

int CommandLineTokenizer::GetNextInteger(bool& found)
{
    found = false;
    int length = m_text.GetLength();
    if (m_position >= length)
        return 0;
    int pos = SkipSpace(m_position);
    if (pos >= length)
        return 0;

    const char* s = m_text.GetString();
    bool negative = false;
    // Only one leading '-' is a sign; a '+' is not a digit, so it ends the read with nothing found
    // and the position left on it.
    if (s[pos] == '-') {
        negative = true;
        ++pos;
    }
    int digitsStart = pos;
    long long value = 0;
    bool overflow = false;
    while (pos < length && s[pos] >= '0' && s[pos] <= '9') {
        // Accumulation stops once value passes INT_MAX, so the long long itself cannot overflow
        // however long the digit run is; the remaining digits are still consumed.
        if (!overflow) {
            value = value * 10 + (s[pos] - '0');
            if (value > INT_MAX)
                overflow = true;
        }
        ++pos;
    }
    m_position = pos;
    if (pos == digitsStart)
        return 0;
    found = true;
    // The clamp comes before the sign, so "-99999999999" yields -2147483647, never INT_MIN.
    int result = overflow ? INT_MAX : static_cast<int>(value);
    return negative ? -result : result;
}

CString CommandLineTokenizer::GetNextToken()
{
    int length = m_text.GetLength();
    if (m_position >= length)
        return CString();
    int start = SkipSpace(m_position);
    if (start >= length) {
        m_position = start;
        return CString();
    }
    // A quoted token ends only at the next '"', so blanks inside it are kept; the position moves
    // past the closing quote.
    if (m_text[start] == '"') {
        int close = m_text.Find('"', start + 1);
        if (close < 0) {
            m_position = length;
            return m_text.Mid(start + 1);
        }
        m_position = close + 1;
        return m_text.Mid(start + 1, close - start - 1);
    }
    // Only a space character ends an unquoted token; the position is left on that space for the
    // next call's SkipSpace.
    int blank = m_text.Find(' ', start);
    if (blank < 0) {
        m_position = length;
        return m_text.Mid(start);
    }
    m_position = blank;
    return m_text.Mid(start, blank - start);
}

CString CommandLineTokenizer::GetFirstToken()
{
    CString token = GetNextToken();
    int cut = mbcs::CutPoint(token.GetString(), token.GetLength(), 260);
    return cut < token.GetLength() ? token.Left(cut) : token;
}
