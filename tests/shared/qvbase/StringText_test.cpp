/*
 * Tests the text operations of the string kinds: replacing, inserting, searching, lower-casing,
 * quoting, line-end conversion and XML escaping. Table rows go through shared helpers;
 * CheckReplaceAll runs each ReplaceAll row on a DynamicString and on a StaticString<260>, so the
 * growing and fixed kinds must agree. Tests under the RunTimeCodePage932 fixture repeat checks
 * with two-byte characters to show that matches, case folding and cuts move by whole characters.
 * ExpectLowerAndSearchAsReadByCharacter compares MakeLower and FindAll against a reference that
 * walks the text with the run time's lead-byte test. Size-limit tests expect a raise with the text
 * left as it was.
 */
#include "HugeText.h"
#include "QEException.h"
#include "RunTimeCodePage.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mbctype.h>
#include <mbstring.h>
#include <string>
#include <vector>

using Mbcs932Text = RunTimeCodePage932;
using Cp932Text = RunTimeCodePage932;

namespace {

// One ReplaceAll case: its arguments in call order, then the text expected afterwards and the
// count ReplaceAll must return.
struct ReplaceRow {
    const char* text;
    const char* find;
    const char* replacement;
    bool ignoreCase;
    bool wholeWord;
    const char* result;
    int count;
};

// Every row on a DynamicString and on a StaticString<260>.
void CheckReplaceAll(const ReplaceRow& row)
{
    SCOPED_TRACE(testing::Message() << '"' << row.text << "\" find \"" << row.find << '"');
    DynamicString dynamic(row.text);
    StaticString<260> fixed(row.text);
    EXPECT_EQ(dynamic.ReplaceAll(row.find, row.replacement, row.ignoreCase, row.wholeWord),
              row.count);
    EXPECT_EQ(fixed.ReplaceAll(row.find, row.replacement, row.ignoreCase, row.wholeWord),
              row.count);
    EXPECT_STREQ(dynamic.GetText(), row.result);
    EXPECT_STREQ(fixed.GetText(), row.result);
    // Only the dynamic kind's length is checked against strlen; the fixed kind is checked through
    // its text.
    EXPECT_EQ(dynamic.GetLength(), int(std::strlen(row.result)));
}

}  // namespace

TEST(StringReplaceAll, WholeWordCaseInsensitiveMatchesAreFoundOnceAndNeverOverlap)
{
    // Matches are taken left to right without overlap, so "aaaa" gives two and "aaa" one; "ab_"
    // and "1ab" show that '_' and digits count as word characters, and an empty find string or
    // empty text replaces nothing.
    const ReplaceRow rows[] = {
        // The macro before a backslash is replaced; in upper case before a letter it is not.
        {"<Temp>\\a.exe <TEMP>b", "<Temp>", "C:\\T", true, true, "C:\\T\\a.exe <TEMP>b", 1},
        {"<Temp><TEMP>", "<Temp>", "X", true, true, "XX", 2},  // '>' and '<' are no word characters
        {"aaaa", "aa", "b", false, false, "bb", 2},
        {"aaa", "aa", "b", false, false, "ba", 1},
        {"x<<<", "<<", "#", false, true, "x<<<", 0},  // resumes after the rejected match
        {"ab cd ab", "ab", "X", false, true, "X cd X", 2},
        {"abc ab_ 1ab", "ab", "X", false, true, "abc ab_ 1ab", 0},
        {"a a", "a", "aa", false, false, "aa aa", 2},  // the replacement is not searched
        {"<Temp>\\x;<temp>", "<TEMP>", "", true, false, "\\x;", 2},
        {"long <Temp> text", "<Temp>", "T", true, true, "long T text", 1},
        {"nothing here", "<Temp>", "X", true, true, "nothing here", 0},
        {"abc", "", "X", false, false, "abc", 0},
        {"", "a", "X", false, false, "", 0},
    };
    for (const ReplaceRow& row : rows)
        CheckReplaceAll(row);
}

