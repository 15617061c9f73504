// The very first load of the message table fails before a table exists (the
// program's allocator raises the foundation's out-of-memory failure at the
// table's own block): every later look-up falls back and the load is never
// tried again.
#include "ErrorCodes.h"
#include "FailingAllocator.h"
#include "QEException.h"
#include "RSTRING.h"

#include <gtest/gtest.h>

TEST(MessageTableNoTable, LookUpsFallBackAndTheLoadIsNeverRetried)
{
    // The first block is the fallback text's record, the second the table.
    FailAfterBlocks(1);
    int code = 0;
    try {
        StringTable::GetString("ERR_DESCR", "PATH_IS_EMPTY", nullptr);
    } catch (const QEException& e) {
        code = e.GetErrorCode();
    }
    FailAfterBlocks(-1);
    EXPECT_EQ(code, QE_OUT_OF_MEMORY);

    struct Row {
        const char* section;
        const char* key;
        const char* text;
        bool owned;
    } rows[] = {{"ERR_DESCR", "PATH_IS_EMPTY", nullptr, true},
                {"ERRORS", "STRING_NOT_IN_TABLE", nullptr, true},
                {"DIRECTORY_ACCESS", "ANY", nullptr, true}};
    const long before = BlocksHandedOut();
    for (Row& row : rows) {
        TableString text = StringTable::GetString(row.section, row.key, nullptr);
        row.text = text.GetText();  // not owned: it outlives the result
        row.owned = text.IsOwned();
    }
    EXPECT_EQ(BlocksHandedOut(), before);  // no second load
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.section << ' ' << row.key);
        EXPECT_STREQ(row.text, "String Not Found In Table");
        EXPECT_FALSE(row.owned);
    }
    TableString withDefault = StringTable::GetString("ERR_DESCR", "PATH_IS_EMPTY", "default");
    EXPECT_STREQ(withDefault.GetText(), "default");
    EXPECT_TRUE(withDefault.IsOwned());
}
