/*
 * Checks the toolbox routines against exact results: the process-wide random generator and how it
 * treats the caller's x87 precision, growable item lists built on resizable handles, binary search
 * and quicksort over raw fixed-size items, double classification, white-space skipping and
 * trimming, and bounded lengths and copies that keep double-byte characters whole. Helpers at the
 * top supply qsort-style comparators, scope holders that dispose a list or free a heap string, bit
 * casts between double and uint64_t, and an SSE2 reference for the generator's formula. The random
 * test must run before any other draw, because the generator's state belongs to the whole process.
 */
#include "QVtoolbox.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <float.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Cp932Toolbox = RunTimeCodePage932;

namespace {

// Returns -1, 0 or 1 from two comparisons rather than a subtraction, so keys far apart, such as
// INT_MIN and 1, cannot overflow into the wrong sign.
int CompareInts(const void* a, const void* b)
{
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y;
}

// One comparator per item width: N is fixed at compile time, so each instance fits the two-pointer
// callback type while comparing exactly N bytes through ToolboxCompareBytes.
template <int N>
int CompareItems(const void* a, const void* b)
{
    return ToolboxCompareBytes(a, b, N);
}

// A list freed at the end of the scope.
struct ListHolder {
    // Takes over a list from ToolboxListCreate or ToolboxListCopy; copying is deleted so the
    // destructor disposes the list once.
    explicit ListHolder(ToolboxList l) : list(l) {}
    ~ListHolder() { ToolboxListDispose(list); }
    ListHolder(const ListHolder&) = delete;
    ListHolder& operator=(const ListHolder&) = delete;
    // Reads the list's block as its header, so tests inspect capacity, count and items directly;
    // meaningful only while list is not null, which each test asserts before calling it.
    ToolboxListHeader* Header() const { return static_cast<ToolboxListHeader*>(list->block); }
    ToolboxList list;
};

// Owns a heap string returned by the duplicating routines and releases it with std::free at scope
// end; a null text is allowed, since std::free ignores null.
struct HeapText {
    explicit HeapText(char* t) : text(t) {}
    ~HeapText() { std::free(text); }
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
    char* text;
};

// Bit casts go through memcpy, which the language allows where a pointer cast would break aliasing
// rules; they build special doubles from exact patterns and compare draws bit for bit.
double FromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t BitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The generator's formula on its own: every step in SSE2, whose doubles are
// binary64 with no wider intermediate, apart from the x87 code under test.
struct ReferenceRandom {
    // Starting state of the three generators; the test needs draw 4 of the real generator to equal
    // this reference's fourth step, so it relies on these values matching the generator's own
    // start.
    int32_t x = 5009;
    int32_t y = 3183;
    int32_t z = 5009;

    __attribute__((target("sse2,fpmath=sse"))) double Next()
    {
        // Each product stays far below 2^31 (171 × 30268 is about 5.2 million), so the int32
        // arithmetic never overflows. First step: x = 171 × 5009 mod 30269 = 9007, y = 1950, z =
        // 2486.
        x = 171 * x % 30269;
        y = 172 * y % 30307;
        z = 170 * z % 30323;
        // The sum is formed as y + x, then + z, each rounded to binary64; another order could
        // change the last bit. With the first step's values it is about 0.0643 + 0.2976 + 0.0820 =
        // 0.44389, the first draw checked below.
        double r = y * (1.0 / 30307) + x * (1.0 / 30269);
        r = r + z * (1.0 / 30323);
        while (r >= 1.0)  // exact: r is below 3
            r -= 1.0;
        return r;
    }
};

}  // namespace

