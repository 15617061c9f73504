/*
 * Tests FormatString and the Format and ReplaceArgument members of the string kinds. It checks how
 * many bytes a bounded write keeps and what it returns, and that a cut under the
 * RunTimeCodePage932 fixture never splits a two-byte character. It also checks that numbers get a
 * period whatever LC_NUMERIC says, and what text a throwing formatter leaves. The formatter hook
 * is swapped with SetFormatterForTests and put back before any expectation runs, so later tests
 * never see the throwing one. ReplaceArgument is checked for replacing only the leftmost
 * placeholder and for the marker it appends when there is none.
 */
#include "FormatString.h"
#include "RunTimeCodePage.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>

using Mbcs932Format = RunTimeCodePage932;

TEST(FormatString, StoresAtMostSizeMinusOneCharactersAndATerminator)
{
    struct Row {
        const char* text;
        int size;
        const char* stored;
        int result;
    };
    // Each row gives the size passed, the text the buffer must hold and the return: the text's
    // length when it fits with its terminator, else -1 with size minus one bytes kept; "abc" in 3
    // keeps "ab", and size 1 keeps only the terminator.
    const Row rows[] = {
        {"abc", 4, "abc", 3},
        {"abc", 3, "ab", -1},
        {"ab", 3, "ab", 2},
        {"abc", 1, "", -1},
        {"", 1, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" in " << row.size);
        char buffer[8];
        // Filling with '#' first makes a missing terminator show up as stray '#' characters
        // instead of passing by chance.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(FormatString(buffer, row.size, "%s", row.text), row.result);
        EXPECT_STREQ(buffer, row.stored);
    }
    char buffer[64];
    // "%05s" zero-pads a string and "%e" prints a three-digit exponent here, and the expected text
    // pins both down.
    FormatString(buffer, sizeof buffer, "%05s|%e|%d", "ab", 1.5, -7);
    EXPECT_STREQ(buffer, "000ab|1.500000e+000|-7");  // msvcrt's formatter
}

TEST_F(Mbcs932Format, ACutNeverSplitsADoubleByteCharacter)
{
    char buffer[8];
    // Size 4 leaves three bytes, which would end inside the last two-byte character, so the whole
    // character is left out and the call returns -1; size 5 fits all four bytes.
    EXPECT_EQ(FormatString(buffer, 4, "%s", "ab\x83\x5C"), -1);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(FormatString(buffer, 5, "%s", "ab\x83\x5C"), 4);
    EXPECT_STREQ(buffer, "ab\x83\x5C");
}

TEST(FormatString, TheDecimalPointIsAlwaysAPeriod)
{
    // The check needs a locale whose decimal separator is a comma, so the test skips where that
    // locale is not installed.
    if (!std::setlocale(LC_NUMERIC, "French_France.1252"))
        GTEST_SKIP() << "no French locale";
    char local[16];
    // _snprintf follows the process locale and gives the comma that FormatString must not use.
    _snprintf(local, sizeof local, "%.1f", 2.5);
    char buffer[16];
    FormatString(buffer, sizeof buffer, "%.1f", 2.5);
    // LC_NUMERIC is set back to "C" before the checks, so later tests never run under the French
    // locale.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(local, "2,5");  // the user's locale is in force
    EXPECT_STREQ(buffer, "2.5");
}

namespace {

// Installed as the formatter below, it throws on every call, so each FormatString call takes its
// failure path.
int ThrowingFormatter(char*, size_t, const char*, _locale_t, va_list)
{
    throw std::runtime_error("bad format");
}

}  // namespace