TEST_F(Mbcs932Text, ReplaceAllMatchesWholeCharactersOnly)
{
    // A byte equal to '\\' or '|' that belongs to a two-byte character is no match; only the
    // standalone byte is replaced.
    const ReplaceRow rows[] = {
        {"\x83\x5C\\", "\\", "/", false, false, "\x83\x5C/", 1},  // trail byte 0x5C is no '\'
        {"\x83\x7C|", "|", "!", false, false, "\x83\x7C!", 1},
        {"\x81\x40<TEMP>\x81\x40", "<temp>", "T", true, true, "\x81\x40T\x81\x40", 1},
        {"\x83\x41", "\x83\x61", "x", true, false, "\x83\x41", 0},  // trail bytes never fold
        {"\x83\x5C", "\x83", "x", false, false, "\x83\x5C", 0},      // half a character
    };
    for (const ReplaceRow& row : rows)
        CheckReplaceAll(row);
}

TEST(StringReplaceAll, AKindThatCannotGrowKeepsTheStartOfTheResult)
{
    // 50 'a' then 10 'b': doubling each 'b' wants 70 bytes, so only the first 64 are kept (seven
    // "bc" pairs), yet the count still reports all 10 matches.
    StaticString<64> fixed((std::string(50, 'a') + std::string(10, 'b')).c_str());
    EXPECT_EQ(fixed.ReplaceAll("b", "bc", false, false), 10);  // 70 bytes wanted
    EXPECT_EQ(std::string(fixed.GetText()), std::string(50, 'a') + "bcbcbcbcbcbcbc");
    EXPECT_EQ(fixed.GetLength(), 64);

    char buffer[16] = "a-b-c";
    BufferString view(buffer);
    // The view cannot grow past the five characters already in buffer, so "a--b--c" is cut to
    // "a--b-", while both matches are still counted.
    EXPECT_EQ(view.ReplaceAll("-", "--", false, false), 2);
    EXPECT_STREQ(buffer, "a--b-");
}