// Kept first: the generator's sequence is process-wide.
TEST(Toolbox, EveryProcessDrawsTheSameRandomSequence)
{
    // The first three draws are literals, so every process, and any change to the seeds or the
    // formula, must give exactly these values.
    EXPECT_EQ(ToolboxRandom(), 0.44389070949730713);
    EXPECT_EQ(ToolboxRandom(), 0.8876689227316021);
    EXPECT_EQ(ToolboxRandom(), 0.9208607072665904);
    // Far into the sequence every draw is the formula's binary64 value to the
    // bit (draw 2181 is the first a double rounding changes), whatever the
    // caller's x87 precision, which stays as it was.
    ReferenceRandom reference;
    // Advances the reference past those three draws so that its next step lines up with draw 4.
    for (int i = 0; i < 3; ++i)
        reference.Next();
    // With a zero mask _controlfp only reads the control word; the test then sets 64-bit
    // precision, so an x87 path that kept the caller's precision would carry extended
    // intermediates and fail the bit comparison.
    const unsigned int callers = _controlfp(0, 0);
    _controlfp(_PC_64, _MCW_PC);
    int wrong = 0;
    for (int draw = 4; draw <= 100000; ++draw) {
        const uint64_t expected = BitsOf(reference.Next());
        const uint64_t drawn = BitsOf(ToolboxRandom());
        // Draw 2181 is also pinned to one fixed bit pattern, independent of the reference.
        if (draw == 2181) {
            EXPECT_EQ(drawn, 0x3fe2d63066a292e6ull) << "draw 2181";
        }
        // Every mismatch is counted, but only the first three are reported, so a broken generator
        // does not print up to 99997 failures.
        if (drawn != expected && ++wrong <= 3)
            ADD_FAILURE() << "draw " << draw << ": " << std::hex << drawn << ", not " << expected;
    }
    EXPECT_EQ(wrong, 0);
    // The generator must hand back the precision it found, still 64 bits after all the draws; the
    // caller's original precision is put back only afterwards.
    EXPECT_EQ(_controlfp(0, 0) & _MCW_PC, unsigned(_PC_64));
    _controlfp(callers, _MCW_PC);
    for (int i = 0; i < 10000; ++i) {
        // Each draw must lie in the half-open interval [75, 100).
        const double value = ToolboxRandomRange(75.0, 100.0);
        ASSERT_GE(value, 75.0);
        ASSERT_LT(value, 100.0);
    }
    // With the bounds reversed the result here is the first bound, 10.0.
    EXPECT_EQ(ToolboxRandomRange(10.0, 5.0), 10.0);
}

// The draws are checked at 64 bits only: under user-mode QEMU an x87 load
// at 24 bits rounds the double it loads, so a caller at 24 bits receives
// every double returned to it (the reference's too) rounded.
TEST(Toolbox, ADrawLeavesTheCallersPrecisionAsItWas)
{
    struct Row {
        unsigned int precision;
        const char* name;
    };
    const Row rows[] = {{_PC_53, "53 bits"}, {_PC_24, "24 bits"}};
    // Saves the whole control word; only the precision bits are restored at the end, the only ones
    // the loop changes.
    const unsigned int callers = _controlfp(0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _controlfp(row.precision, _MCW_PC);
        // before is read after the precision is set, so the whole control word, not just the
        // precision field, must come back unchanged from each call.
        const unsigned int before = _controlfp(0, 0);
        ToolboxRandom();
        EXPECT_EQ(_controlfp(0, 0), before) << "after ToolboxRandom";
        ToolboxRandomRange(0.0, 1.0);
        EXPECT_EQ(_controlfp(0, 0), before) << "after ToolboxRandomRange";
    }
    _controlfp(callers, _MCW_PC);
}

