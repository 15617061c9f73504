/*
 * Checks the limits on text passed to and returned from ANSI calls. FitsAnsiCall, with and without
 * an explicit length, admits up to 32766 characters. IsWholeAnsiAnswer accepts a call's returned
 * count only when it matches the NUL-ended text in the buffer. Under code page 932 both count a
 * double-byte character once.
 */
#include "AnsiCallLimits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Repeat(const std::string& unit, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct FitRow {
    const char* unit;
    size_t count;
    bool fits;
};

// Each row is tried through both forms of FitsAnsiCall, the counted one and the NUL-ended one, and
// both must give the row's answer.
void CheckFits(const FitRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const std::string text = Repeat(rows[i].unit, rows[i].count);
        SCOPED_TRACE(std::to_string(rows[i].count) + " x " + std::to_string(std::strlen(rows[i].unit)) +
                     " bytes");
        EXPECT_EQ(FitsAnsiCall(text.c_str(), text.size()), rows[i].fits);
        EXPECT_EQ(FitsAnsiCall(text.c_str()), rows[i].fits);
    }
}

struct AnswerRow {
    std::string buffer;  // what the call wrote, NUL included when it wrote one
    size_t room;
    DWORD answer;
    bool whole;
};

// IsWholeAnsiAnswer takes the buffer, its room in bytes and the count the call returned.
void CheckAnswers(const AnswerRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(IsWholeAnsiAnswer(rows[i].buffer.data(), rows[i].room, rows[i].answer),
                  rows[i].whole);
    }
}

using Cp932AnsiCallLimits = ::testing::Test;

}  // namespace

TEST(AnsiCallLimits, TextsUpTo32766CharactersFit)
{
    const FitRow rows[] = {
        {"a", 0, true}, {"a", 32766, true}, {"a", 32767, false}, {"a", 65536, false},
        {"a", 65546, false},
    };
    CheckFits(rows, sizeof rows / sizeof rows[0]);
}

TEST(AnsiCallLimits, AnAnswerMustDescribeTheTextInTheBuffer)
{
    // In these rows only a count equal to the text plus its NUL is whole: "abc" with its NUL gives
    // 4. Counts of 3 or 5 are refused, as are a buffer with no NUL and a NUL lying past the room.
    const AnswerRow rows[] = {
        {std::string("abc\0", 4), 4, 4, true},
        {std::string("abc\0", 4), 4, 3, false},
        {std::string("abc\0", 4), 4, 5, false},
        {"abcd", 4, 5, false},                    // no end within the room
        {std::string("abc\0", 4), 3, 4, false},  // its end just past the room
        {std::string("abc\0", 4), 4, 60001, false},  // the system's cut text
    };
    CheckAnswers(rows, sizeof rows / sizeof rows[0]);
}

// Under code page 932 a double-byte character counts once.
TEST_F(Cp932AnsiCallLimits, DoubleByteCharactersCountOnce)
{
    ASSERT_EQ(GetACP(), 932u);
    const FitRow fits[] = {
        {"\x82\xa0", 32766, true},
        {"\x82\xa0", 32767, false},
        {"\x82\xa0", 20000, true},
    };
    CheckFits(fits, sizeof fits / sizeof fits[0]);
    // Here the text is 4 bytes or 2 characters, so 5 (bytes plus NUL) and 3 (characters plus NUL)
    // are both accepted. The counts 4 and 2, which leave out the NUL, are not.
    const AnswerRow answers[] = {
        {std::string("\x82\xa0\x82\xa0\0", 5), 5, 3, true},  // characters, as Wine counts
        {std::string("\x82\xa0\x82\xa0\0", 5), 5, 5, true},  // bytes
        {std::string("\x82\xa0\x82\xa0\0", 5), 5, 2, false},
        {std::string("\x82\xa0\x82\xa0\0", 5), 5, 4, false},
    };
    CheckAnswers(answers, sizeof answers / sizeof answers[0]);
}
