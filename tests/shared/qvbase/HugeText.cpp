/*
 * Builds the text by reserving an address range of whole 16 MiB views, releasing it, and mapping
 * the two sections into it back to back. body_ goes into every view but the last, and tail_ into
 * the last. Because body_ is mapped many times, a write through one of its views shows in all of
 * them.
 */
#include "HugeText.h"

#include <cstring>

namespace {

HANDLE FilledSection(size_t size, char fill, size_t filled)
{
    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        DWORD(size), nullptr);
    if (!section)
        return nullptr;
    if (void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, size)) {
        std::memset(view, fill, filled);
        UnmapViewOfFile(view);
    }
    return section;
}

}  // namespace

HugeText::HugeText(char fill, size_t length)
{
    // The views must hold the text plus its NUL. For a length of 2^30, (2^30 + 1 + 2^24 - 1) /
    // 2^24 gives 65 views. The tail then gets 2^30 - 64 * 2^24 = 0 fill bytes, so the NUL is its
    // first byte.
    const size_t views = (length + 1 + kView - 1) / kView;
    body_ = FilledSection(kView, fill, kView);
    tail_ = FilledSection(kView, fill, length - (views - 1) * kView);
    if (!body_ || !tail_)
        return;
    // Another thread may take part of the range between its release and
    // the views: a few tries.
    for (int attempt = 0; attempt < 5 && !base_; ++attempt) {
        char* range =
            static_cast<char*>(VirtualAlloc(nullptr, views * kView, MEM_RESERVE, PAGE_NOACCESS));
        if (!range)
            return;
        VirtualFree(range, 0, MEM_RELEASE);
        base_ = range;
        for (size_t i = 0; i < views && base_; ++i) {
            void* view = MapViewOfFileEx(i + 1 < views ? body_ : tail_, FILE_MAP_WRITE, 0, 0,
                                         kView, range + i * kView);
            // A failed view unmaps everything and nulls base_, which ends this loop and lets the
            // outer loop try a new range.
            if (view)
                views_.push_back(view);
            else
                Unmap();
        }
    }
}

HugeText::~HugeText()
{
    Unmap();
    if (body_)
        CloseHandle(body_);
    if (tail_)
        CloseHandle(tail_);
}

void HugeText::Unmap()
{
    for (void* view : views_)
        UnmapViewOfFile(view);
    views_.clear();
    base_ = nullptr;
}
