/*
 * Allocates with malloc on construction or on demand and releases with free. A failed allocation
 * resets the size before raising out of memory.
 */
#include "HeapBuffer.h"

#include "ErrorCodes.h"
#include "QEException.h"

#include <cstdlib>

HeapBuffer::HeapBuffer(uint32_t size) : size_(size)
{
    EnsureAllocated();
}

void HeapBuffer::Free()
{
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

void HeapBuffer::EnsureAllocated()
{
    // An existing block or a size of zero makes this a no-op.
    if (data_ || size_ == 0)
        return;
    data_ = static_cast<uint8_t*>(std::malloc(size_));
    if (!data_) {
        size_ = 0;
        ThrowError(nullptr, "HeapBuffer::EnsureAllocated", QE_OUT_OF_MEMORY, 0, "INIOBJ", __LINE__,
                   __TIME__);
    }
}
