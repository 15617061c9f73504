#include "ProgressLog.h"
#include "WinSys.h"

#include <gtest/gtest.h>

TEST(ProgressLog, KeepsTheNewestBytesWithoutOrphanLineFeeds)
{
    struct Row {
        const char* log;
        int limit;
        const char* kept;
    } rows[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "bcd"},
        {"ab\r\ncd", 3, "cd"},     // would start with the LF of a CR LF
        {"ab\r\ncd", 4, "\r\ncd"},
        {"a\r\n", 1, ""},
        {"", 5, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log);
        EXPECT_STREQ(KeepNewestLogText(row.log, row.limit), row.kept);
    }
}

TEST(Cp932ProgressLog, NeverStartsInsideADoubleByteCharacter)
{
    ASSERT_EQ(GetACP(), 932u);
    // "a" + 0x83 0x7C + "b": keeping 2 bytes would start at the trail byte.
    EXPECT_STREQ(KeepNewestLogText("a\x83\x7C" "b", 2), "b");
    EXPECT_STREQ(KeepNewestLogText("a\x83\x7C" "b", 3), "\x83\x7C" "b");
}