TEST(Toolbox, AListGrowsByMoreThanItsCapacityAndKeepsItsItemsInOrder)
{
    // A list of 4-byte items; a fresh list has no room for items, and its handle size of 28 is the
    // header alone.
    ListHolder holder(ToolboxListCreate(sizeof(int)));
    ASSERT_NE(holder.list, nullptr);
    ToolboxListHeader* header = holder.Header();
    EXPECT_EQ(header->magic, 0x4C495354);
    EXPECT_EQ(header->growPercent, 10);
    EXPECT_EQ(header->minGrowth, 4);
    EXPECT_EQ(header->capacity, 0);
    EXPECT_EQ(header->itemSize, 4);
    EXPECT_EQ(ToolboxListCount(holder.list), 0);
    EXPECT_EQ(holder.list->size, 28);

    // The appends that need room, and the capacity each leaves.
    const std::vector<std::pair<int, int>> steps = {{1, 5}, {6, 11}, {12, 24}, {25, 51}, {52, 108}};
    // step walks the table above: a capacity change at an append not listed there, or to another
    // capacity, fails. Each growth adds more than the current capacity, e.g. from 24 to 51 at the
    // 25th append.
    size_t step = 0;
    for (int value = 1; value <= 60; ++value) {
        const int before = holder.Header()->capacity;
        ASSERT_EQ(ToolboxListAppend(holder.list, &value), 1);
        if (holder.Header()->capacity != before) {
            ASSERT_LT(step, steps.size());
            EXPECT_EQ(value, steps[step].first);
            EXPECT_EQ(holder.Header()->capacity, steps[step].second);
            ++step;
        }
        // After every append the handle holds the header plus capacity × 4 item bytes, e.g. 28 +
        // 108 × 4 = 460 after the last growth.
        EXPECT_EQ(holder.list->size, 28 + holder.Header()->capacity * 4);
    }
    EXPECT_EQ(step, steps.size());

    int item = 0;
    // Positions count from 1: index 0 reads the last item, 60, position 7 holds 7, and index -1
    // here reads the first item, 1.
    ToolboxListGetItem(holder.list, &item, 0);
    EXPECT_EQ(item, 60);
    ToolboxListGetItem(holder.list, &item, -1);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(*static_cast<int*>(ToolboxListGetItemPointer(holder.list, 7)), 7);
    // Removing position 7 copies the item out first; removing index 0 with a null destination
    // drops the last item, 60, leaving 58.
    ToolboxListRemove(holder.list, &item, 7);
    EXPECT_EQ(item, 7);
    ToolboxListRemove(holder.list, nullptr, 0);
    EXPECT_EQ(ToolboxListCount(holder.list), 58);
    // The items after a removed one shift down: position 7 now holds 8, and the last item is 59.
    ToolboxListGetItem(holder.list, &item, 7);
    EXPECT_EQ(item, 8);
    ToolboxListGetItem(holder.list, &item, 0);
    EXPECT_EQ(item, 59);
    // 30 now sits at position 29: 1 to 6 fill six positions and 8 to 30 another 23. With a null
    // callback Find still finds it. The removed 7 gives 0 from both Find and the list's
    // BinarySearch, not a negative index.
    int key = 30;
    EXPECT_EQ(ToolboxListFind(holder.list, &key, CompareInts), 29);
    EXPECT_EQ(ToolboxListFind(holder.list, &key, nullptr), 29);
    EXPECT_EQ(ToolboxListBinarySearch(holder.list, &key, CompareInts), 29);
    key = 7;
    EXPECT_EQ(ToolboxListFind(holder.list, &key, CompareInts), 0);
    EXPECT_EQ(ToolboxListBinarySearch(holder.list, &key, CompareInts), 0);

    // Appending a null item adds a zero-filled item at the end, bringing the count back to 59.
    ASSERT_EQ(ToolboxListAppend(holder.list, nullptr), 1);
    ToolboxListGetItem(holder.list, &item, 0);
    EXPECT_EQ(item, 0);

    // The copy's capacity is trimmed to its 59 items, while the source's is still 108, and its
    // items are byte for byte the same; copying a null list gives null.
    ListHolder copy(ToolboxListCopy(holder.list));
    ASSERT_NE(copy.list, nullptr);
    EXPECT_EQ(copy.Header()->capacity, 59);
    EXPECT_EQ(copy.Header()->count, 59);
    EXPECT_EQ(copy.list->size, 28 + 59 * 4);
    EXPECT_EQ(std::memcmp(copy.Header()->items, holder.Header()->items, 59 * 4), 0);
    EXPECT_EQ(ToolboxListCopy(nullptr), nullptr);
}

