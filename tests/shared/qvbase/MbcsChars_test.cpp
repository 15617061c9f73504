/*
 * Tests byte-level and character-level string helpers and the character methods of DynamicString
 * and StaticString under the RunTimeCodePage932 fixture. In that code page double-byte characters
 * start with a lead byte such as 0x83 or 0x81. The bounded character operations keep such
 * characters whole and round a byte limit down to a character boundary, while the byte variants
 * cut anywhere. The StringCompare test runs without the fixture. It shows that Compare returns the
 * raw difference of the first unequal characters and folds only ASCII letters.
 */
#include "MbcsChars.h"
#include "RunTimeCodePage.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Mbcs932Chars = RunTimeCodePage932;

TEST_F(Mbcs932Chars, ByteCountsKeepDoubleByteCharactersWhole)
{
    struct Row {
        const char* text;
        int maxChars;
        int maxBytes;
        int bytes;
    };
    // The count is bounded by maxChars and by maxBytes, -1 meaning no bound; a double-byte
    // character that would cross maxBytes is left out, so a limit of 3 bytes over ab and a pair
    // gives 2.
    const Row rows[] = {
        {"ab\x83\x5C", -1, 3, 2},  // the third byte is a lead byte
        {"ab\x83\x5C", -1, 4, 4},
        {"ab\x83\x5C", -1, -1, 4},
        {"abcde", 3, -1, 3},
        {"abcde", 3, 2, 2},
        {"a\x83\x5C" "b", 2, -1, 3},
        {"a\x83\x5C" "b", 2, 2, 1},
        {"a\x83", -1, 1, 1},  // a lone lead byte before the NUL is one character
        {"a\x83", 5, -1, 2},
        {"", 3, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" " << row.maxChars << ' '
                                        << row.maxBytes);
        EXPECT_EQ(WholeCharacterByteCount(row.text, row.maxChars, row.maxBytes), row.bytes);
    }
    const char* text = "a\x83\x5C" "b";
    // Only whole characters in the range count: the first 2 bytes hold a and half a pair, which is
    // 1 character, and 3 bytes hold 2.
    EXPECT_EQ(CountCharacters(text, text + 2), 1);
    EXPECT_EQ(CountCharacters(text, text + 3), 2);
}

TEST_F(Mbcs932Chars, BoundedCopiesStoreWholeCharactersAndReportTheBytesUsed)
{
    struct Row {
        const char* src;
        int charCount;
        int size;
        const char* stored;
        int used;
    };
    // used counts the stored bytes and the NUL: abc in 10 bytes uses 4, a size of 3 leaves room
    // for ab and the NUL only, and a size of 4 cannot take a second pair after the first.
    const Row rows[] = {
        {"abcde", 3, 10, "abc", 4},
        {"abcde", 3, 3, "ab", 3},
        {"abcde", -1, 1, "", 1},
        {"\x83\x5C\x83\x5C", -1, 4, "\x83\x5C", 3},
        {"\x83\x5C\x83\x5C", -1, 5, "\x83\x5C\x83\x5C", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.src << "\" " << row.charCount << ' '
                                        << row.size);
        char dst[16];
        // The # filling shows that the copy writes a NUL right after what it stores.
        std::memset(dst, '#', sizeof dst);
        int used = -1;
        CopyCharactersBounded(dst, row.src, row.charCount, row.size, &used);
        EXPECT_STREQ(dst, row.stored);
        EXPECT_EQ(used, row.used);
    }
    char untouched[4] = "xyz";
    int used = -1;
    // A size of 0 for the character copy, or -1 for the byte copy, writes nothing, not even a NUL,
    // and the character copy reports 0 bytes used.
    CopyCharactersBounded(untouched, "abc", -1, 0, &used);
    CopyBytesBounded(untouched, "abc", 3, -1, nullptr);
    EXPECT_STREQ(untouched, "xyz");
    EXPECT_EQ(used, 0);
    char bytes[8];
    // The byte copy splits the pair: a size of 2 keeps its lead byte and the NUL.
    CopyBytesBounded(bytes, "\x83\x5C" "ab", 4, 2, &used);  // bytes, not characters
    EXPECT_STREQ(bytes, "\x83");
    EXPECT_EQ(used, 2);
    // CopyStringBounded keeps size minus 1 bytes, 7 here, and the NUL.
    CopyStringBounded(bytes, "abcdefghij", 8);
    EXPECT_STREQ(bytes, "abcdefg");
}

