/*
 * Table-driven tests of CommandLineTokenizer over fixed texts: each row reads two leading integers
 * with GetNextInteger, then fields 0 to 2 of the '|'-delimited tail, and other cases read quoted
 * or bare tokens or cut the first token to 260 bytes. Shared rows go through CheckIntegerRows, so
 * the same checks also run under code page 932, where a double-byte character's second byte may
 * equal '|' or '\' and must not split a field.
 */
#include "CommandLineTokenizer.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected reading of a text: both integer reads with their found flags, then fields 0 to 2.
struct IntegerRow {
    const char* text;
    int first;
    bool firstFound;
    int second;
    bool secondFound;
    const char* field0;
    const char* field1;
    const char* field2;
};

// Each row gets a fresh reader; the integers are read before the fields, as the rows' expectations
// assume.
void CheckIntegerRows(const IntegerRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const IntegerRow& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": [" << row.text << "]");
        CommandLineTokenizer reader(row.text);
        // Starts true so that a row expecting false proves the reader clears the flag itself.
        bool found = true;
        EXPECT_EQ(reader.GetNextInteger(found), row.first);
        EXPECT_EQ(found, row.firstFound);
        EXPECT_EQ(reader.GetNextInteger(found), row.second);
        EXPECT_EQ(found, row.secondFound);
        EXPECT_STREQ(reader.GetField(0), row.field0);
        EXPECT_STREQ(reader.GetField(1), row.field1);
        EXPECT_STREQ(reader.GetField(2), row.field2);
    }
}

}  // namespace

TEST(CommandLineTokenizer, ReadsIntegersAndFields)
{
    // Traced rows: "12abc 1|F|" gives 12, then a failed read at "abc"; "|only one" has no closing
    // bar, so field 0 is ""; "|A|B" keeps "A" but not the unclosed "B"; the overlong numbers come
    // back as 2147483647 and -2147483647.
    const IntegerRow rows[] = {
        {"1234 1 |C:\\Inst|C:\\Tmp|C:\\Target|", 1234, true, 1, true, "C:\\Inst", "C:\\Tmp", "C:\\Target"},
        {"", 0, false, 0, false, "", "", ""},
        {"|C:\\Inst|T|D|", 0, false, 0, false, "C:\\Inst", "T", "D"},
        {"||X|", 0, false, 0, false, "", "X", ""},
        {"-5 0 |A|B|C|", -5, true, 0, true, "A", "B", "C"},
        {"12abc 1|F|", 12, true, 0, false, "F", "", ""},
        {"- 7 |F|", 0, false, 7, true, "F", "", ""},
        {"99999999999 -99999999999 |F|", 2147483647, true, -2147483647, true, "F", "", ""},
        {"2147483647 -2147483647", 2147483647, true, -2147483647, true, "", "", ""},
        {" \t\r\n 3\v\f4|F|", 3, true, 4, true, "F", "", ""},
        {"   ", 0, false, 0, false, "", "", ""},
        {"|C:\\Program Files\\X|  t  |d|tail|more", 0, false, 0, false, "C:\\Program Files\\X", "  t  ", "d"},
        {"|only one", 0, false, 0, false, "", "", ""},
        {"|A|B", 0, false, 0, false, "A", "", ""},
        {"|\"C:\\q\\\"|T|D|", 0, false, 0, false, "\"C:\\q\\\"", "T", "D"},
    };
    CheckIntegerRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(CommandLineTokenizer, AFailedIntegerLeavesThePositionBeforeTheText)
{
    // A failed integer read must not consume the text it stopped at.
    CommandLineTokenizer reader("12abc 1");
    bool found = false;
    EXPECT_EQ(reader.GetNextInteger(found), 12);
    EXPECT_EQ(reader.GetNextInteger(found), 0);
    EXPECT_FALSE(found);
    // Position 2 is just past "12", so the next token read starts at "abc".
    EXPECT_EQ(reader.Position(), 2);
    EXPECT_STREQ(reader.GetNextToken(), "abc");
}

TEST(CommandLineTokenizer, ReadsQuotedAndBareTokens)
{
    // A quoted token loses its quotes, an unclosed quote runs to the end, a tab does not end a
    // bare token, and "" gives an empty token.
    struct Row {
        const char* text;
        const char* first;
        const char* second;
    } rows[] = {
        {"\"C:\\My Tools\\run.exe\" /q", "C:\\My Tools\\run.exe", "/q"},
        {"setup.exe /q", "setup.exe", "/q"},
        {"\"abc", "abc", ""},
        {"  lead\ttab x", "lead\ttab", "x"},
        {"\"\" after", "", "after"},
        {"", "", ""},
        {"one", "one", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CommandLineTokenizer reader(row.text);
        EXPECT_STREQ(reader.GetNextToken(), row.first);
        EXPECT_STREQ(reader.GetNextToken(), row.second);
    }
}

TEST(CommandLineTokenizer, FirstTokenIsCutTo260Bytes)
{
    // 261 bytes are cut to 260, and exactly 260 stays whole.
    std::string longToken(261, 'a');
    CommandLineTokenizer reader((longToken + " x").c_str());
    EXPECT_EQ(reader.GetFirstToken().GetLength(), 260);
    std::string exact(260, 'b');
    CommandLineTokenizer exactReader(exact.c_str());
    EXPECT_EQ(exactReader.GetFirstToken().GetLength(), 260);
}

// Under code page 932, 0x83 0x7C is one character whose second byte is '|'.
TEST(Cp932CommandLineTokenizer, FieldsAndCutsGoByCharacters)
{
    // The rows below hold only under this code page, so the test stops here elsewhere.
    ASSERT_EQ(GetACP(), 932u);
    // "\x81\x40" before the integers is skipped like a blank, and "\x83\x5C" followed by '\' stays
    // inside its field.
    const IntegerRow rows[] = {
        {"7 1 |C:\\\x83\x7C\\x|T\x83\x7C|D|", 7, true, 1, true, "C:\\\x83\x7C\\x", "T\x83\x7C", "D"},
        {"|\x83\x5C\\|\x81\x40|", 0, false, 0, false, "\x83\x5C\\", "\x81\x40", ""},
        {"\x81\x40" "5 6 |F|", 5, true, 6, true, "F", "", ""},  // ideographic space skipped
    };
    CheckIntegerRows(rows, sizeof rows / sizeof rows[0]);

    // 259 single bytes then a double-byte character: the cut keeps 259 bytes.
    std::string token(259, 'a');
    token += "\x83\x7C";
    CommandLineTokenizer reader(token.c_str());
    CString first = reader.GetFirstToken();
    // Cutting at 260 would split the last character, so the cut falls one byte earlier.
    EXPECT_EQ(first.GetLength(), 259);
}