TEST(Toolbox, GrowthPastTheSizeLimitFailsAndLeavesTheListAsItWas)
{
    struct Row {
        const char* name;
        int itemSize;
        int appendsFirst;
        int growPercent;
    };
    const Row rows[] = {
        // 5 items of 0x33333334 bytes: 0x100000004 bytes, 4 once cut to 32 bits.
        {"the block size", 0x33333334, 0, 10},
        // capacity 51 * (100 + growPercent) passes 32 bits.
        {"the growth", 2, 25, std::numeric_limits<int32_t>::max() - 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListHolder holder(ToolboxListCreate(row.itemSize));
        ASSERT_NE(holder.list, nullptr);
        // 25 appends leave capacity 51, as the steps of the list test show; that growth then
        // multiplies 51 by 100 + growPercent, which is INT32_MAX.
        for (int i = 0; i < row.appendsFirst; ++i)
            ASSERT_EQ(ToolboxListAppend(holder.list, nullptr), 1);
        // The first row keeps the default 10, so its growth from capacity 0 asks for the 5 items
        // the list test's first step shows.
        holder.Header()->growPercent = row.growPercent;
        const int capacity = holder.Header()->capacity;
        const int size = holder.list->size;
        void* block = holder.list->block;
        // Growth must fail before anything changes: capacity, handle size and even the block
        // pointer stay as they were.
        EXPECT_EQ(ToolboxListGrow(holder.list), 0);
        EXPECT_EQ(holder.Header()->capacity, capacity);
        EXPECT_EQ(holder.list->size, size);
        EXPECT_EQ(holder.list->block, block);
    }
}

TEST(Toolbox, HandlesResizeWithZeroFilledBytesAndMayBeEmptied)
{
    // A zero-size handle has no block at all; growing it zero-fills the new bytes, and a later
    // growth keeps the old bytes ahead of the new zeros.
    ToolboxHandle handle = ToolboxNewHandle(0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->block, nullptr);
    ASSERT_EQ(ToolboxSetHandleSize(handle, 8), 1);
    EXPECT_EQ(std::memcmp(handle->block, "\0\0\0\0\0\0\0\0", 8), 0);
    std::memset(handle->block, 'x', 8);
    ASSERT_EQ(ToolboxSetHandleSize(handle, 12), 1);
    EXPECT_EQ(std::memcmp(handle->block, "xxxxxxxx\0\0\0\0", 12), 0);
    // Shrinking to 0 frees the block, leaving a null block and size 0; a negative size fails with
    // 0.
    ASSERT_EQ(ToolboxSetHandleSize(handle, 0), 1);
    EXPECT_EQ(handle->block, nullptr);
    EXPECT_EQ(handle->size, 0);
    EXPECT_EQ(ToolboxSetHandleSize(handle, -1), 0);
    ToolboxDisposeHandle(handle);
    // Disposing a null handle or a null list does nothing; a negative handle size or a zero item
    // size creates nothing.
    ToolboxDisposeHandle(nullptr);
    ToolboxListDispose(nullptr);
    EXPECT_EQ(ToolboxNewHandle(-1), nullptr);
    EXPECT_EQ(ToolboxListCreate(0), nullptr);
}

// A missing key gives -(insertion index) - 1, negative even when the insertion index is 0: in {1,
// 3, 5} key 0 gives -1, key 2 gives -2, key 6 gives -4.
TEST(Toolbox, BinarySearchGivesTheIndexOrMinusTheInsertionIndexMinusOne)
{
    const int small[] = {1, 3, 5};
    struct Row {
        int key;
        int expected;
    };
    for (const Row& row : {Row{0, -1}, Row{1, 0}, Row{2, -2}, Row{3, 1}, Row{4, -3}, Row{5, 2},
                           Row{6, -4}}) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ToolboxBinarySearch(small, 3, sizeof(int), &row.key, CompareInts), row.expected);
    }
    const int key = 1;
    // An empty array finds nothing and gives -1, insertion at 0.
    EXPECT_EQ(ToolboxBinarySearch(small, 0, sizeof(int), &key, CompareInts), -1);

    // Without a callback the bytes compare unsigned.
    const unsigned char bytes[] = {0x01, 0x80, 0xFF};
    const unsigned char byteKey = 0x90;
    // 0x90 falls between 0x80 and 0xFF when bytes are unsigned, insertion index 2, hence -3; as
    // signed bytes 0x80 and 0xFF would sort below 0x01.
    EXPECT_EQ(ToolboxBinarySearch(bytes, 3, 1, &byteKey, nullptr), -3);

    // Below and above the switch to bisection: even values, every key.
    for (int count = 0; count <= 40; ++count) {
        std::vector<int> even;
        for (int i = 0; i < count; ++i)
            even.push_back(2 * i);
        for (int probe = -1; probe <= 2 * count; ++probe) {
            SCOPED_TRACE(testing::Message() << count << " items, key " << probe);
            const int insertion =
                int(std::lower_bound(even.begin(), even.end(), probe) - even.begin());
            // Even probes inside the range are at index probe / 2; odd or out-of-range probes give
            // -lower_bound - 1, e.g. probe 5 with 3 items has insertion index 3 and expects -4.
            const int expected = probe % 2 == 0 && probe >= 0 && probe < 2 * count ? probe / 2
                                                                                    : -insertion - 1;
            ASSERT_EQ(ToolboxBinarySearch(even.data(), count, sizeof(int), &probe, CompareInts),
                      expected);
        }
    }
}

