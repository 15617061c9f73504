/*
 * Each row pairs a command line with what AfxSkipProgramName returns: the text after a quoted or
 * unquoted program name and the blanks that follow it. An unclosed quote takes the whole line, and
 * no blank is needed after a closing quote.
 */
#include "CWinApp.h"

#include <gtest/gtest.h>

TEST(AfxSkipProgramName, SkipsTheProgramAndTheWhiteSpaceAfterIt)
{
    struct Row {
        const char* line;
        const char* arguments;
    } rows[] = {
        {"\"C:\\a b\\x.exe\" 1 |F|", "1 |F|"},
        {"\"C:\\a b\\x.exe\"1 |F|", "1 |F|"},
        {"x.exe   \t |F| ", "|F| "},
        {"x.exe", ""},
        {"\"x.exe", ""},
        {"\"\" |F|", "|F|"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_STREQ(AfxSkipProgramName(row.line), row.arguments);
    }
}
