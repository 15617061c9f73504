/*
 * Implements the toolbox's handles, lists, array search and sort, shared random generator, double
 * classification and text helpers. A list lives inside a handle's block, so every list function
 * looks up the header through the handle (Header) instead of keeping a pointer to it, because
 * ToolboxListGrow may move the block through ToolboxSetHandleSize. Positions pass through
 * ResolvePosition and ItemAt. ToolboxListBinarySearch and ToolboxListSort hand the item area to
 * the array routines. ToolboxRandom packs its three generator values into one atomic word and
 * advances it by compare-and-swap; the fraction is then computed under 53-bit x87 precision. The
 * bounded text helpers count whole multibyte characters, not single bytes.
 */
#include "QVtoolbox.h"

#include "MbcsChars.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <float.h>
#include <limits>
#include <utility>

namespace {

ToolboxListHeader* Header(ToolboxList list)
{
    // The header is read from the block on every call, so a header pointer held across a growth
    // can point into a freed block.
    return static_cast<ToolboxListHeader*>(list->block);
}

char* ItemAt(ToolboxListHeader* header, int position)
{
    // The offset is computed in 64 bits so that position times itemSize cannot overflow an int;
    // with itemSize 4, position 3 is items + 8.
    return header->items + int64_t(position - 1) * header->itemSize;
}

// -1 names the first item, 0 the last.
int ResolvePosition(const ToolboxListHeader* header, int position)
{
    // Any other value, including an out-of-range one, passes through unchanged.
    if (position == -1)
        return 1;
    if (position == 0)
        return header->count;
    return position;
}

bool IsSpaceByte(char c)
{
    // The cast keeps bytes from 0x80 up out of isspace's negative, undefined range.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

ToolboxHandle ToolboxNewHandle(int size)
{
    if (size < 0)
        return nullptr;
    // The record and its block are allocated separately, so the record's address stays fixed while
    // resizing moves the block.
    auto* handle = static_cast<ToolboxHandle>(std::malloc(sizeof(ToolboxHandleRecord)));
    if (!handle)
        return nullptr;
    handle->block = nullptr;
    handle->size = 0;
    if (size > 0) {
        // calloc gives the zero-filled block; for size 0 the block stays null and size stays 0.
        handle->block = std::calloc(size_t(size), 1);
        if (!handle->block) {
            // The record is freed when the block cannot be had, so a failure leaks nothing.
            std::free(handle);
            return nullptr;
        }
        handle->size = size;
    }
    return handle;
}

void ToolboxDisposeHandle(ToolboxHandle handle)
{
    if (!handle)
        return;
    std::free(handle->block);
    std::free(handle);
}

int ToolboxSetHandleSize(ToolboxHandle handle, int newSize)
{
    if (newSize < 0)
        return 0;
    // realloc to 0 bytes may free the block and still answer null.
    if (newSize == 0) {
        std::free(handle->block);
        handle->block = nullptr;
        handle->size = 0;
        return 1;
    }
    // On failure realloc keeps the old block, so returning 0 here leaves the handle as it was.
    void* block = std::realloc(handle->block, size_t(newSize));
    if (!block)
        return 0;
    // realloc does not clear new bytes: growing from 28 to 48 bytes zeroes bytes 28 to 47.
    if (newSize > handle->size)
        std::memset(static_cast<char*>(block) + handle->size, 0, size_t(newSize - handle->size));
    handle->block = block;
    handle->size = newSize;
    return 1;
}

ToolboxList ToolboxListCreate(int itemSize)
{
    if (itemSize < 1)
        return nullptr;
    // The block holds only the header, with capacity 0, so the first append grows it.
    ToolboxList list = ToolboxNewHandle(kToolboxListHeaderSize);
    if (!list)
        return nullptr;
    ToolboxListHeader* header = Header(list);
    header->magic = kToolboxListMagic;
    header->growPercent = 10;
    header->minGrowth = 4;
    header->capacity = 0;
    header->itemSize = itemSize;
    header->count = 0;
    return list;
}

void ToolboxListDispose(ToolboxList list)
{
    ToolboxDisposeHandle(list);
}

int ToolboxListGrow(ToolboxList list)
{
    const ToolboxListHeader* header = Header(list);
    // In 64 bits: a large list must fail, not wrap to a small block.
    const int64_t capacity = header->capacity;
    // Worked example with the creation defaults: capacity 0 gives 0, raised to 4, plus 1, so
    // capacity 5; capacity 5 gives 550/100 = 5, plus 1, so capacity 11; capacity 11 gives 1210/100
    // = 12, plus 1, so capacity 24.
    int64_t growth = capacity * (100 + int64_t(header->growPercent)) / 100;
    if (growth < header->minGrowth)
        growth = header->minGrowth;
    growth += 1;
    const int64_t newCapacity = capacity + growth;
    const int64_t limit = std::numeric_limits<int32_t>::max();
    // A growth below 1 can come only from a negative growPercent and minGrowth; it fails instead
    // of shrinking the list.
    if (growth < 1 || newCapacity > limit)
        return 0;
    // For int items at capacity 5 the block needs 5 * 4 + 28 = 48 bytes.
    const int64_t newSize = newCapacity * header->itemSize + kToolboxListHeaderSize;
    if (newSize > limit)
        return 0;
    if (newSize != list->size && !ToolboxSetHandleSize(list, int(newSize)))
        return 0;
    // The header is fetched again because the resize may have moved the block.
    Header(list)->capacity = int32_t(newCapacity);
    return 1;
}

ToolboxList ToolboxListCopy(ToolboxList list)
{
    if (!list)
        return nullptr;
    const ToolboxListHeader* source = Header(list);
    ToolboxList copy = ToolboxListCreate(source->itemSize);
    if (!copy)
        return nullptr;
    // For a list built by ToolboxListGrow this product fits in 32 bits, since the source block
    // already held these bytes plus the header under the int32 limit.
    const int32_t itemBytes = source->count * source->itemSize;
    if (!ToolboxSetHandleSize(copy, itemBytes + kToolboxListHeaderSize)) {
        ToolboxListDispose(copy);
        return nullptr;
    }
    ToolboxListHeader* header = Header(copy);
    header->growPercent = source->growPercent;
    header->minGrowth = source->minGrowth;
    // The copy has no spare room, so the first append to it grows the copy.
    header->capacity = source->count;
    header->count = source->count;
    std::memcpy(header->items, source->items, size_t(itemBytes));
    return copy;
}

int ToolboxListAppend(ToolboxList list, const void* item)
{
    // A list that is full grows first; the header is fetched again afterwards because the block
    // may have moved.
    if (Header(list)->count >= Header(list)->capacity && !ToolboxListGrow(list))
        return 0;
    ToolboxListHeader* header = Header(list);
    char* slot = ItemAt(header, header->count + 1);
    if (item)
        std::memcpy(slot, item, size_t(header->itemSize));
    else
        std::memset(slot, 0, size_t(header->itemSize));
    header->count += 1;
    return 1;
}

void ToolboxListRemove(ToolboxList list, void* out, int position)
{
    ToolboxListHeader* header = Header(list);
    position = ResolvePosition(header, position);
    char* slot = ItemAt(header, position);
    if (out)
        std::memcpy(out, slot, size_t(header->itemSize));
    // The areas overlap, so memmove is needed: removing position 2 of 5 moves the 3 items at
    // positions 3 to 5 down one slot.
    std::memmove(slot, slot + header->itemSize,
                 size_t(header->count - position) * size_t(header->itemSize));
    header->count -= 1;
}

void ToolboxListGetItem(ToolboxList list, void* out, int position)
{
    ToolboxListHeader* header = Header(list);
    std::memcpy(out, ItemAt(header, ResolvePosition(header, position)), size_t(header->itemSize));
}

void* ToolboxListGetItemPointer(ToolboxList list, int position)
{
    ToolboxListHeader* header = Header(list);
    return ItemAt(header, ResolvePosition(header, position));
}

int ToolboxListCount(ToolboxList list)
{
    return Header(list)->count;
}

int ToolboxListFind(ToolboxList list, const void* key, ToolboxCompare compare)
{
    ToolboxListHeader* header = Header(list);
    for (int position = 1; position <= header->count; ++position) {
        const char* item = ItemAt(header, position);
        // The key is always the callback's first argument and the list item its second.
        const int c = compare ? compare(key, item) : ToolboxCompareBytes(key, item, header->itemSize);
        if (c == 0)
            return position;
    }
    return 0;
}

int ToolboxListBinarySearch(ToolboxList list, const void* key, ToolboxCompare compare)
{
    const ToolboxListHeader* header = Header(list);
    const int index = ToolboxBinarySearch(header->items, header->count, header->itemSize, key, compare);
    // The 0-based index becomes a 1-based position; any not-found result becomes 0, so the
    // insertion point is lost.
    return index >= 0 ? index + 1 : 0;
}

void ToolboxListSort(ToolboxList list, ToolboxCompare compare)
{
    ToolboxListHeader* header = Header(list);
    if (header->count > 0)
        ToolboxQuickSort(header->items, header->count, header->itemSize, compare);
}

int ToolboxBinarySearch(const void* base, int count, int itemSize, const void* key,
                        ToolboxCompare compare)
{
    const char* items = static_cast<const char*>(base);
    int lo = 0;
    int hi = count - 1;
    int c = -1;
    int m = 0;
    while (lo <= hi) {
        // When fewer than 7 items remain, m is lo, which makes the search a scan from the low end;
        // (hi - lo) / 2 avoids the overflow that lo + hi could cause.
        m = hi - lo + 1 < 7 ? lo : lo + (hi - lo) / 2;
        const char* item = items + int64_t(m) * itemSize;
        c = compare ? compare(key, item) : ToolboxCompareBytes(key, item, itemSize);
        if (c == 0)
            return m;
        if (c < 0)
            hi = m - 1;
        else
            lo = m + 1;
    }
    // Tracing {1, 3, 5} with key 4: m goes 0, 1, 2, the last compare gives c < 0 with m 2, so the
    // result is -(2 + 0) - 1 = -3.
    return -(m + (c > 0 ? 1 : 0)) - 1;
}

int ToolboxCompareBytes(const void* a, const void* b, int size)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (int i = 0; i < size; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

namespace {

// Swaps two items in units of T (the item size is a multiple of T's size).
template <typename T>
void SwapUnits(char* a, char* b, int itemSize)
{
    for (int at = 0; at < itemSize; at += int(sizeof(T))) {
        T x;
        T y;
        std::memcpy(&x, a + at, sizeof(T));
        std::memcpy(&y, b + at, sizeof(T));
        std::memcpy(a + at, &y, sizeof(T));
        std::memcpy(b + at, &x, sizeof(T));
    }
}

using SwapItems = void (*)(char*, char*, int);

SwapItems ChooseSwap(int itemSize)
{
    // Odd sizes swap byte by byte, sizes that are even but not multiples of 4 swap in 16-bit units
    // (6 bytes in three steps), and all others in 32-bit units; memcpy avoids unaligned loads.
    if (itemSize % 2)
        return SwapUnits<uint8_t>;
    if (itemSize % 4)
        return SwapUnits<uint16_t>;
    return SwapUnits<uint32_t>;
}

struct Sorter {
    int itemSize;
    ToolboxCompare compare;
    SwapItems swap;

    // The sorter calls compare directly; a null compare is not replaced by the byte comparison
    // here.
    bool Greater(const char* a, const char* b) const { return compare(a, b) > 0; }
    void OrderPair(char* a, char* b) const
    {
        if (Greater(a, b))
            swap(a, b, itemSize);
    }

    // Orders first, middle and last among themselves; returns middle.
    char* MedianOfThree(char* first, char* last) const
    {
        // The middle is found in whole items, rounded down: with 4 items (distance 3) it is first
        // + 1 item.
        char* middle = first + (last - first) / itemSize / 2 * itemSize;
        // After these three compare-and-swaps, first <= middle <= last.
        OrderPair(first, middle);
        OrderPair(first, last);
        OrderPair(middle, last);
        return middle;
    }

    // Ranges of four items or more. The median goes to the slot before last;
    // i and j step first and test after, so each stops on an item equal to
    // the pivot and every scan moves on. Returns
    // the pivot's final place: nothing before it is greater, nothing after
    // it is less.
    char* Partition(char* first, char* last) const
    {
        char* middle = MedianOfThree(first, last);
        // Once first <= pivot <= last, the first and last items act as sentinels, so the scans
        // start inside and need only the bounds checks.
        char* pivot = last - itemSize;
        if (middle != pivot)
            swap(middle, pivot, itemSize);
        char* i = first;
        char* j = pivot;
        for (;;) {
            do
                i += itemSize;
            while (i < pivot && compare(i, pivot) < 0);
            do
                j -= itemSize;
            while (j > first && compare(j, pivot) > 0);
            // When i and j meet or cross, everything before i is at most the pivot and everything
            // from i on is at least the pivot.
            if (i >= j)
                break;
            swap(i, j, itemSize);
        }
        // The pivot moves into slot i, the first slot the left scan stopped on.
        if (i != pivot)
            swap(i, pivot, itemSize);
        return i;
    }
};

}  // namespace

void ToolboxQuickSort(void* base, int count, int itemSize, ToolboxCompare compare)
{
    if (count < 2 || itemSize < 1)
        return;
    const Sorter sorter{itemSize, compare, ChooseSwap(itemSize)};
    // The larger part of each partition waits on the stack while the smaller
    // is sorted, so at most 32 ranges ever wait.
    struct Range {
        char* first;
        char* last;
    };
    Range pending[50];
    int waiting = 0;
    char* first = static_cast<char*>(base);
    char* last = first + int64_t(count - 1) * itemSize;
    for (;;) {
        // An empty part (last one item before first) gives 0 items and goes straight to the next
        // waiting range.
        const int64_t items = (last - first) / itemSize + 1;
        if (items >= 4) {
            char* p = sorter.Partition(first, last);
            Range before{first, p - itemSize};
            Range after{p + itemSize, last};
            // Sizes are compared by byte distance, and the smaller part is sorted next.
            if (p - first > last - p)
                std::swap(before, after);
            // before is now the smaller part, after the larger.
            if (after.first < after.last)
                pending[waiting++] = after;
            first = before.first;
            last = before.last;
            continue;
        }
        // Ranges of 2 and 3 items are finished by compare-and-swaps alone, without a partition.
        if (items == 2) {
            sorter.OrderPair(first, last);
        } else if (items == 3) {
            sorter.MedianOfThree(first, last);
        }
        if (waiting == 0)
            return;
        --waiting;
        first = pending[waiting].first;
        last = pending[waiting].last;
    }
}

namespace {

// x, y and z (each below 2^15) in one word, so that every draw is one atomic
// step. 0 is the start of the process: the first draw starts from the seeds.
std::atomic<uint64_t> randomState{0};

// The x87 unit's precision control for one thread's arithmetic, set to 53
// bits while the object lives: each step then rounds once, to a double. At
// the 64 bits the run time starts with, a step rounds to 64 bits and its
// store again to 53, which now and then gives the other neighbour.
class DoublePrecision {
public:
    // _controlfp(0, 0) reads the control word without changing it; the _MCW_PC mask limits the
    // change to the precision bits.
    DoublePrecision() : saved_(_controlfp(0, 0)) { _controlfp(_PC_53, _MCW_PC); }
    ~DoublePrecision() { _controlfp(saved_, _MCW_PC); }
    DoublePrecision(const DoublePrecision&) = delete;
    DoublePrecision& operator=(const DoublePrecision&) = delete;

private:
    unsigned int saved_;
};

// y * (1/30307) + x * (1/30269), plus z * (1/30323), less its integer part,
// each step in binary64 on the x87 unit (no SSE2 needed). The volatile loads
// and stores keep the arithmetic inside the precision's lifetime.
double FractionOfSum(int32_t x, int32_t y, int32_t z)
{
    DoublePrecision precision;
    volatile double vx = x;
    volatile double vy = y;
    volatile double vz = z;
    volatile double r = vy * (1.0 / 30307) + vx * (1.0 / 30269);
    r = r + vz * (1.0 / 30323);
    volatile double fraction = r - std::floor(r);
    return fraction;
}

}  // namespace

double ToolboxRandom()
{
    uint64_t state = randomState.load();
    int32_t x;
    int32_t y;
    int32_t z;
    uint64_t next;
    do {
        // The fields unpack from bits 0, 16 and 32; x == 0 is taken as the unseeded state.
        x = int32_t(state & 0xFFFF);
        y = int32_t(state >> 16 & 0xFFFF);
        z = int32_t(state >> 32 & 0xFFFF);
        if (x == 0) {
            x = 5009;
            y = 3183;
            z = 5009;
        }
        // These products stay well inside an int32: 172 * 30306 is about 5.2 million.
        x = 171 * x % 30269;
        y = 172 * y % 30307;
        z = 170 * z % 30323;
        next = uint64_t(x) | uint64_t(y) << 16 | uint64_t(z) << 32;
    } while (!randomState.compare_exchange_weak(state, next));
    // The fraction is computed from the triple this thread stored, outside the retry loop.
    double fraction = FractionOfSum(x, y, z);
    if (fraction < 0)
        fraction += 1.0;
    return fraction;
}

double ToolboxRandomRange(double min, double max)
{
    // Equal bounds also give min.
    if (max < min)
        return min;
    return min + ToolboxRandom() * (max - min);
}

int ClassifyDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // An exponent of all ones marks infinity or NaN; any other exponent is finite.
    const uint64_t exponent = bits >> 52 & 0x7FF;
    if (exponent != 0x7FF)
        return kDoubleFinite;
    // Any set bit in the low 48 mantissa bits makes a NaN.
    if (bits & 0x0000FFFFFFFFFFFFull)
        return kDoubleNaN;
    // With the low bits clear, the top 4 mantissa bits decide: 0 means infinity, 0x8 with the sign
    // set means indeterminate, and anything else, such as a positive 0x7FF8000000000000, counts as
    // NaN.
    const unsigned high = unsigned(bits >> 48 & 0xF);
    const bool negative = (bits >> 63) != 0;
    if (high == 0)
        return negative ? kDoubleMinusInfinity : kDoublePlusInfinity;
    if (high == 0x8 && negative)
        return kDoubleIndeterminate;
    return kDoubleNaN;
}

char* ToolboxStrDup(const char* text)
{
    if (!text)
        return nullptr;
    // length + 1 copies the terminator as well.
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

char* ToolboxStrDupTrimmed(const char* text)
{
    const char* start = ToolboxSkipWhiteSpace(text);
    const char* end = start + std::strlen(start);
    // Trailing white space is trimmed backwards: "  ab \n" gives "ab", and text of only spaces
    // gives an empty, one-byte copy.
    while (end > start && IsSpaceByte(end[-1]))
        --end;
    const size_t length = size_t(end - start);
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    return copy;
}

const char* ToolboxSkipWhiteSpace(const char* text)
{
    if (!text)
        return nullptr;
    while (*text && IsSpaceByte(*text))
        ++text;
    return text;
}

const char* ToolboxSkipWhiteSpaceMbcs(const char* text)
{
    if (!text)
        return nullptr;
    MultiByte::LeadBytes lead;
    // The pointer advances by the character's byte count, so a double-byte character is tested and
    // skipped as one.
    while (*text && MultiByte::IsSpaceChar(lead.CharValue(text)))
        text += lead.CharBytes(text);
    return text;
}

bool ToolboxHasNonWhiteSpace(const char* text)
{
    const char* first = ToolboxSkipWhiteSpace(text);
    // A null text and a text of only white space both give false.
    return first && *first;
}

int ToolboxBoundedLength(const char* text, unsigned limit)
{
    MultiByte::LeadBytes lead;
    unsigned taken = 0;
    while (taken < limit) {
        const unsigned width = unsigned(lead.CharBytes(text + taken));
        // Stopping when a character would cross the limit keeps the count on a character boundary;
        // with code page 932 and limit 3, "a\x83\x5C" counts all 3 bytes.
        if (width == 0 || width > limit - taken)
            break;
        taken += width;
    }
    return int(taken);
}

void ToolboxCopyBounded(char* dst, const char* src, unsigned size)
{
    if (size == 0)
        return;
    // size - 1 leaves room for the NUL; memmove allows dst and src to overlap.
    const int length = ToolboxBoundedLength(src, size - 1);
    std::memmove(dst, src, size_t(length));
    dst[length] = '\0';
}
