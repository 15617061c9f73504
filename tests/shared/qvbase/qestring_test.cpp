/*
 * Checks the string classes: a StaticString of fixed capacity that cuts silently, a BufferString
 * over a caller's buffer whose capacity is set by the text it first holds, and a DynamicString
 * that shares a copy-on-write record or writes in an adopted buffer. The cases cover self-append,
 * the growth and shrink rules of SetBufferSize, and negative or huge requests that raise -17000
 * and leave the text as it was. Under the code-page-932 fixture, cuts and shrinks never split a
 * double-byte character, and positions count characters, not bytes.
 */
#include "HugeText.h"
#include "QEException.h"
#include "RunTimeCodePage.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using Mbcs932Storage = RunTimeCodePage932;

// 300 bytes into a capacity of 260 keep 260; 60 plus 10 into 64 keep "0123" of the appended
// digits.
TEST(StaticString, AssignmentAndAppendCutSilentlyAtTheCapacity)
{
    StaticString<260> path(std::string(300, 'x').c_str());
    EXPECT_EQ(path.GetLength(), 260);

    StaticString<64> text(std::string(60, 'a').c_str());
    text.Append("0123456789");
    EXPECT_EQ(text.GetLength(), 64);
    EXPECT_EQ(text.GetLengthWithNul(), 65);
    EXPECT_EQ(std::string(text.GetText()), std::string(60, 'a') + "0123");
    EXPECT_EQ(text.GetCapacity(), 64);
    // A static string cannot grow, so any request returns its capacity plus the NUL, 65.
    EXPECT_EQ(text.SetBufferSize(1000, true, false), 65);
}

// Byte 259 is a lead byte 0x83, so keeping it would split the character; the length stops at 259.
TEST_F(Mbcs932Storage, CutsNeverSplitADoubleByteCharacter)
{
    // The 260th byte is a lead byte: its character is dropped whole.
    std::string text = std::string(259, 'x') + "\x83\x5C" + "tail";
    StaticString<260> path(text.c_str());
    EXPECT_EQ(path.GetLength(), 259);

    struct Row {
        int kept;          // bytes already held by a StaticString<64>
        const char* more;  // appended
        int length;        // resulting length
    };
    const Row rows[] = {
        {62, "\x83\x5C\x83\x5C", 64},  // one whole character fits
        {63, "\x83\x5C", 63},          // only its lead byte would fit
        {63, "a\x83\x5C", 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kept << " + " << row.more);
        StaticString<64> s(std::string(row.kept, 'a').c_str());
        s.Append(row.more);
        EXPECT_EQ(s.GetLength(), row.length);
    }

    StaticString<64> chars;
    // Two characters are "a" plus the whole double-byte character.
    chars.AssignChars("a\x83\x5C" "b", 2);
    EXPECT_STREQ(chars.GetText(), "a\x83\x5C");
    chars.AssignBytes("a\x83\x5C" "b", 2);  // the trail byte lies beyond 2 bytes
    EXPECT_STREQ(chars.GetText(), "a");
}

// "abc" plus its NUL fixes the capacity at 4, so the 6-character "abcdef" leaves "abc" and a
// shorter text still fits.
TEST(BufferString, CapacityIsFixedByTheFirstText)
{
    char buffer[16] = "abc";
    BufferString view(buffer);
    EXPECT_EQ(view.GetCapacity(), 4);
    view.Assign("abcdef");
    EXPECT_STREQ(buffer, "abc");
    view.Assign("xy");
    EXPECT_EQ(view.GetCapacity(), 4);
    EXPECT_STREQ(buffer, "xy");

    char other[16] = "abc";
    BufferString cleared(other);
    // Clearing first sets the capacity to 1, room for the NUL only, so even "x" leaves "".
    cleared.Clear();  // before the capacity was asked for: it becomes 1
    EXPECT_EQ(cleared.GetCapacity(), 1);
    cleared.Assign("x");
    EXPECT_STREQ(other, "");

    EXPECT_STREQ(GetEmptyBufferString().GetText(), "");
    EXPECT_TRUE(GetEmptyBufferString().IsOverConstantText());
}

