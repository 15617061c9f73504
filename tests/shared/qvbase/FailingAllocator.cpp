/*
 * Replaces the program's global new and delete. Every allocation goes through Allocate, which
 * counts blocks in handedOut. When the countdown set by FailAfterBlocks reaches 0, Allocate resets
 * it to -1 and raises QE_OUT_OF_MEMORY instead of allocating. Every delete goes straight to free,
 * matching malloc.
 */
#include "FailingAllocator.h"

#include "ErrorCodes.h"
#include "QEException.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> blocksBeforeFailure{-1};
std::atomic<long> handedOut{0};

void* Allocate(size_t size)
{
    const int left = blocksBeforeFailure.load();
    if (left == 0) {
        blocksBeforeFailure = -1;  // once
        ThrowError(nullptr, "test allocator", QE_OUT_OF_MEMORY, 0, "FailingAllocator", __LINE__,
                   __TIME__);
    }
    if (left > 0)
        blocksBeforeFailure = left - 1;
    // malloc(0) may return null, so a zero-size request asks for one byte and a null result then
    // means only a real failure.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++handedOut;
    return block;
}

}  // namespace

void FailAfterBlocks(int count)
{
    blocksBeforeFailure = count;
}

long BlocksHandedOut()
{
    return handedOut;
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