TEST(Toolbox, QuickSortAgreesWithStdSort)
{
    struct Size {
        int itemSize;
        ToolboxCompare compare;
    };
    const Size sizes[] = {{1, CompareItems<1>}, {2, CompareItems<2>}, {3, CompareItems<3>},
                          {4, CompareItems<4>}, {12, CompareItems<12>}};
    // A fixed seed, so every run sorts the same inputs.
    std::mt19937 random(12);
    for (const Size& size : sizes) {
        for (int count : {0, 1, 2, 3, 4, 5, 7, 8, 100, 1000, 5000}) {
            // Few distinct bytes: many duplicates; then the same sorted, reversed and all equal.
            std::vector<std::string> items(static_cast<size_t>(count));
            for (std::string& item : items) {
                item.resize(size_t(size.itemSize));
                for (char& c : item)
                    c = char(random() % 3 * 0x70);
            }
            std::vector<std::string> sorted(items);
            // The expectation orders with memcmp, which compares unsigned bytes, so the byte-wise
            // comparators must sort in that same order.
            std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
                return std::memcmp(a.data(), b.data(), a.size()) < 0;
            });
            std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
            const std::vector<std::string> equal(size_t(count), std::string(size_t(size.itemSize), 'e'));
            const std::pair<const char*, const std::vector<std::string>*> inputs[] = {
                {"random", &items}, {"sorted", &sorted}, {"reversed", &reversed}, {"equal", &equal}};
            for (const auto& input : inputs) {
                SCOPED_TRACE(testing::Message() << size.itemSize << "-byte items, " << count << ' '
                                                << input.first);
                // Items are flattened into one buffer, the layout ToolboxQuickSort sorts in place;
                // equal items are identical bytes, so comparing the flattened results needs no
                // stable sort.
                std::string flat;
                std::string expected;
                for (const std::string& item : *input.second)
                    flat += item;
                // The all-equal input must stay as it is; the other three inputs hold the same
                // items and must all end as sorted.
                const std::vector<std::string>& want = input.second == &equal ? equal : sorted;
                for (const std::string& item : want)
                    expected += item;
                ToolboxQuickSort(&flat[0], count, size.itemSize, size.compare);
                ASSERT_EQ(flat, expected);
            }
        }
    }

    ListHolder list(ToolboxListCreate(sizeof(int)));
    for (int value : {5, 1, 4, 1, 3})
        ToolboxListAppend(list.list, &value);
    // ToolboxListSort orders the list's items in place, keeping both duplicates of 1.
    ToolboxListSort(list.list, CompareInts);
    const int want[] = {1, 1, 3, 4, 5};
    EXPECT_EQ(std::memcmp(list.Header()->items, want, sizeof want), 0);
}

TEST(Toolbox, ClassifyDoubleNamesTheSpecialValues)
{
    struct Row {
        uint64_t bits;
        int kind;
    };
    // Only 0xFFF8000000000000, the negative quiet NaN with an empty payload, is indeterminate;
    // every other NaN pattern here, with a payload bit set, a positive sign or the quiet bit
    // clear, is a plain NaN.
    const Row rows[] = {
        {0x3FF0000000000000ull, kDoubleFinite},         // 1.0
        {0x0000000000000000ull, kDoubleFinite},
        {0x7FEFFFFFFFFFFFFFull, kDoubleFinite},         // the largest double
        {0x7FF0000000000000ull, kDoublePlusInfinity},
        {0xFFF0000000000000ull, kDoubleMinusInfinity},
        {0xFFF8000000000000ull, kDoubleIndeterminate},
        {0x7FF8000000000000ull, kDoubleNaN},
        {0xFFFF000000000001ull, kDoubleNaN},
        {0x7FF0000000000001ull, kDoubleNaN},
        {0xFFF4000000000000ull, kDoubleNaN},
        {0xFFF8000000000001ull, kDoubleNaN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.bits);
        EXPECT_EQ(ClassifyDouble(FromBits(row.bits)), row.kind);
    }
}