TEST_F(Mbcs932Chars, PrependsKeepThePrefixAndWhatFitsOfTheOldText)
{
    struct Row {
        const char* old;
        const char* prefix;
        int size;
        const char* byBytes;
        const char* byCharacters;
    };
    // The prefix comes first, then as much of the old text as fits in size less the NUL; the
    // whole-character variant also drops a pair that would be split, in the prefix as well as in
    // the old text.
    const Row rows[] = {
        {"abcdef", "1234", 8, "1234abc", "1234abc"},
        {"abcdef", "1234", 3, "12", "12"},  // the old text is lost
        {"\x83\x5C" "ab", "xy", 4, "xy\x83", "xy"},
        {"ab", "\x83\x5C\x83\x5C", 4, "\x83\x5C\x83", "\x83\x5C"},
        {"ab", "", 8, "ab", "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.prefix << "\" + \"" << row.old << "\" in "
                                        << row.size);
        char bytes[16];
        char chars[16];
        std::strcpy(bytes, row.old);
        std::strcpy(chars, row.old);
        PrependBounded(bytes, row.prefix, row.size);
        PrependWholeCharactersBounded(chars, row.prefix, row.size);
        EXPECT_STREQ(bytes, row.byBytes);
        EXPECT_STREQ(chars, row.byCharacters);
    }
}

TEST_F(Mbcs932Chars, DeletionsMoveTheRestDown)
{
    char text[16] = "a\x83\x5C" "bc";
    // Position and count are in characters: deleting character 1 removes both bytes of the pair,
    // and a count of -1 deletes to the end.
    DeleteChars(text, 1, 1);
    EXPECT_STREQ(text, "abc");
    DeleteChars(text, 1, -1);
    EXPECT_STREQ(text, "a");
    char bytes[16] = "abcdef";
    // DeleteBytes counts bytes: three bytes from position 1 remove bcd.
    DeleteBytes(bytes, 1, 3);
    EXPECT_STREQ(bytes, "aef");
}

TEST_F(Mbcs932Chars, SetCharAtChangesTheByteWidthWhenItMust)
{
    struct Row {
        const char* text;
        int charPos;
        uint16_t value;
        const char* result;
    };
    // A single-byte character replaced by a double-byte one, or the reverse, shifts the bytes
    // after it, and the dynamic string's length follows.
    const Row rows[] = {
        {"abc", 1, 0x835C, "a\x83\x5C" "c"},
        {"a\x83\x5C" "c", 1, 'x', "axc"},
        {"a\x83\x5C" "c", 1, 0x8341, "a\x83\x41" "c"},
        {"abc", 2, 'z', "abz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" " << row.charPos);
        StaticString<64> fixed(row.text);
        DynamicString dynamic(row.text);
        fixed.SetCharAt(row.charPos, row.value);
        dynamic.SetCharAt(row.charPos, row.value);
        EXPECT_STREQ(fixed.GetText(), row.result);
        EXPECT_STREQ(dynamic.GetText(), row.result);
        EXPECT_EQ(dynamic.GetLength(), int(std::strlen(row.result)));
    }
}

TEST_F(Mbcs932Chars, SingleCharacterAccessStepsByCharacter)
{
    DynamicString text("ab\x83\x5C");
    // The last character pointer points at the lead byte of the pair, and GetLastChar joins both
    // bytes into one value, the lead byte high.
    EXPECT_EQ(text.GetLastCharPointer(), text.GetText() + 2);
    EXPECT_EQ(text.GetLastChar(), 0x835C);
    // GetCharInText steps through the given text by characters, so character 1 is the x after the
    // pair.
    EXPECT_EQ(text.GetCharInText(1, "\x83\x5C" "x"), 'x');
    // An empty string has no last character: a null pointer and 0.
    EXPECT_EQ(DynamicString().GetLastCharPointer(), nullptr);
    EXPECT_EQ(DynamicString().GetLastChar(), 0);

    // The insert position counts characters, and a value above 0xFF goes in as two bytes.
    text.InsertChar(0x8140, 1);
    EXPECT_STREQ(text.GetText(), "a\x81\x40" "b\x83\x5C");
    text.AppendChar('!');
    text.AppendChar(0x835C);
    EXPECT_STREQ(text.GetText(), "a\x81\x40" "b\x83\x5C!\x83\x5C");
}

TEST_F(Mbcs932Chars, TrimTakesTheCodePagesSpacesFromBothEnds)
{
    struct Row {
        const char* text;
        const char* trimmed;
    };
    // Trim takes CR, LF, tabs, spaces and the 0x81 0x40 space from both ends, and a string of
    // nothing but spaces becomes empty.
    const Row rows[] = {
        {"   ", ""},
        {"abc", "abc"},
        {"\t a b \r\n", "a b"},
        {"\x81\x40 x \x81\x40", "x"},   // ideographic spaces
        {" \x83\x40 ", "\x83\x40"},     // 0x83 0x40 is a letter, trail byte '@'
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
        DynamicString text(row.text);
        text.Trim();
        EXPECT_STREQ(text.GetText(), row.trimmed);
        EXPECT_EQ(text.GetLength(), int(std::strlen(row.trimmed)));
    }

    struct Leading {
        const char* text;
        int count;
        bool more;
    };
    // CountLeadingWhiteSpace stores the byte count of the leading white space and returns whether
    // other text follows it; the 0x81 0x40 space counts as 2 bytes.
    const Leading leading[] = {{"", 0, false}, {"  x", 2, true}, {"\x81\x40 ", 2, false}};
    for (const Leading& row : leading) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
        int count = -1;
        EXPECT_EQ(DynamicString(row.text).CountLeadingWhiteSpace(count), row.more);
        EXPECT_EQ(count, row.count);
    }
}

