// A text of about 1 GiB for the size-limit tests, without the memory:
// length bytes of one character and a NUL, writable, laid out in views of two
// shared sections of 16 MiB, so the whole text costs 32 MiB of pages.
#pragma once

#include "WinSys.h"

#include <cstddef>
#include <vector>

class HugeText {
public:
    HugeText(char fill, size_t length);
    ~HugeText();
    HugeText(const HugeText&) = delete;
    HugeText& operator=(const HugeText&) = delete;

    // Null when the process has no room for it.
    char* Get() const { return base_; }

private:
    void Unmap();

    static constexpr size_t kView = size_t(16) << 20;
    HANDLE body_ = nullptr;  // fill only
    HANDLE tail_ = nullptr;  // fill up to the end of the text, then NULs
    char* base_ = nullptr;
    std::vector<void*> views_;
};
