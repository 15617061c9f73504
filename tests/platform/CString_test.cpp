/*
 * Checks CString and CStringArray against fixed inputs: searching and replacing, trimming,
 * ASCII-only upper-casing, formatting through the runtime's formatter, substrings and raw buffers,
 * and array growth. The last test repeats search, case and trim under code page 932, where a lead
 * byte and its trail byte form one character that no search or change may cut.
 */
#include "CString.h"
#include "CStringArray.h"
#include "WinSys.h"

#include <gtest/gtest.h>

TEST(CString, FindAndReplaceStepOverWholeMatchesLeftToRight)
{
    CString text("mark mark.txt markmark");
    EXPECT_EQ(text.Find("mark"), 0);
    // Starting at 1 skips the match at 0, so the next whole "mark", at 5, is found.
    EXPECT_EQ(text.Find("mark", 1), 5);
    EXPECT_EQ(text.Find('x'), 11);
    EXPECT_EQ(text.Find("none"), -1);
    // There are four matches: one in each of the first two words and two in "markmark". Each
    // replacement contains "mark" itself, but scanning resumes past it, so no match is made inside
    // inserted text.
    EXPECT_EQ(text.Replace("mark", "C:\\a\\mark.exe"), 4);
    EXPECT_STREQ(text, "C:\\a\\mark.exe C:\\a\\mark.exe.txt C:\\a\\mark.exeC:\\a\\mark.exe");

    CString same("aaa");
    EXPECT_EQ(same.Replace("aa", "b"), 1);  // never overlapping
    EXPECT_STREQ(same, "ba");
    EXPECT_EQ(same.Replace("", "x"), 0);
}

TEST(CString, TrimTakesEveryWhiteSpaceFromBothEnds)
{
    CString text(" \t\r\n\v\f a b \t\r\n");
    text.Trim();
    EXPECT_STREQ(text, "a b");
    CString blanks("   ");
    blanks.Trim();
    EXPECT_TRUE(blanks.IsEmpty());
}

TEST(CString, MakeUpperChangesTheAsciiLettersOnly)
{
    // The user's code page would turn these into their capitals too.
    char accented[] = "\xE9";
    // This is a guard: if the code page left this byte alone, the rows below could not show that
    // MakeUpper skips non-ASCII letters.
    CharUpperBuffA(accented, 1);
    ASSERT_NE(accented[0], '\xE9') << "code page " << GetACP();
    struct Row {
        const char* text;
        const char* upper;
    } rows[] = {
        {"c:\\caf\xE9\\setup.exe", "C:\\CAF\xE9\\SETUP.EXE"},
        {"\xE0\xFF\xB5 az AZ 09_{}", "\xE0\xFF\xB5 AZ AZ 09_{}"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CString text(row.text);
        EXPECT_STREQ(text.MakeUpper(), row.upper);
    }
}

TEST(CString, FormatGoesThroughTheRunTimeFormatter)
{
    CString text;
    text.Format("%05s|%d|%s", "ab", -7, "");
    EXPECT_STREQ(text, "000ab|-7|");  // msvcrt pads strings with zeros
    CString longText;
    // 5000 bytes plus one: the result must come back whole rather than cut at some fixed buffer
    // size.
    longText.Format("%s%s", std::string(5000, 'x').c_str(), "y");
    EXPECT_EQ(longText.GetLength(), 5001);
}

TEST(CString, SubstringsAndBuffersKeepLengthsRight)
{
    CString text("abcdef");
    EXPECT_STREQ(text.Left(2), "ab");
    // Counts past the end are clamped: Left(99) gives the whole text and Mid(9) an empty one.
    EXPECT_STREQ(text.Left(99), "abcdef");
    EXPECT_STREQ(text.Mid(4), "ef");
    EXPECT_STREQ(text.Mid(2, 2), "cd");
    EXPECT_STREQ(text.Mid(9), "");
    EXPECT_STREQ(text.Right(2), "ef");
    char* buffer = text.GetBuffer(100);
    lstrcpyA(buffer, "x");
    // Without a length, ReleaseBuffer takes the new length from the NUL written into the buffer: 1
    // here, not 6.
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 1);
    EXPECT_EQ(CString("FaLsE").CompareNoCase("false"), 0);
    EXPECT_NE(CString("FALSE ").CompareNoCase("false"), 0);
}

TEST(CStringArray, GrowsOnDemandAndKeepsEntries)
{
    CStringArray list;
    // Setting index 2 on an empty array grows it to three entries, the first two empty.
    list.SetAtGrow(2, "c");
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_TRUE(list[0].IsEmpty());
    EXPECT_EQ(list.Add("d"), 3);
    EXPECT_STREQ(list.GetAt(3), "d");
    list.SetSize(1);
    EXPECT_EQ(list.GetSize(), 1);
}

// Under code page 932: 0x83 0x7C and 0x83 0x5C are single characters.
TEST(Cp932CString, SearchesAndCasesNeverSplitADoubleByteCharacter)
{
    ASSERT_EQ(GetACP(), 932u);
    CString text("\x83\x7C|\x83\x5C\\a");
    // Byte 1 is the trail of the first character, so '|' is first found at 2. Likewise the
    // backslash trail byte at 4 is skipped, and the real one is at 5.
    EXPECT_EQ(text.Find('|'), 2);
    EXPECT_EQ(text.Find('\\'), 5);
    EXPECT_EQ(text.Find("\x7C"), 2);  // the trail byte alone never matches
    EXPECT_EQ(CString("\x83\x7C").Replace("|", "x"), 0);

    CString mixed("ab\x83\x61" "c\x82\x81");  // 0x83 0x61 is one character; 0x82 0x81 a wide "a"
    mixed.MakeUpper();
    EXPECT_STREQ(mixed, "AB\x83\x61" "C\x82\x81");

    CString spaced("\x81\x40 x \x81\x40");  // ideographic spaces
    spaced.Trim();
    EXPECT_STREQ(spaced, "x");
}
