#include "ErrorCodes.h"
#include "PathScratch.h"
#include "QVStringTable.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

#include <string>

using Cp932StringTable = RunTimeCodePage932;

namespace {

struct HashRow {
    const char* text;
    int bucket;
};

void ExpectBuckets(const HashRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(QVStringTable::Hash(BufferString(rows[i].text)), rows[i].bucket);
    }
}

}  // namespace

TEST(StringTable, IndexesFollowTheOrderOfFirstUse)
{
    QVStringTable table;
    EXPECT_EQ(table.GetIndexForString(BufferString("")), -1);
    EXPECT_EQ(table.GetIndexForString(BufferString("abc")), 0);
    EXPECT_EQ(table.GetIndexForString(BufferString("xyz")), 1);
    EXPECT_EQ(table.GetIndexForString(DynamicString("abc")), 0);
    EXPECT_EQ(table.GetIndexForString(BufferString("ABC")), 2) << "case counts";
    // Same bucket (one first byte, short texts), different strings.
    EXPECT_EQ(table.GetIndexForString(BufferString("ab")), 3);
    EXPECT_EQ(table.GetIndexForString(BufferString("a")), 4);
    EXPECT_EQ(table.GetCount(), 5);

    EXPECT_STREQ(table.GetStringForIndex(1).GetText(), "xyz");
    EXPECT_STREQ(table.GetStringForIndex(-5).GetText(), "");
    for (int32_t bad : {5, 1000}) {
        SCOPED_TRACE(bad);
        const QEException failure = Raised([&] { table.GetStringForIndex(bad); });
        EXPECT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
        EXPECT_STREQ(failure.GetDescription(), "Incorrect file format.");
    }
}

TEST(StringTable, HashTakesTheFirstBytesByLength)
{
    const HashRow rows[] = {
        {"abc", 97},                 // the first byte
        {"\xE9xy", 5283},            // 0xFFFFFFE9: the byte widened with its sign
        {"abcd", 401},               // the first word, 0x64636261
        {"abcdefg", 401},
        {"abcdefgh", 2259},          // the first two words added
        {"abcdefghijk", 2259},
        {"\x83\x5C\x83\x5C" "a", 7132},  // five single-byte characters
        {"abc\x83", 6439},           // four characters: the first word
        {"abcdefg\x83", 9778},       // eight characters: two words
    };
    ExpectBuckets(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(Cp932StringTable, HashCountsDoubleByteCharactersOnce)
{
    const HashRow rows[] = {
        {"\x83\x5C\x83\x5C" "a", 5181},                 // three characters: the first byte
        {"\x83\x5C\x83\x5C\x83\x5C\x83\x5C", 7132},     // four characters: the first word
        // A lead byte before the NUL is no character.
        {"abc\x83", 97},
        {"abcdefg\x83", 401},
    };
    ExpectBuckets(rows, sizeof rows / sizeof rows[0]);
}
