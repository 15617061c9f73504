// HeapBuffer: the owner of one block from the C heap and its size, released
// on every way out of its user.
//
//   HeapBuffer buffer(fileSize);   // fileSize bytes, or QEException -17000
//   fread(buffer.GetData(), 1, fileSize, file);
//
// Failure contract: an allocation that fails raises -17000 and leaves the
// buffer empty (data null, size 0); a size of 0 allocates nothing.
#pragma once

#include <cstdint>

class HeapBuffer {
public:
    HeapBuffer() = default;
    explicit HeapBuffer(uint32_t size);
    ~HeapBuffer() { Free(); }
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;

    // Releases the block; data and size become 0.
    void Free();
    // Allocates size bytes when there is no block yet.
    void EnsureAllocated();
    uint8_t* GetData() const { return data_; }
    uint32_t GetSize() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};
