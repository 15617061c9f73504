/*
 * Tests ShortenInTheMiddle. A text over the limit keeps its start, "..." and its end within limit
 * bytes. For example, "abcdefghij" with limit 7 gives 2 + 3 + 2 = "ab...ij", and with limit 8 the
 * extra byte goes to the end, "ab...hij". Under code page 932 neither part may split a double-byte
 * character.
 */
#include "RunnerMessageBox.h"

#include <gtest/gtest.h>

#include <string>

TEST(RunnerMessageBox, ALongTextKeepsItsStartAndItsEnd)
{
    struct Row {
        const char* text;
        int limit;
        const char* shown;
    } rows[] = {
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghij", 7, "ab...ij"},
        {"abcdefghij", 8, "ab...hij"},
        {"", 3, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_STREQ(ShortenInTheMiddle(row.text, row.limit), row.shown);
    }

    std::string question = "\nDo you want to continue running commands?";
    // An error text of about 40000 bytes is cut to 32766 bytes. It must still begin with the error
    // code and end with the whole question.
    std::string text = "Error code:206 occurred on command " + std::string(40000, 'x') + question;
    CString shown = ShortenInTheMiddle(text.c_str(), kMessageBoxTextLimit);
    EXPECT_EQ(kMessageBoxTextLimit, 32766);
    EXPECT_EQ(shown.GetLength(), 32766);
    EXPECT_EQ(std::string(shown).find("Error code:206 occurred on command xxx"), 0u);
    EXPECT_EQ(std::string(shown).substr(32766 - question.size()), question);
}

TEST(Cp932RunnerMessageBox, NeverCutsADoubleByteCharacter)
{
    ASSERT_EQ(GetACP(), 932u);
    // The start would end, the end would begin, on the middle of a character.
    EXPECT_STREQ(ShortenInTheMiddle("\x83\x41\x83\x42\x83\x43\x83\x44\x83\x45", 8), "\x83\x41...\x83\x45");
    EXPECT_STREQ(ShortenInTheMiddle("a\x83\x42\x83\x43\x83\x44\x83\x45", 7), "a...\x83\x45");
}