// 40 'a' doubled to 80 are cut at 64; a buffer whose first text was "abcdef" has capacity 7, so
// "abab" doubled keeps 6 bytes, "ababab".
TEST(String, EveryKindCanAppendItself)
{
    StaticString<64> fixed("abc");
    fixed.Append(fixed);
    EXPECT_STREQ(fixed.GetText(), "abcabc");
    StaticString<64> full(std::string(40, 'a').c_str());
    full.Append(full);
    EXPECT_EQ(std::string(full.GetText()), std::string(64, 'a'));

    char buffer[16] = "abcdef";
    BufferString view(buffer);
    view.Assign("ab");
    view.Append(view);
    EXPECT_STREQ(buffer, "abab");
    view.Append(view);  // capacity 7: cut
    EXPECT_STREQ(buffer, "ababab");

    DynamicString dynamic("abc");
    dynamic.Append(dynamic);
    EXPECT_STREQ(dynamic.GetText(), "abcabc");
    // Appending to a shared copy gives it its own record and leaves dynamic's text alone.
    DynamicString shared(dynamic);
    shared.Append(shared);
    EXPECT_STREQ(shared.GetText(), "abcabcabcabc");
    EXPECT_STREQ(dynamic.GetText(), "abcabc");
}

// A copy shares the record (count 2) until a write splits it, after which each holds one
// reference.
TEST(DynamicString, CopiesShareUntilOneIsWritten)
{
    DynamicString first("original");
    DynamicString copy(first);
    EXPECT_EQ(copy.GetCopyOnWriteMemory(), first.GetCopyOnWriteMemory());
    EXPECT_EQ(first.GetCopyOnWriteMemory()->GetRefCount(), 2);

    copy.SetCharAt(0, 'O');
    EXPECT_NE(copy.GetCopyOnWriteMemory(), first.GetCopyOnWriteMemory());
    EXPECT_EQ(first.GetCopyOnWriteMemory()->GetRefCount(), 1);
    EXPECT_STREQ(first.GetText(), "original");
    EXPECT_STREQ(copy.GetText(), "Original");

    DynamicString assigned;
    assigned = first;
    EXPECT_EQ(assigned.GetCopyOnWriteMemory(), first.GetCopyOnWriteMemory());
    // Assigning or sharing with itself leaves the record and its count of 2 unchanged.
    assigned.Assign(assigned);
    assigned.ShareBuffer(assigned);
    EXPECT_STREQ(assigned.GetText(), "original");
    EXPECT_EQ(first.GetCopyOnWriteMemory()->GetRefCount(), 2);

    StaticString<64> fixed("from a static string");
    assigned = fixed;  // no record to share: copied
    EXPECT_STREQ(assigned.GetText(), "from a static string");
    // An empty text moves to the shared empty record, whose capacity is 1.
    assigned = "";
    EXPECT_EQ(assigned.GetCopyOnWriteMemory(), GetEmptyCopyOnWriteMemory());
    EXPECT_EQ(assigned.GetCapacity(), 1);
}

// A request for 100 gives 108 usable bytes; smaller non-exact requests keep 108, while an exact
// request for 50 shrinks to 52, which Reserve(10) then keeps.
TEST(DynamicString, SetBufferSizeFollowsTheGrowthRules)
{
    DynamicString text;
    EXPECT_EQ(text.SetBufferSize(100, true, false), 108);
    CopyOnWriteMemory* record = text.GetCopyOnWriteMemory();
    EXPECT_NE(record, GetEmptyCopyOnWriteMemory());
    EXPECT_EQ(text.SetBufferSize(100, true, false), 108);
    EXPECT_EQ(text.SetBufferSize(10, true, false), 108);
    EXPECT_EQ(text.SetBufferSize(50, true, true), 52);
    EXPECT_EQ(text.Reserve(10), 52);
}