TEST(FormatString, AFormatterFailureLeavesTheFixedMessage)
{
    // The previous formatter is kept so it can be restored once the calls are done.
    Formatter previous = SetFormatterForTests(ThrowingFormatter);
    char wide[64];
    // Six bytes cannot hold the fixed message, so this buffer shows how it is cut: "Error" and the
    // terminator.
    char narrow[6];
    int wideResult = FormatString(wide, sizeof wide, "%s", "x");
    int narrowResult = FormatString(narrow, sizeof narrow, "%s", "x");
    // Starting from non-empty text shows that Format replaces the old text with the message.
    StaticString<64> text("old");
    text.Format("%d", 1);
    SetFormatterForTests(previous);

    EXPECT_EQ(wideResult, -1);
    EXPECT_STREQ(wide, "Error occurred formatting the string.");
    EXPECT_EQ(narrowResult, -1);
    EXPECT_STREQ(narrow, "Error");
    EXPECT_STREQ(text.GetText(), "Error occurred formatting the string.");
}

TEST(StringFormat, FormatsWithinTheCurrentCapacity)
{
    const std::string hundred(100, 'x');
    StaticString<64> fixed;
    // The 100-character result is cut to 63, the capacity less one byte for the terminator.
    fixed.Format("%s", hundred.c_str());
    EXPECT_EQ(fixed.GetLength(), 63);

    DynamicString dynamic;
    // With 200 bytes reserved, the 103-byte result (100 x's, '-', "42") fits whole.
    dynamic.Reserve(200);
    dynamic.Format("%s-%d", hundred.c_str(), 42);
    EXPECT_EQ(std::string(dynamic.GetText()), hundred + "-42");
    EXPECT_EQ(dynamic.GetLength(), 103);

    char buffer[8] = "abcdef";
    // The view's room is the six characters already in buffer, not sizeof buffer, so the ten
    // digits are cut to six.
    BufferString view(buffer);
    view.Format("%d", 1234567890);
    EXPECT_STREQ(buffer, "123456");
}

TEST(StringReplaceArgument, ReplacesTheFirstPlaceholderOnly)
{
    DynamicString message("Invalid value for XML attribute '%1' on line %2 character %3");
    message.ReplaceArgument("id", 1);
    message.ReplaceArgument(12, 2);
    message.ReplaceArgument(DynamicString("5"), 3);
    EXPECT_STREQ(message.GetText(), "Invalid value for XML attribute 'id' on line 12 character 5");

    struct Row {
        const char* text;
        const char* replacement;
        int calls;  // for argument 1
        const char* result;
    };
    // Each call replaces only the leftmost "%1", found as a plain prefix: "%10" counts as "%1"
    // then '0', "%%" is no escape, and inserted text is not searched again, so a replacement "%2"
    // stays.
    const Row rows[] = {
        {"Expected %1 arguments, found %2.", "3", 1, "Expected 3 arguments, found %2."},
        {"%1 and %1", "x", 1, "x and %1"},
        {"%1 and %1", "x", 2, "x and x"},
        {"%10 then %1", "y", 1, "y0 then %1"},  // a plain prefix match
        {"100%%1", "y", 1, "100%y"},            // no escape
        {"%1", "%2", 1, "%2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" x" << row.calls);
        DynamicString text(row.text);
        for (int i = 0; i < row.calls; ++i)
            text.ReplaceArgument(row.replacement, 1);
        EXPECT_STREQ(text.GetText(), row.result);
    }
}

TEST(StringReplaceArgument, AMissingPlaceholderAppendsAVisibleMarker)
{
    // With no placeholder, " COULD NOT FIND %<n>TO REPLACE WITH <value> " is appended: no space
    // before "TO" and one at the end.
    DynamicString text("No placeholder.");
    text.ReplaceArgument(7, 3);
    EXPECT_STREQ(text.GetText(), "No placeholder. COULD NOT FIND %3TO REPLACE WITH 7 ");

    DynamicString file("Could not open.");
    file.ReplaceArgument("C:\\a b.txt", 1);
    EXPECT_STREQ(file.GetText(), "Could not open. COULD NOT FIND %1TO REPLACE WITH C:\\a b.txt ");

    // A different placeholder, "%2", does not satisfy a request for argument 1.
    StaticString<64> fixed("%2 stays");
    fixed.ReplaceArgument(DynamicString("x"), 1);
    EXPECT_STREQ(fixed.GetText(), "%2 stays COULD NOT FIND %1TO REPLACE WITH x ");
}
