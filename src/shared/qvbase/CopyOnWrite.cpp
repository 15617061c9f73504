#include "CopyOnWrite.h"

#include "ErrorCodes.h"
#include "QEException.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void ThrowOutOfMemory(int line)
{
    // The description is the code's own text, taken by the exception.
    ThrowError(nullptr, "CopyOnWriteMemory::ResizeBuffer", QE_OUT_OF_MEMORY, 0, "CopyOnWrite",
               line, __TIME__);
}

}  // namespace

CopyOnWriteMemory::CopyOnWriteMemory() = default;

CopyOnWriteMemory::CopyOnWriteMemory(const char* data, int32_t size, bool copy)
{
    if (copy) {
        ResizeBuffer(size, false, true);
        if (size > 0)
            std::memcpy(data_, data, size);
    } else {
        data_ = const_cast<char*>(data);
        capacity_ = size;
    }
}

CopyOnWriteMemory::~CopyOnWriteMemory()
{
    if (owned_)
        std::free(data_);
}

void CopyOnWriteMemory::AddRef()
{
    refCount_.fetch_add(1, std::memory_order_relaxed);
}

void CopyOnWriteMemory::Release()
{
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void CopyOnWriteMemory::ResizeBuffer(int32_t newSize, bool preserve, bool exact)
{
    // A negative request is a size that wrapped: it never "already fits".
    if (newSize < 0)
        ThrowOutOfMemory(__LINE__);
    // Sizes are worked out in 64 bits: growth near the int32 limit must fail
    // as out of memory, not wrap round to a small block.
    int64_t size = newSize;
    if (newSize > capacity_) {
        if (!exact)
            size += (newSize >> 5) + 4;
    } else if (!exact) {
        return;
    }
    size = size < 4 ? 4 : (size + 3) & ~int64_t(3);
    if (size > INT32_MAX)
        ThrowOutOfMemory(__LINE__);

    if (owned_) {
        char* block = static_cast<char*>(std::realloc(data_, size_t(size)));
        if (!block)
            ThrowOutOfMemory(__LINE__);
        data_ = block;
    } else {
        char* block = static_cast<char*>(std::malloc(size_t(size)));
        if (!block)
            ThrowOutOfMemory(__LINE__);
        if (preserve && data_)
            std::memcpy(block, data_, size_t(capacity_ < size ? capacity_ : size));
        // An adopted block stays with its owner.
        data_ = block;
        owned_ = true;
    }
    capacity_ = int32_t(size);
}

void CopyOnWriteMemory::SetContents(const char* data, int32_t size)
{
    ResizeBuffer(size, false, true);
    if (size > 0)
        std::memmove(data_, data, size);
}

int32_t CopyOnWriteMemory::MakeWritable(CopyOnWriteMemory*& holder, int32_t size, bool preserve,
                                        bool exact)
{
    CopyOnWriteMemory* old = holder;
    if (old->GetRefCount() == 1) {
        old->ResizeBuffer(size, preserve, exact);
        return old->capacity_;
    }
    // A failed allocation must not leak the new record.
    std::unique_ptr<CopyOnWriteMemory> fresh(new CopyOnWriteMemory);
    fresh->ResizeBuffer(size, false, exact);
    if (preserve) {
        // As much as the sole holder's own block would keep: the whole old
        // block when the new one is not smaller.
        const int32_t keep =
            old->capacity_ < fresh->capacity_ ? old->capacity_ : fresh->capacity_;
        if (keep > 0)
            std::memcpy(fresh->data_, old->data_, keep);
    } else if (fresh->capacity_ > 0) {
        fresh->data_[0] = '\0';  // never hand out a block without a terminator
    }
    holder = fresh.release();
    old->Release();
    return holder->capacity_;
}

char* CopyOnWriteMemory::GetWritableData(CopyOnWriteMemory*& holder)
{
    CopyOnWriteMemory* old = holder;
    if (old->GetRefCount() == 1)
        return old->data_;
    holder = new CopyOnWriteMemory(old->data_, old->capacity_, true);
    old->Release();
    return holder->data_;
}

void CopyOnWriteMemory::AdoptBuffer(CopyOnWriteMemory*& holder, char* data, int32_t size)
{
    CopyOnWriteMemory* old = holder;
    if (old->GetRefCount() == 1) {
        if (old->owned_)
            std::free(old->data_);
        old->data_ = data;
        old->owned_ = false;
        old->capacity_ = size;
        return;
    }
    holder = new CopyOnWriteMemory(data, size, false);
    old->Release();
}

void CopyOnWriteMemory::ShareRecord(CopyOnWriteMemory*& holder, CopyOnWriteMemory* other)
{
    other->AddRef();
    CopyOnWriteMemory* old = holder;
    holder = other;
    old->Release();
}

CopyOnWriteMemory* GetEmptyCopyOnWriteMemory()
{
    // A writable byte rather than a literal: even a stray write of the
    // terminator cannot fault.
    static char emptyText[1] = {'\0'};
    static CopyOnWriteMemory empty(emptyText, 1, false);
    return &empty;
}