namespace {

// One SetBufferSize case and the text the string must hold after it.
struct ResizeRow {
    const char* name;
    bool adopted;  // over a caller's buffer, else an owned copy
    bool shared;   // another string holds the record
    int32_t size;
    bool preserve;
    bool exact;
    const char* text;  // what the string holds afterwards
};

// Runs each row on "hello" (or start): the string keeps a terminated text
// within its block and a length that matches it; another holder keeps its own.
void CheckResizes(const char* start, const ResizeRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const ResizeRow& row = rows[i];
        SCOPED_TRACE(row.name);
        char buffer[16];
        std::strcpy(buffer, start);
        // A second argument of false adopts buffer; true makes an owned copy.
        DynamicString text(buffer, !row.adopted);
        DynamicString other;
        if (row.shared)
            other = text;
        const int32_t usable = text.SetBufferSize(row.size, row.preserve, row.exact);
        EXPECT_EQ(usable, text.GetCapacity());
        // The text is strictly shorter than the usable size, so the NUL fits in the block.
        EXPECT_LT(int32_t(std::strlen(text.GetText())), usable);
        EXPECT_STREQ(text.GetText(), row.text);
        EXPECT_EQ(text.GetLength(), int32_t(std::strlen(row.text)));
        if (row.shared) {
            EXPECT_STREQ(other.GetText(), start);
        }
    }
}

}  // namespace

TEST(DynamicString, AResizeLeavesATerminatedTextWhetherOrNotTheRecordIsShared)
{
    const ResizeRow rows[] = {
        {"reserve below the text, adopted, shared", true, true, 3, true, false, "hello"},
        {"reserve below the text, owned, shared", false, true, 3, true, false, "hello"},
        {"reserve below the text, adopted, alone", true, false, 3, true, false, "hello"},
        {"exact shrink, owned, shared", false, true, 3, true, true, "hel"},
        {"exact shrink, owned, alone", false, false, 3, true, true, "hel"},
        {"exact shrink, adopted, shared", true, true, 3, true, true, "hel"},
        {"exact shrink, adopted, alone", true, false, 3, true, true, "hel"},
        {"fresh block without the contents, adopted, alone", true, false, 100, false, false, ""},
        {"fresh block without the contents, adopted, shared", true, true, 100, false, false, ""},
    };
    CheckResizes("hello", rows, sizeof rows / sizeof rows[0]);
}

TEST_F(Mbcs932Storage, AShrinkNeverSplitsADoubleByteCharacter)
{
    // 4 bytes hold "ab" and a lead byte: the character goes whole.
    const ResizeRow rows[] = {
        {"owned, shared", false, true, 4, true, true, "ab"},
        {"owned, alone", false, false, 4, true, true, "ab"},
        {"adopted, alone", true, false, 4, true, true, "ab"},
    };
    CheckResizes("ab\x83\x5C" "cd", rows, sizeof rows / sizeof rows[0]);
}

// -5 and INT32_MIN, in each preserve and exact mode, raise -17000 whether the text is alone,
// shared or empty, and leave its record and text untouched; Reserve(-1) does the same.
TEST(DynamicString, ANegativeRequestRaisesOutOfMemoryAndKeepsTheText)
{
    DynamicString alone("alone");
    DynamicString first("shared");
    DynamicString shared(first);
    DynamicString empty;
    const struct {
        int32_t size;
        bool preserve;
        bool exact;
    } requests[] = {{-5, true, false}, {-5, false, true}, {INT32_MIN, true, true}};
    for (DynamicString* text : {&alone, &shared, &empty}) {
        const std::string before = text->GetText();
        const CopyOnWriteMemory* record = text->GetCopyOnWriteMemory();
        for (const auto& request : requests) {
            SCOPED_TRACE(testing::Message() << '"' << before << "\" " << request.size << " "
                                            << request.preserve << request.exact);
            int code = 0;
            try {
                text->SetBufferSize(request.size, request.preserve, request.exact);
            } catch (const QEException& e) {
                code = e.GetErrorCode();
            }
            EXPECT_EQ(code, -17000);
            EXPECT_EQ(text->GetCopyOnWriteMemory(), record);
            EXPECT_EQ(std::string(text->GetText()), before);
        }
        int code = 0;
        try {
            text->Reserve(-1);
        } catch (const QEException& e) {
            code = e.GetErrorCode();
        }
        EXPECT_EQ(code, -17000);
    }
}