TEST(Toolbox, TextCopiesSkipsAndTrims)
{
    // Duplicating null gives null; duplicating text gives a separate heap copy that HeapText
    // frees.
    EXPECT_EQ(ToolboxStrDup(nullptr), nullptr);
    HeapText copy(ToolboxStrDup("a b"));
    EXPECT_STREQ(copy.text, "a b");
    struct Row {
        const char* text;
        const char* trimmed;
        const char* skipped;
        bool hasNonWhiteSpace;
    };
    // Trimming strips both ends, \v and \f included; skipping strips only the front and returns a
    // pointer into the same text; an empty or all-white text trims to "" and has no non-white
    // character.
    const Row rows[] = {
        {"", "", "", false},
        {" \t\r\n\v\f", "", "", false},
        {"  a b \t\n", "a b", "a b \t\n", true},
        {"x", "x", "x", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
        HeapText trimmed(ToolboxStrDupTrimmed(row.text));
        EXPECT_STREQ(trimmed.text, row.trimmed);
        EXPECT_STREQ(ToolboxSkipWhiteSpace(row.text), row.skipped);
        EXPECT_EQ(ToolboxHasNonWhiteSpace(row.text), row.hasNonWhiteSpace);
    }
    // Null input gives null from both skips and false from the test for text.
    EXPECT_EQ(ToolboxSkipWhiteSpace(nullptr), nullptr);
    EXPECT_EQ(ToolboxSkipWhiteSpaceMbcs(nullptr), nullptr);
    EXPECT_FALSE(ToolboxHasNonWhiteSpace(nullptr));
}

TEST(Toolbox, BytesAboveTheAsciiRangeAreTestedByTheLocalesClassification)
{
    // Code page 1252 classes the no-break space 0xA0 as white space.
    ASSERT_NE(std::setlocale(LC_CTYPE, ".1252"), nullptr);
    // All three calls run under code page 1252 and LC_CTYPE goes back to "C" before any check, so
    // later tests classify bytes as before.
    HeapText trimmed(ToolboxStrDupTrimmed("\xA0 a\xE9\xA0"));
    const char* skipped = ToolboxSkipWhiteSpace("\xA0\xA0" "b");
    const bool hasText = ToolboxHasNonWhiteSpace("\xA0");
    std::setlocale(LC_CTYPE, "C");
    // 0xA0 is trimmed from both ends while 0xE9, not white space there, is kept.
    EXPECT_STREQ(trimmed.text, "a\xE9");
    EXPECT_STREQ(skipped, "b");
    EXPECT_FALSE(hasText);
}

TEST_F(Cp932Toolbox, BoundedLengthsAndCopiesKeepDoubleByteCharactersWhole)
{
    // "a", then a double-byte character whose trail byte is '\'.
    const char text[] = "a\x83\x5C";
    struct Row {
        const char* text;
        unsigned limit;
        int expected;
    };
    // A limit that would split the double-byte character stops before its lead byte: limit 2 gives
    // 1, limit 3 takes all 3 bytes, and the largest unsigned limit stops at the NUL.
    const Row rows[] = {
        {text, 0, 0}, {text, 1, 1}, {text, 2, 1}, {text, 3, 3}, {text, 0xFFFFFFFFu, 3},
        {"\x83", 5, 1},  // a lead byte before the NUL counts alone
        {"", 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.limit);
        EXPECT_EQ(ToolboxBoundedLength(row.text, row.limit), row.expected);
    }

    // The bound counts the NUL: 3 bytes leave room for "a" and the lead byte, but the double-byte
    // character cannot be split, so only "a" is copied; 4 takes all 3 bytes; 1 leaves just the
    // NUL; 0 writes nothing.
    char buffer[8] = "zzzzzzz";
    ToolboxCopyBounded(buffer, text, 0);
    EXPECT_STREQ(buffer, "zzzzzzz");
    ToolboxCopyBounded(buffer, text, 3);
    EXPECT_STREQ(buffer, "a");
    ToolboxCopyBounded(buffer, text, 4);
    EXPECT_STREQ(buffer, text);
    ToolboxCopyBounded(buffer, text, 1);
    EXPECT_STREQ(buffer, "");

    // The ideographic space 0x81 0x40 is white space only to the multibyte test.
    EXPECT_STREQ(ToolboxSkipWhiteSpaceMbcs(" \x81\x40\x83\x5C"), "\x83\x5C");
    // The plain skip stops at 0x81, which byte by byte is not white space.
    EXPECT_STREQ(ToolboxSkipWhiteSpace(" \x81\x40"), "\x81\x40");
}
