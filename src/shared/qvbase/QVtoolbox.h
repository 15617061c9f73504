// The C toolbox: plain functions on plain data for the library's C-level code.
//   Handles       a heap record {block, size}; resizing may move the block,
//                 so holders keep the handle, not the block's address.
//   Lists         a handle whose block is a ToolboxListHeader followed by
//                 fixed-size items, item n (1-based) at (n - 1) * itemSize
//                 bytes into the item area. Positions are 1-based; -1 names
//                 the first item and 0 the last.
//   Arrays        binary search and an iterative quicksort over fixed-size
//                 items with a compare callback (null: ToolboxCompareBytes
//                 where said).
//   Random        the process-wide Wichmann-Hill generator: every process
//                 draws the same sequence, 0.44389070949730713 first.
//   Texts         white-space skips and trims, heap copies, and bounded
//                 lengths and copies that never split a double-byte
//                 character of the run time's code page.
//   Doubles       ClassifyDouble names the special values.
//
//   ToolboxList list = ToolboxListCreate(sizeof(int));   // count 0, capacity 0, 28 bytes
//   int v = 7;
//   ToolboxListAppend(list, &v);                         // capacity 5 (then 11, 24, 51, ...)
//   ToolboxListGetItem(list, &v, 0);                     // the last item
//   ToolboxListDispose(list);
//
// Failure contract: nothing here raises. Creation, copies and text copies
// return null and growth, resizing and appends return 0 when memory runs out
// (or a size would pass the 32-bit limit), leaving the list or handle as it
// was. Out-of-range positions, a null list and a null text where one is
// required are the caller's errors and are not tested.
#pragma once

#include <cstdint>

struct ToolboxHandleRecord {
    void* block;   // null while size is 0
    int32_t size;  // bytes
};
using ToolboxHandle = ToolboxHandleRecord*;
using ToolboxList = ToolboxHandle;

constexpr int32_t kToolboxListMagic = 0x4C495354;  // "LIST" read as a big-endian word

struct ToolboxListHeader {
    int32_t magic;
    int32_t growPercent;  // 10 at creation
    int32_t minGrowth;    // 4 at creation
    int32_t capacity;     // items the block has room for
    int32_t itemSize;
    int32_t count;
    char items[4];  // the item area starts here, at byte 24
};
// The block of a list always holds 28 + capacity * itemSize bytes.
constexpr int32_t kToolboxListHeaderSize = int32_t(sizeof(ToolboxListHeader));
static_assert(kToolboxListHeaderSize == 28, "the list header is 28 bytes");

// Negative, 0 or positive as a is less than, equal to or greater than b.
using ToolboxCompare = int (*)(const void* a, const void* b);

// --- Handles and lists ---

// A zero-filled block of size bytes (none for 0); null for a negative size.
ToolboxHandle ToolboxNewHandle(int size);
void ToolboxDisposeHandle(ToolboxHandle handle);  // null is ignored
// Added bytes are zero-filled; 0 frees the block. 0 (handle unchanged) when
// memory runs out or newSize is negative.
int ToolboxSetHandleSize(ToolboxHandle handle, int newSize);

ToolboxList ToolboxListCreate(int itemSize);  // null for itemSize < 1
void ToolboxListDispose(ToolboxList list);    // null is ignored
// capacity += max(minGrowth, capacity * (100 + growPercent) / 100) + 1.
int ToolboxListGrow(ToolboxList list);
// A list with the same items (capacity = count); null for a null list.
ToolboxList ToolboxListCopy(ToolboxList list);
// Copies itemSize bytes of item (zero bytes for null) to the end.
int ToolboxListAppend(ToolboxList list, const void* item);
// Copies the item to out (when not null), removes it and closes the gap.
void ToolboxListRemove(ToolboxList list, void* out, int position);
void ToolboxListGetItem(ToolboxList list, void* out, int position);
// Valid until the list next grows.
void* ToolboxListGetItemPointer(ToolboxList list, int position);
int ToolboxListCount(ToolboxList list);
// The first item with compare(key, item) == 0 (null: bytes), or 0.
int ToolboxListFind(ToolboxList list, const void* key, ToolboxCompare compare);
// In a sorted list: a position whose item equals key, or 0.
int ToolboxListBinarySearch(ToolboxList list, const void* key, ToolboxCompare compare);
void ToolboxListSort(ToolboxList list, ToolboxCompare compare);

// --- Arrays and numbers ---

// The 0-based index of an item equal to key, else -(insertion index) - 1.
// Below 7 items left the search is a scan from the low end.
//   {1, 3, 5}: key 4 => -3; key 0 => -1; key 5 => 2. Empty: -1.
int ToolboxBinarySearch(const void* base, int count, int itemSize, const void* key,
                        ToolboxCompare compare);
// Ascending, in place, not stable.
void ToolboxQuickSort(void* base, int count, int itemSize, ToolboxCompare compare);
// Unsigned bytes, the first difference decides: -1, 0 or 1.
int ToolboxCompareBytes(const void* a, const void* b, int size);
double ToolboxRandom();  // [0, 1); every step of the formula in binary64
// min + ToolboxRandom() * (max - min); min itself when max < min.
double ToolboxRandomRange(double min, double max);

constexpr int kDoubleFinite = 0;
constexpr int kDoubleNaN = 1;
constexpr int kDoubleIndeterminate = 2;  // the bits 0xFFF8000000000000 only
constexpr int kDoublePlusInfinity = 4;
constexpr int kDoubleMinusInfinity = 8;
int ClassifyDouble(double value);

// --- Texts (NUL-terminated bytes) ---

// Heap copies, freed with free(); null when memory runs out.
char* ToolboxStrDup(const char* text);         // null for null
char* ToolboxStrDupTrimmed(const char* text);  // without leading and trailing white space
// The first byte that is not white space (the C library's test in the
// current locale); null stays null.
const char* ToolboxSkipWhiteSpace(const char* text);
// The same with the multibyte test (the code page's own spaces too).
const char* ToolboxSkipWhiteSpaceMbcs(const char* text);
bool ToolboxHasNonWhiteSpace(const char* text);  // false for null
// Bytes of the whole characters that fit in limit bytes, stopping at the
// NUL; a lead byte before the NUL counts as one byte.
//   code page 932: ("a\x83\x5C", 2) => 1
int ToolboxBoundedLength(const char* text, unsigned limit);
// ToolboxBoundedLength(src, size - 1) bytes and a NUL; nothing for size 0.
void ToolboxCopyBounded(char* dst, const char* src, unsigned size);
