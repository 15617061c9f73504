// The first load of the message table fails part way (the program's
// allocator raises the foundation's out-of-memory failure once). The
// failure's own text is looked up in the table being built, on the same
// thread.
#include "ErrorCodes.h"
#include "FailingAllocator.h"
#include "QEException.h"
#include "RSTRING.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageTableLoad, AFailedLoadKeepsItsRowsAndIsNeverRetried)
{
    // Some rows in: past the first sections, far from the last.
    FailAfterBlocks(40);
    int code = 0;
    std::string description;
    try {
        StringTable::GetString("KRX_TOOLERR", "DiskFull", nullptr);
    } catch (const QEException& e) {
        code = e.GetErrorCode();
        description = e.GetDescription();
    }
    FailAfterBlocks(-1);
    EXPECT_EQ(code, QE_OUT_OF_MEMORY);
    EXPECT_EQ(description, "Out of memory.");  // found among the rows loaded so far

    // The rows loaded before the failure answer; the rest fall back, and the
    // load is not tried again.
    TableString first = StringTable::GetString("ERRORS", "STRING_NOT_IN_TABLE", "default");
    EXPECT_STREQ(first.GetText(), "String not found in the language resource files");
    EXPECT_FALSE(first.IsOwned());
    EXPECT_STREQ(StringTable::GetString("KRX_TOOLERR", "DiskFull", nullptr).GetText(),
                 "String not found in the language resource files");
    TableString withDefault = StringTable::GetString("KRX_TOOLERR", "DiskFull", "default");
    EXPECT_STREQ(withDefault.GetText(), "default");
    EXPECT_TRUE(withDefault.IsOwned());
}
