// Heap blocks must come back on every way out of an operation. This program
// replaces the global allocator with one that counts the blocks it hands out
// and can be told to fail.
#include "QEException.h"
#include "RSTRING.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<long> liveBlocks{0};
std::atomic<int> allocationsBeforeFailure{-1};  // -1: never fail

void* Allocate(size_t size)
{
    int left = allocationsBeforeFailure.load();
    if (left == 0)
        throw std::bad_alloc();
    if (left > 0)
        allocationsBeforeFailure = left - 1;
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++liveBlocks;
    return block;
}

void Free(void* block) noexcept
{
    if (block) {
        --liveBlocks;
        std::free(block);
    }
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }

TEST(StringAllocation, AFailedResizeOfASharedBufferLeaksNoRecord)
{
    DynamicString first("keep");
    DynamicString second(first);
    // The message table, loaded by the first raise, stays for the process.
    StringTable::GetString("QE_ERRORS", "QE_OUT_OF_MEMORY", nullptr);
    long before = liveBlocks;
    int code = 0;
    try {
        second.SetBufferSize(0x7FFFFFF0, true, true);
    } catch (const QEException& e) {
        code = e.GetErrorCode();
    }
    long after = liveBlocks;  // the exception and its texts are gone by now
    EXPECT_EQ(code, -17000);
    EXPECT_EQ(after, before);
    EXPECT_STREQ(second.GetText(), "keep");
    EXPECT_EQ(second.GetCopyOnWriteMemory(), first.GetCopyOnWriteMemory());
}

TEST(StringAllocation, ConvertToUtf8FreesItsWideBlockOnEveryWayOut)
{
    DynamicString text(std::string(1000, 'x').c_str());  // beyond the stack buffers
    char buffer[512];

    long before = liveBlocks;
    char* converted = text.ConvertToUtf8(buffer);
    long whileHeld = liveBlocks;
    FreeConvertedText(converted);
    EXPECT_NE(converted, buffer);
    EXPECT_EQ(whileHeld, before + 1);
    EXPECT_EQ(liveBlocks, before);

    // The wide block is granted, the UTF-8 block is refused.
    bool refused = false;
    allocationsBeforeFailure = 1;
    try {
        text.ConvertToUtf8(buffer);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    allocationsBeforeFailure = -1;
    EXPECT_TRUE(refused);
    EXPECT_EQ(liveBlocks, before);
}

TEST(StringAllocation, ConversionsIntoAFixedStringFreeTheirTemporaryBlock)
{
    StaticString<64> fixed;
    long before = liveBlocks;
    fixed.Assign(std::wstring(100, L'w').c_str());
    fixed.AssignFromUtf8(std::string(800, 'u').c_str(), -1);
    EXPECT_EQ(liveBlocks, before);
    EXPECT_EQ(fixed.GetLength(), 64);
}
