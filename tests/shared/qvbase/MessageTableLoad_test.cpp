// The first load of the message table fails part way: this program replaces
// the global allocator with one that raises the foundation's out-of-memory
// failure once, after a given number of blocks. The failure's own text is
// looked up in the table being built, on the same thread.
#include "ErrorCodes.h"
#include "QEException.h"
#include "RSTRING.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<int> blocksBeforeFailure{-1};  // -1: never fail

void* Allocate(size_t size)
{
    int left = blocksBeforeFailure.load();
    if (left == 0) {
        blocksBeforeFailure = -1;  // once
        ThrowError(nullptr, "test allocator", QE_OUT_OF_MEMORY, 0, "MessageTableLoad_test",
                   __LINE__, __TIME__);
    }
    if (left > 0)
        blocksBeforeFailure = left - 1;
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

TEST(MessageTableLoad, AFailedLoadKeepsItsRowsAndIsNeverRetried)
{
    // Some rows in: past the first sections, far from the last.
    blocksBeforeFailure = 40;
    int code = 0;
    std::string description;
    try {
        StringTable::GetString("KRX_TOOLERR", "DiskFull", nullptr);
    } catch (const QEException& e) {
        code = e.GetErrorCode();
        description = e.GetDescription();
    }
    blocksBeforeFailure = -1;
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