TEST(String, AppendingAHugeTextToItselfNeverWrapsTheSize)
{
    // 2^30 + 16 bytes twice, with the NUL, are more than int32 holds.
    const size_t length = (size_t(1) << 30) + 16;
    HugeText huge('a', length);
    ASSERT_NE(huge.Get(), nullptr) << "no address space for the text";
    // The view's capacity is fixed by the huge text, so appending itself cannot fit and the text
    // stays.
    BufferString view(huge.Get());
    view.Append(view);  // cannot grow: keeps its text
    EXPECT_EQ(size_t(view.GetLength()), length);
    EXPECT_EQ(huge.Get()[length], '\0');

    // Adopting the huge buffer and doubling it would need more than INT32_MAX bytes, so it raises
    // -17000 and keeps the buffer.
    DynamicString adopted(huge.Get(), false);
    int code = 0;
    try {
        adopted.Append(adopted);
    } catch (const QEException& e) {
        code = e.GetErrorCode();
    }
    EXPECT_EQ(code, -17000);
    EXPECT_EQ(adopted.GetText(), huge.Get());
    EXPECT_EQ(size_t(adopted.GetLength()), length);
}

// Writes land in the caller's 6-byte buffer until appending "!" needs 7, which moves the text to
// its own block; later writes leave buffer as it was.
TEST(DynamicString, AnAdoptedBufferIsWrittenInPlaceUntilItMustGrow)
{
    char buffer[6] = "hello";
    DynamicString text(buffer, false);
    EXPECT_EQ(text.GetText(), buffer);
    text.SetCharAt(0, 'j');
    EXPECT_STREQ(buffer, "jello");
    text.Append("!");
    EXPECT_STREQ(text.GetText(), "jello!");
    text.SetCharAt(0, 'x');
    EXPECT_STREQ(buffer, "jello");
}

// An exact request for 0x7FFFFFF0 fails with -17000 on both holders, the text stays "keep" and the
// record is still shared.
TEST(DynamicString, AFailedGrowthKeepsTheText)
{
    DynamicString text("keep");
    DynamicString shared(text);
    for (String* s : {static_cast<String*>(&text), static_cast<String*>(&shared)}) {
        try {
            s->SetBufferSize(0x7FFFFFF0, true, true);
            ADD_FAILURE() << "no exception";
        } catch (const QEException& e) {
            EXPECT_EQ(e.GetErrorCode(), -17000);
        }
        EXPECT_STREQ(s->GetText(), "keep");
    }
    EXPECT_EQ(text.GetCopyOnWriteMemory(), shared.GetCopyOnWriteMemory());
}

// 5 bytes hold 4 characters: a, 0x835C, b and the lone 0x83; an index past the end gives 0 and a
// byte offset at the end.
TEST_F(Mbcs932Storage, PositionsCountCharactersAndStopAtTheEnd)
{
    // a, a double-byte character, b, then a lone lead byte before the NUL.
    DynamicString text("a\x83\x5C" "b\x83");
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_EQ(text.GetCharCount(), 4);
    EXPECT_EQ(text.GetCharAt(1), 0x835C);
    EXPECT_EQ(text.GetCharAt(3), 0x83);
    EXPECT_EQ(text.GetCharAt(9), 0);
    EXPECT_EQ(text.ByteOffsetFromCharIndex(2), 3);
    EXPECT_EQ(text.ByteOffsetFromCharIndex(99), 5);
    // Offset 2 falls inside the double-byte character, so only the "a" before it is counted.
    EXPECT_EQ(text.CharIndexFromByteOffset(2), 1);  // half a character is not counted
    EXPECT_EQ(text.CharIndexFromByteOffset(3), 2);
    EXPECT_EQ(text.GetPointerToChar(2), text.GetText() + 3);
}