TEST(StringCompare, ReturnsTheRawDifferenceAndFoldsAsciiLettersOnly)
{
    struct Row {
        const char* own;
        const char* other;
        bool ignoreCase;
        int charCount;
        int startChar;
        int result;
    };
    // Each row gives ignoreCase, the number of characters compared (-1: all) and the start
    // character in the own text, where -1 starts at the beginning; a shorter other string gives
    // the own character less its NUL, as with c.
    const Row rows[] = {
        {"ABC", "abc", true, -1, 0, 0},
        {"ABC", "abc", false, -1, 0, 'A' - 'a'},
        {"a", "c", false, -1, 0, -2},  // not normalised to -1
        {"_", "a", true, -1, 0, '_' - 'a'},  // letters fold to lower case
        {"abc", "ab", false, -1, 0, 'c'},
        {"abcdef", "abcxyz", false, 3, 0, 0},
        {"xxabc", "ABC", true, -1, 2, 0},
        {"xxabc", "abc", true, -1, -1, 'x' - 'a'},
        {"\xC9", "\xE9", true, -1, 0, 0xC9 - 0xE9},  // only ASCII letters fold
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.own << "\" vs \"" << row.other << '"');
        EXPECT_EQ(DynamicString(row.own).Compare(row.other, row.ignoreCase, row.charCount,
                                                  row.startChar),
                  row.result);
    }
    DynamicString text("abc");
    // Given its own text, Compare gives 0 even from character 2, where c would otherwise differ
    // from abc.
    EXPECT_EQ(text.Compare(text.GetText(), false, -1, 2), 0);  // the own pointer
    EXPECT_LT(text.Compare(DynamicString("abd"), false), 0);
    EXPECT_TRUE(DynamicString("a") < DynamicString("b"));
    // The < operator is case-sensitive: b is above B.
    EXPECT_FALSE(DynamicString("b") < DynamicString("B"));
}

TEST_F(Mbcs932Chars, CaseInsensitiveComparisonNeverFoldsATrailByte)
{
    // 0x83 0x41 and 0x83 0x61 are different characters, not cases of one.
    EXPECT_EQ(DynamicString("\x83\x41").Compare("\x83\x61", true), 0x8341 - 0x8361);
    // ASCII letters around a double-byte character still fold.
    EXPECT_EQ(DynamicString("A\x83\x41").Compare("a\x83\x41", true), 0);
    EXPECT_EQ(DynamicString("\x83\x41x").Compare("\x83\x41X", true), 0);
    // Start character 1 passes the whole pair, so a is compared with A.
    EXPECT_EQ(DynamicString("\x83\x5C" "a").Compare("A", true, -1, 1), 0);
}
