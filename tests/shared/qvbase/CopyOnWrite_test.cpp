/*
 * Checks CopyOnWriteMemory, the reference-counted record behind DynamicString. It covers how
 * ResizeBuffer picks capacities, how a block adopted from the caller is copied before any change,
 * and how writing to a shared record splits it off. It also covers the shared empty record, and
 * checks that a failed allocation raises out of memory with the old block intact.
 */
#include "CopyOnWrite.h"
#include "QEException.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(CopyOnWriteMemory, GrowthAddsAThirtySecondAndFourWhileExactRequestsOnlyRound)
{
    struct Row {
        int32_t request;
        bool exact;
        int32_t capacity;
    };
    // One record through a sequence of requests.
    const Row rows[] = {
        {100, false, 108},   // 100 + 3 + 4 = 107, rounded up
        {100, false, 108},   // room enough: nothing changes
        {60, false, 108},
        {50, true, 52},      // an exact request may shrink
        {101, true, 104},
        {1000, false, 1036}, // 1000 + 31 + 4
        {1, true, 4},
    };
    // A non-exact request gets request + request/32 + 4, rounded up to a multiple of 4, and never
    // shrinks the record (60 keeps 108). An exact request only rounds (101 to 104) and may shrink
    // it.
    CopyOnWriteMemory record;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.request << (row.exact ? " exact" : ""));
        record.ResizeBuffer(row.request, true, row.exact);
        EXPECT_EQ(record.GetCapacity(), row.capacity);
        EXPECT_TRUE(record.IsOwned());
    }
}

TEST(CopyOnWriteMemory, ResizingAnAdoptedBlockCopiesItAndNeverTouchesItAgain)
{
    char caller[8] = "abcdef";
    // The false argument leaves the caller's array in place as the record's data, not owned by the
    // record.
    CopyOnWriteMemory record(caller, 7, false);
    EXPECT_EQ(record.GetData(), caller);
    EXPECT_FALSE(record.IsOwned());
    // Growing copies the contents into a block of the record's own; the caller's array is then
    // left alone, as the write to the copy shows.
    record.ResizeBuffer(20, true, false);
    EXPECT_NE(record.GetData(), caller);
    EXPECT_TRUE(record.IsOwned());
    EXPECT_STREQ(record.GetData(), "abcdef");
    record.GetData()[0] = 'X';
    EXPECT_STREQ(caller, "abcdef");
}

TEST(CopyOnWriteMemory, WritingASharedRecordGivesTheWriterAnExactPrivateCopy)
{
    CopyOnWriteMemory* first = new CopyOnWriteMemory("hello", 6, true);
    // 6 bytes round up to 8.
    EXPECT_EQ(first->GetCapacity(), 8);
    CopyOnWriteMemory* second = new CopyOnWriteMemory;
    // ShareRecord leaves second pointing at first's record and counts the extra holder.
    CopyOnWriteMemory::ShareRecord(second, first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    CopyOnWriteMemory::ShareRecord(second, second);  // sharing with itself is harmless
    EXPECT_EQ(first->GetRefCount(), 2);

    // With two holders, asking for writable data gives second its own copy with the same capacity
    // and drops first to one holder.
    char* data = CopyOnWriteMemory::GetWritableData(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetCapacity(), 8);
    data[0] = 'j';
    EXPECT_STREQ(first->GetData(), "hello");
    EXPECT_STREQ(second->GetData(), "jello");
    EXPECT_EQ(CopyOnWriteMemory::GetWritableData(second), data);  // sole holder: in place

    // first is the sole holder, so nothing is copied: 30 + 30/32 + 4 = 34, rounded up to 36, and
    // the contents stay.
    int32_t capacity = CopyOnWriteMemory::MakeWritable(first, 30, true, false);
    EXPECT_EQ(capacity, 36);
    EXPECT_STREQ(first->GetData(), "hello");
    // Each holder releases its own reference.
    first->Release();
    second->Release();
}

TEST(CopyOnWriteMemory, TheEmptyRecordIsSharedAndNeverWritten)
{
    // The empty record holds only the NUL (capacity 1) and is not owned.
    CopyOnWriteMemory* empty = GetEmptyCopyOnWriteMemory();
    EXPECT_EQ(empty->GetCapacity(), 1);
    EXPECT_STREQ(empty->GetData(), "");
    EXPECT_FALSE(empty->IsOwned());

    DynamicString a;
    DynamicString b("text");
    b.Clear();
    // A default string and a cleared one both point at the shared record.
    EXPECT_EQ(a.GetCopyOnWriteMemory(), empty);
    EXPECT_EQ(b.GetCopyOnWriteMemory(), empty);
    EXPECT_EQ(b.GetCapacity(), 1);
    b.Append("x");  // copies before writing: the shared empty text stays empty
    EXPECT_NE(b.GetCopyOnWriteMemory(), empty);
    EXPECT_STREQ(empty->GetData(), "");
    EXPECT_STREQ(b.GetText(), "x");
}

TEST(CopyOnWriteMemory, AFailedAllocationRaisesOutOfMemoryAndKeepsTheBlock)
{
    CopyOnWriteMemory record("keep", 5, true);
    char* data = record.GetData();
    struct Row {
        int32_t request;
        bool exact;
    };
    // No 32-bit process gets 2 GiB; growth near the int32 limit must fail
    // rather than wrap round to a small block.
    const Row rows[] = {{0x7FFFFFF0, true}, {0x7FFFFFF0, false}, {0x7FFFFFFF, true}};
    // Each row must throw. Afterwards the data pointer, the capacity of 8 ("keep" plus NUL,
    // rounded up) and the contents must be unchanged.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.request);
        try {
            record.ResizeBuffer(row.request, true, row.exact);
            ADD_FAILURE() << "no exception";
        } catch (const QEException& e) {
            EXPECT_EQ(e.GetErrorCode(), -17000);
            EXPECT_STREQ(e.GetDescription(), "Out of memory.");
            EXPECT_STREQ(e.GetFunction(), "CopyOnWriteMemory::ResizeBuffer");
            EXPECT_STREQ(e.GetFile(), "CopyOnWrite");
        }
        EXPECT_EQ(record.GetData(), data);
        EXPECT_EQ(record.GetCapacity(), 8);
        EXPECT_STREQ(record.GetData(), "keep");
    }
}