TEST_F(Mbcs932Text, ACutResultEndsOnAWholeCharacter)
{
    // 63 'a' plus 'b': the two-byte replacement would need one byte more than the room, and the
    // result drops the whole character instead of keeping its lead byte, leaving length 63.
    StaticString<64> fixed((std::string(63, 'a') + "b").c_str());
    EXPECT_EQ(fixed.ReplaceAll("b", "\x83\x5C", false, false), 1);
    EXPECT_EQ(std::string(fixed.GetText()), std::string(63, 'a'));
    EXPECT_EQ(fixed.GetLength(), 63);

    StaticString<64> bytes((std::string(63, 'a') + "b").c_str());
    // ReplaceBytes does the same: one byte at offset 63 replaced by the two-byte character leaves
    // only the 63 'a'.
    bytes.ReplaceBytes(63, 1, "\x83\x5C");
    EXPECT_EQ(std::string(bytes.GetText()), std::string(63, 'a'));

    struct Row {
        const char* text;
        int charPos;
        std::string result;
    };
    // With 63 of the room used, inserting at 62 fits the pair and pushes the last 'a' out; at 63
    // only one byte is free, so the pair is dropped, and in the third row 'b' fits but the pair
    // after it does not.
    const Row rows[] = {
        {"\x83\x5C", 62, std::string(62, 'a') + "\x83\x5C"},  // the tail is lost
        {"\x83\x5C", 63, std::string(63, 'a')},                // no room for the lead byte's pair
        {"b\x83\x5C", 62, std::string(62, 'a') + "b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" at " << row.charPos);
        StaticString<64> inserted(std::string(63, 'a').c_str());
        inserted.Insert(row.text, row.charPos);
        EXPECT_EQ(std::string(inserted.GetText()), row.result);
    }
}

TEST(StringReplaceAll, MakesASharedBufferPrivateEvenWithoutAMatch)
{
    DynamicString first("text");
    DynamicString second(first);
    // ReplaceAll gives second its own buffer even when nothing matched, so the copy no longer
    // shares memory with first and its text is unchanged.
    EXPECT_EQ(second.ReplaceAll("zz", "y", false, false), 0);
    EXPECT_NE(second.GetCopyOnWriteMemory(), first.GetCopyOnWriteMemory());
    EXPECT_STREQ(second.GetText(), "text");
}

TEST(StringReplaceAll, AResultBeyondTheSizeLimitRaisesOutOfMemoryAndKeepsTheText)
{
    // 1 Mi matches growing by 4095 bytes each: 2^32 + 1 bytes, which must
    // not wrap round to a one-byte result.
    DynamicString text(std::string(1 << 20, 'a').c_str());
    std::string replacement(4096, 'r');
    try {
        text.ReplaceAll("a", replacement.c_str(), false, false);
        ADD_FAILURE() << "no exception";
    } catch (const QEException& e) {
        // Code -17000 and the function name identify the size-limit raise; afterwards the text
        // must still hold its 1 Mi original bytes.
        EXPECT_EQ(e.GetErrorCode(), -17000);
        EXPECT_STREQ(e.GetFunction(), "String::ReplaceAll");
    }
    EXPECT_EQ(text.GetLength(), 1 << 20);
    EXPECT_EQ(text.GetText()[0], 'a');
}

// The exception operation raised; code 0 when it raised none.
int RaisedCode(void (*operation)(String&), String& text)
{
    try {
        operation(text);
    } catch (const QEException& e) {
        // Only QEException is caught; any other exception goes on up to the test.
        return e.GetErrorCode();
    }
    return 0;
}

TEST(StringText, ResultsBeyondTheSizeLimitRaiseOutOfMemoryAndKeepTheText)
{
    struct Row {
        const char* name;
        char fill;
        size_t length;
        void (*operation)(String&);
    };
    // 2^30 + 16 line ends need 2^31 + 33 bytes; 858,993,460 ampersands need
    // 2^32 + 5, which in 32 bits is a 5-byte block.
    const Row rows[] = {
        {"ToCrLfLineEnds", '\n', (size_t(1) << 30) + 16, [](String& s) { s.ToCrLfLineEnds(); }},
        {"EscapeXml", '&', 858993460, [](String& s) { s.EscapeXml(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // When HugeText gives no block, the row counts as a failure and the next row runs.
        HugeText huge(row.fill, row.length);
        if (!huge.Get()) {
            ADD_FAILURE() << "no address space for the text";
            continue;
        }
        // A kind that cannot grow: nothing stops a wrapped size but the check.
        BufferString view(huge.Get());
        // After the raise, the view's length and first byte show the text was left as it was.
        EXPECT_EQ(RaisedCode(row.operation, view), -17000);
        EXPECT_EQ(size_t(view.GetLength()), row.length);
        EXPECT_EQ(huge.Get()[0], row.fill);
    }
}

TEST(StringText, ReplaceBytesHoldsARangeOutsideTheTextToIt)
{
    // A range outside the text is held to it: a negative count inserts (offset 2), an offset past
    // the end appends, a negative offset starts at 0 (-4, 2 replaces "he"), and a count past the
    // end stops there.
    const struct {
        int offset;
        int count;
        const char* result;
    } rows[] = {
        {2, -1000, "hexllo"}, {99, 3, "hellox"}, {-4, 2, "xllo"}, {3, 99, "helx"}, {5, 0, "hellox"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << ", " << row.count);
        DynamicString text("hello");
        text.ReplaceBytes(row.offset, row.count, "x");
        EXPECT_STREQ(text.GetText(), row.result);
        EXPECT_EQ(text.GetLength(), int(std::strlen(row.result)));
    }
}

TEST(StringText, ReplacementsOfRangesAndFirstOccurrences)
{
    DynamicString text("one two two");
    EXPECT_TRUE(text.ReplaceFirst("two", "2"));
    EXPECT_STREQ(text.GetText(), "one 2 two");
    EXPECT_FALSE(text.ReplaceFirst(DynamicString("six"), DynamicString("6")));
    // The first three characters, "one", become "1".
    text.ReplaceRange(0, 3, "1");
    EXPECT_STREQ(text.GetText(), "1 2 two");
    // A count of -1 runs to the end: "two" from position 4 becomes "three".
    text.ReplaceRange(4, -1, DynamicString("three"));
    EXPECT_STREQ(text.GetText(), "1 2 three");
    text.Insert("X", 0);
    text.Insert(DynamicString("Y"), 99);  // past the end: appended
    EXPECT_STREQ(text.GetText(), "X1 2 threeY");
    // Remove(1, 4) drops "1 2 " after the 'X'.
    text.Remove(1, 4);
    EXPECT_STREQ(text.GetText(), "XthreeY");
    // A count of -1 again means to the end, leaving "Xt".
    text.Remove(2, -1);
    EXPECT_STREQ(text.GetText(), "Xt");
}

TEST(StringText, SearchesReportCharacterPositions)
{
    DynamicString text("abcabc");
    int at = -1;
    EXPECT_TRUE(text.Find("bc", at));
    EXPECT_EQ(at, 1);
    // The third argument is where the search starts: from 2 the next "bc" is at 4, and from 5 only
    // "c" is left.
    EXPECT_TRUE(text.Find("bc", at, 2));
    EXPECT_EQ(at, 4);
    EXPECT_FALSE(text.Find("bc", at, 5));
    // An empty pattern is not found.
    EXPECT_FALSE(text.Find("", at));

    String::MatchList matches;
    // The arguments after the list are start position, ignore case, whole word and the most
    // matches to collect: starting at 1 without case finds 3 and 6, a limit of 2 stops after 0 and
    // 3, and 0 collects nothing.
    DynamicString("Ab ab AB").FindAll("ab", matches, 1, true, false, -1);
    EXPECT_EQ(matches, (String::MatchList{3, 6}));
    matches.clear();
    DynamicString("ab ab ab").FindAll("ab", matches, 0, false, true, 2);
    EXPECT_EQ(matches, (String::MatchList{0, 3}));
    matches.clear();
    DynamicString("ab").FindAll("ab", matches, 0, false, false, 0);
    EXPECT_TRUE(matches.empty());

    // From the end the last 'a' is at 3; given 2 as the starting point, the search goes back to 0.
    EXPECT_TRUE(text.FindLastChar('a', at));
    EXPECT_EQ(at, 3);
    EXPECT_TRUE(text.FindLastChar('a', at, 2));
    EXPECT_EQ(at, 0);
    // FindChar takes the start before the out parameter, unlike FindLastChar.
    EXPECT_TRUE(text.FindChar('c', 3, at));
    EXPECT_EQ(at, 5);
    EXPECT_FALSE(text.FindChar('x', 0, at));

    DynamicString piece;
    DynamicString six("abcdef");
    // Mid takes start, count and output; a count of -1 takes the rest, and a start past the end
    // gives empty text.
    six.Mid(2, -1, piece);
    EXPECT_STREQ(piece.GetText(), "cdef");
    six.Mid(1, 2, piece);
    EXPECT_STREQ(piece.GetText(), "bc");
    six.Mid(10, 3, piece);
    EXPECT_STREQ(piece.GetText(), "");
}

TEST_F(Mbcs932Text, SearchesStepOverTrailBytes)
{
    // Positions count characters: the two pairs are characters 0 and 1, so '*' is 2, '\\' is 3 and
    // '|' is 4, and the pairs' trail bytes never match '\\' or '|'.
    DynamicString text("\x83\x5C\x83\x7C*\\|");
    int at = -1;
    EXPECT_TRUE(text.FindAnyOf("*?"));
    EXPECT_TRUE(text.FindAnyOfFrom("?*", 0, at));
    EXPECT_EQ(at, 2);
    EXPECT_TRUE(text.FindChar('\\', 0, at));
    EXPECT_EQ(at, 3);
    EXPECT_TRUE(text.FindLastChar('|', at));
    EXPECT_EQ(at, 4);
    EXPECT_FALSE(DynamicString("\x83\x5C\x83\x7C").FindAnyOf("\\|"));
    EXPECT_TRUE(DynamicString("a\x83\x7C").FindAnyOf("x\x83\x7C"));  // a set character of two bytes
    EXPECT_TRUE(text.Find("\\", at));
    EXPECT_EQ(at, 3);
    DynamicString spaced("\x81\x40" "ab");  // an ideographic space before the word
    // IsWholeWordAt takes a pointer to the match and its length: in spaced the character before
    // "ab" is the two-byte space, so it is a whole word, while in other the 'x' before it is not.
    EXPECT_TRUE(spaced.IsWholeWordAt(nullptr, spaced.GetText() + 2, 2));
    const char* other = "xab";
    EXPECT_FALSE(spaced.IsWholeWordAt(other, other + 1, 2));
    DynamicString piece;
    // Mid counts characters too: from character 1, two characters are the second pair and '*'.
    text.Mid(1, 2, piece);
    EXPECT_STREQ(piece.GetText(), "\x83\x7C*");

}

namespace {

// MakeLower lowers bytes below 0x80 itself, one by one in short texts and
// four at once in longer ones: the run time must agree on each byte.
void ExpectAsciiLoweredAsTheRunTimeDoes()
{
    // Each byte from 1 to 0x7F is tried in a 1-byte text and in a 19-byte one, which is four
    // blocks of four plus three bytes left over.
    for (unsigned int c = 1; c < 0x80; ++c) {
        SCOPED_TRACE(testing::Message() << "byte " << c);
        for (size_t length : {1, 19}) {
            DynamicString text(std::string(length, char(c)).c_str());
            text.MakeLower();
            for (size_t i = 0; i < length; ++i)
                EXPECT_EQ(unsigned(static_cast<unsigned char>(text.GetText()[i])), _mbctolower(c));
        }
    }
}

}  // namespace

TEST(StringText, MakeLowerLowersAsciiAsTheRunTimeDoes)
{
    ExpectAsciiLoweredAsTheRunTimeDoes();
}

TEST_F(Mbcs932Text, MakeLowerLowersAsciiAsTheRunTimeDoes)
{
    ExpectAsciiLoweredAsTheRunTimeDoes();
}

// The same with the system's code page and the locale Japanese.
TEST_F(Cp932Text, MakeLowerLowersAsciiAsTheRunTimeDoes)
{
    ExpectAsciiLoweredAsTheRunTimeDoes();
}

namespace {

// Offsets of the characters of text by the run time's lead-byte test.
std::vector<size_t> CharacterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        // A lead byte starts a pair only when a byte follows it; a lead byte at the end is one
        // character.
        i += _ismbblead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return starts;
}

// The character at i as one number: for a pair the lead byte is in the high 8 bits and the trail
// byte in the low 8, else the byte alone, and 0 past the end, which is what a match at the end
// sees after it.
unsigned int ValueAt(const std::string& text, size_t i)
{
    if (i >= text.size())
        return 0;
    const auto c = static_cast<unsigned char>(text[i]);
    if (_ismbblead(c) && i + 1 < text.size())
        return c << 8 | static_cast<unsigned char>(text[i + 1]);
    return c;
}

// The lower-cased text read character by character: the run time's
// conversion of each, kept when it has the same width.
std::string LoweredByCharacter(const std::string& text)
{
    std::string lowered = text;
    for (size_t i : CharacterStarts(text)) {
        const unsigned int value = ValueAt(text, i);
        const unsigned int lower = _mbctolower(value);
        // A single byte is replaced only by a single byte that is no lead byte, and a pair only by
        // a pair with a lead byte high and a nonzero trail byte; any other result would change the
        // length or character boundaries, so the character stays.
        if (value <= 0xFF && lower <= 0xFF && !_ismbblead(lower)) {
            lowered[i] = char(lower);
        } else if (value > 0xFF && lower > 0xFF && lower <= 0xFFFF && (lower & 0xFF) &&
                   _ismbblead(lower >> 8)) {
            lowered[i] = char(lower >> 8);
            lowered[i + 1] = char(lower & 0xFF);
        }
    }
    return lowered;
}

// The matches read character by character: at each character start, not
// overlapping the previous occurrence, accepted or not.
String::MatchList MatchesByCharacter(const std::string& text, const std::string& pattern,
                                     bool wholeWord)
{
    const std::vector<size_t> starts = CharacterStarts(text);
    String::MatchList matches;
    size_t next = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t at = starts[k];
        // Candidates start only at character starts outside the previous occurrence, and next
        // moves before the whole-word check, so a rejected match still blocks overlapping ones.
        if (at < next || text.compare(at, pattern.size(), pattern) != 0)
            continue;
        next = at + pattern.size();
        // Word status is judged on the whole character before the match and the whole character
        // right after it.
        const bool wordBefore = k > 0 && String::IsWordChar(uint16_t(ValueAt(text, starts[k - 1])));
        const bool wordAfter = String::IsWordChar(uint16_t(ValueAt(text, next)));
        if (!wholeWord || (!wordBefore && !wordAfter))
            matches.push_back(int32_t(at));
    }
    return matches;
}

std::string Shown(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        char hex[8];
        // Printable ASCII other than the space is shown as is; every other byte is shown as \xNN
        // so failure messages stay readable.
        std::snprintf(hex, sizeof hex, c > ' ' && c < 0x7F ? "%c" : "\\x%02X",
                      static_cast<unsigned char>(c));
        shown += hex;
    }
    return shown;
}

// Every sequence of up to four pieces, alone, after and before 16 ASCII
// bytes, so that each piece lands at every offset modulo four in texts read
// byte by byte and in texts read in blocks of four: letters of both cases, a
// double-byte character whose trail byte is 'A' (in 932), a full-width 'A',
// a word and a non-word character, a byte above 0x7F.
void ExpectLowerAndSearchAsReadByCharacter()
{
    // The patterns combine pieces so that matches can cross piece boundaries, fall on a pair or
    // need case folding.
    const char* const pieces[] = {"A", "z", "\x83\x41", "\x82\x60", "<", "_", "\xC0"};
    const char* const patterns[] = {"a", "A<", "<_", "\x83\x41", "z\x82\x81", "\xE0"};
    std::vector<std::string> sequences{""};
    // Each pass extends only the sequences added by the previous one, [from, to), so there are 7 +
    // 49 + 343 + 2401 sequences after the empty one.
    for (size_t from = 0, count = 0; count < 4; ++count) {
        const size_t to = sequences.size();
        for (size_t i = from; i < to; ++i) {
            for (const char* piece : pieces)
                sequences.push_back(sequences[i] + piece);
        }
        from = to;
    }
    for (const std::string& sequence : sequences) {
        const std::string ascii = "Ab_<cdEf_<_Ghijk";
        for (const std::string& text : {sequence, ascii + sequence, sequence + ascii}) {
            const std::string lowered = LoweredByCharacter(text);
            DynamicString lower(text.c_str());
            lower.MakeLower();
            // ASSERT stops at the first failing text, which would otherwise report the same fault
            // for thousands of sequences.
            ASSERT_EQ(lower.GetText(), lowered) << Shown(text);
            ASSERT_EQ(lower.GetLength(), int(text.size())) << Shown(text);
            for (const char* pattern : patterns) {
                for (int options = 0; options < 4; ++options) {
                    const bool ignoreCase = options & 1;
                    const bool wholeWord = options & 2;
                    String::MatchList matches;
                    DynamicString(text.c_str())
                        .FindAll(pattern, matches, 0, ignoreCase, wholeWord, -1);
                    // With ignore case the reference matches the lowered pattern in the lowered
                    // text; positions carry over because LoweredByCharacter keeps each character's
                    // width.
                    ASSERT_EQ(matches, ignoreCase ? MatchesByCharacter(lowered,
                                                                      LoweredByCharacter(pattern),
                                                                      wholeWord)
                                                  : MatchesByCharacter(text, pattern, wholeWord))
                        << Shown(text) << " find " << Shown(pattern) << " options " << options;
                }
            }
        }
    }
}

}  // namespace

TEST(StringText, LowerCaseAndSearchAgreeWithAReadingByCharacter)
{
    ExpectLowerAndSearchAsReadByCharacter();
}

TEST_F(Mbcs932Text, LowerCaseAndSearchAgreeWithAReadingByCharacter)
{
    ExpectLowerAndSearchAsReadByCharacter();
}

TEST_F(Mbcs932Text, MakeLowerTakesTheRunTimesConversionOfEachCharacter)
{
    const struct {
        const char* text;
        const char* lower;
    } rows[] = {
        {"AB\x83\x41", "ab\x83\x41"},     // a katakana whose trail byte is 'A' stays
        {"\x82\x60Z", "\x82\x81z"},       // full-width A becomes full-width a
        {"\x82\x81\x82\x79", "\x82\x81\x82\x9A"},
        {"\x83\x5C" "A", "\x83\x5C" "a"},
        {"Q\x83\x51q\x83", "q\x83\x51q\x83"},  // trail byte 'Q'; a lone lead byte at the end
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        DynamicString text(row.text);
        text.MakeLower();
        EXPECT_STREQ(text.GetText(), row.lower);
    }
    // The ignore-case search lower-cases both sides the same way.
    String::MatchList matches;
    // Ignore case finds the upper-case form from the second row at position 1, against its
    // lower-case form after the 'x'.
    DynamicString("x\x82\x81").FindAll("\x82\x60", matches, 0, true, false, -1);
    EXPECT_EQ(matches, String::MatchList{1});
}

TEST(StringText, QuotesAndLineEnds)
{
    struct Quote {
        const char* text;
        bool quoted;
        const char* unquoted;
    };
    // A text is quoted only when it has at least two bytes and starts and ends with '"'; Unquote
    // gives the same answer as IsQuoted and changes only quoted text.
    const Quote quotes[] = {
        {"\"", false, "\""},
        {"\"\"", true, ""},
        {"\"a b\"", true, "a b"},
        {"\"a", false, "\"a"},
        {"", false, ""},
    };
    for (const Quote& row : quotes) {
        SCOPED_TRACE(row.text);
        DynamicString text(row.text);
        EXPECT_EQ(text.IsQuoted(), row.quoted);
        EXPECT_EQ(text.Unquote(), row.quoted);
        EXPECT_STREQ(text.GetText(), row.unquoted);
        EXPECT_EQ(text.GetLength(), int(std::strlen(row.unquoted)));
    }

    DynamicString text("a\nb\r\nc\r");
    // Only a bare "\n" gets a "\r" in front: an existing "\r\n" stays, and both conversions leave
    // a lone "\r" alone.
    text.ToCrLfLineEnds();
    EXPECT_STREQ(text.GetText(), "a\r\nb\r\nc\r");
    text.ToLfLineEnds();
    EXPECT_STREQ(text.GetText(), "a\nb\nc\r");

    // No room to grow: the result is cut at the capacity.
    char buffer[8] = "a\nb\nc\n";
    BufferString view(buffer);
    // The view's room is the six characters already in buffer, so "a\r\nb\r\nc\r\n" is cut to its
    // first six.
    view.ToCrLfLineEnds();
    EXPECT_STREQ(buffer, "a\r\nb\r\n");
}

TEST(StringText, XmlEscapesAndOnePassUnescapes)
{
    struct Escape {
        const char* text;
        bool apostrophe;
        const char* escaped;
        bool changed;
    };
    // '<', '>' and '&' are always escaped, the apostrophe only when asked; the return says whether
    // anything changed.
    const Escape escapes[] = {
        {"a<b>&'\"", false, "a&lt;b&gt;&amp;'\"", true},
        {"a<b>&'\"", true, "a&lt;b&gt;&amp;&apos;\"", true},
        {"say \"hi\"", true, "say \"hi\"", false},  // the double quote never
        {"it's", false, "it's", false},
        {"", true, "", false},
    };
    for (const Escape& row : escapes) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" " << row.apostrophe);
        DynamicString text(row.text);
        EXPECT_EQ(text.EscapeXml(row.apostrophe), row.changed);
        EXPECT_STREQ(text.GetText(), row.escaped);
    }

    struct Unescape {
        const char* text;
        const char* unescaped;
    };
    // Unescaping is one pass over the five lower-case named entities ending in ';': "&amp;lt;"
    // becomes "&lt;", not '<', and numeric references, upper-case names, a missing ';' and a bare
    // '&' stay as written.
    const Unescape unescapes[] = {
        {"&amp;lt;", "&lt;"},
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"&#38;x", "&#38;x"},
        {"&LT; &lt", "&LT; &lt"},
        {"a & b", "a & b"},
        {"plain", "plain"},
    };
    for (const Unescape& row : unescapes) {
        SCOPED_TRACE(row.text);
        DynamicString text(row.text);
        text.UnescapeXml();
        EXPECT_STREQ(text.GetText(), row.unescaped);
        EXPECT_EQ(text.GetLength(), int(std::strlen(row.unescaped)));
    }

    // 60 'a' plus "&lt;" is 64 bytes, which this StaticString<64> holds whole.
    StaticString<64> fixed((std::string(60, 'a') + "<").c_str());
    EXPECT_TRUE(fixed.EscapeXml(false));
    EXPECT_EQ(std::string(fixed.GetText()), std::string(60, 'a') + "&lt;");
}
