// CopyOnWriteMemory: the reference-counted heap record behind DynamicString.
// Several strings may hold one record; a holder writes to the data only while
// it is the record's sole holder, and otherwise first takes a private copy.
// Operations that may replace the record take the holder's pointer by reference.
//
//   CopyOnWriteMemory* a = ...;            // refCount 1
//   CopyOnWriteMemory::ShareRecord(b, a);  // a and b hold one record, refCount 2
//   CopyOnWriteMemory::GetWritableData(b); // b gets an exact private copy
//
// Growth: a request that is not exact adds size / 32 + 4 before rounding up to
// a multiple of 4 (100 -> 108); an exact request rounds only (101 -> 104) and
// may shrink the block.
// Failure: a block that cannot be allocated raises QEException -17000 and
// leaves the record (and the holder) as they were.
#pragma once

#include <atomic>
#include <cstdint>

class CopyOnWriteMemory {
public:
    // capacity 0, no data, not owned, refCount 1.
    CopyOnWriteMemory();
    // copy: an owned exact copy of size bytes of data (raises -17000);
    // otherwise adopts data (capacity size, not owned).
    CopyOnWriteMemory(const char* data, int32_t size, bool copy);
    ~CopyOnWriteMemory();
    CopyOnWriteMemory(const CopyOnWriteMemory&) = delete;
    CopyOnWriteMemory& operator=(const CopyOnWriteMemory&) = delete;

    void AddRef();
    // The holder that brings the count to 0 deletes the record.
    void Release();

    // Makes room for newSize bytes (rules above). preserve keeps the contents
    // up to the smaller size.
    void ResizeBuffer(int32_t newSize, bool preserve, bool exact);
    // Resizes exactly to size and copies size bytes of data.
    void SetContents(const char* data, int32_t size);

    // Gives holder a private record of at least size bytes; returns its capacity.
    static int32_t MakeWritable(CopyOnWriteMemory*& holder, int32_t size, bool preserve,
                                bool exact);
    // Gives holder a private record with the same contents; returns its data.
    static char* GetWritableData(CopyOnWriteMemory*& holder);
    // Makes holder's record use data (size bytes, caller's) without copying.
    static void AdoptBuffer(CopyOnWriteMemory*& holder, char* data, int32_t size);
    // holder shares other; safe when other already is holder's record.
    static void ShareRecord(CopyOnWriteMemory*& holder, CopyOnWriteMemory* other);

    int32_t GetCapacity() const { return capacity_; }
    char* GetData() const { return data_; }
    bool IsOwned() const { return owned_; }
    int32_t GetRefCount() const { return refCount_.load(std::memory_order_acquire); }

private:
    int32_t capacity_ = 0;
    char* data_ = nullptr;
    bool owned_ = false;
    std::atomic<int32_t> refCount_{1};
};

// The shared record of every empty DynamicString: one byte, the empty text,
// never written and never freed while the process runs; built on the first
// call (ProcessObjects.h). It adds no reference: callers do.
CopyOnWriteMemory* GetEmptyCopyOnWriteMemory();
