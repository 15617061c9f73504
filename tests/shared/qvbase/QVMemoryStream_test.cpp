/*
 * Tests the in-memory stream: how it grows, reads and writes past its end, offsets near the 32-bit
 * limit, and copies from itself, from other memory streams and from a file stream. It also covers
 * strings with and without a string table. A 20000-step random run checks each operation against a
 * std::vector model of the bytes and the offset. Raised runs a callable and returns what it threw,
 * with code 0 when nothing was thrown.
 */
#include "ErrorCodes.h"
#include "PathScratch.h"
#include "QVBinaryFileStream.h"
#include "QVMemoryStream.h"
#include "QVStringTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Contents(const QVMemoryStream& stream)
{
    // GetData is null before the first write, so an empty stream gives an empty string without
    // reading it.
    return stream.GetSize() ? std::string(stream.GetData(), stream.GetSize()) : std::string();
}

using MemoryStreamFromFile = PathScratch;

}  // namespace

TEST(MemoryStream, TheFirstWriteAllocatesExactlyAndGrowthDoubles)
{
    QVMemoryStream stream;
    EXPECT_EQ(stream.GetData(), nullptr);
    // The first write allocates exactly 10 bytes. One more byte doubles the capacity to 20.
    stream.WriteBytes("0123456789", 10);
    EXPECT_EQ(stream.GetCapacity(), 10u);
    stream.WriteBool(nullptr, true);
    EXPECT_EQ(stream.GetCapacity(), 20u);
    EXPECT_EQ(stream.GetOffset(), 11u);
    EXPECT_EQ(stream.GetSize(), 11u);
    // The end, 41, passes twice the capacity, 40, so exactly 41 is allocated.
    stream.WriteBytes(std::string(30, 'x').data(), 30);
    EXPECT_EQ(stream.GetCapacity(), 41u) << "the end when it passes twice the capacity";
}

TEST(MemoryStream, EdgeCases)
{
    QVMemoryStream stream;
    stream.WriteBytes("0123456789", 10);

    // Past the end.
    stream.SetOffset(100);
    char buffer[8];
    EXPECT_EQ(stream.ReadBytes(buffer, 4, 0), 0u);
    // A short read raises the code it is given, even a negative one.
    EXPECT_EQ(Raised([&] { stream.ReadBytes(buffer, 4, -5); }).GetErrorCode(), -5);
    QEException failure = Raised([&] { stream.ReadInt(nullptr); });
    EXPECT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
    EXPECT_STREQ(failure.GetFunction(), "QVMemoryStream::ReadInt");
    // Truncating past the end is a program error, unlike moving there.
    failure = Raised([&] { stream.TruncateAtCurrentOffset(); });
    EXPECT_EQ(failure.GetErrorCode(), QE_PROGRAM_ERROR);
    EXPECT_STREQ(failure.GetFunction(), "QVMemoryStream::TruncateAtCurrentOffset");
    DynamicString text;
    EXPECT_EQ(Raised([&] { stream.ReadStringRaw(text); }).GetErrorCode(), QE_BAD_FILE_FORMAT);
    // None of the failures above moved the offset.
    EXPECT_EQ(stream.GetOffset(), 100u);
    // Writing at 100 fills 10 to 99 with zeros and ends at 104.
    stream.WriteInt(nullptr, 7);
    EXPECT_EQ(stream.GetSize(), 104u);
    EXPECT_EQ(Contents(stream).substr(10, 90), std::string(90, '\0')) << "the gap holds zeros";

    // Short reads give what is there.
    stream.SetOffset(102);
    // Only 2 of the 8 bytes asked for remain.
    EXPECT_EQ(stream.ReadBytes(buffer, 8, 0), 2u);
    EXPECT_EQ(stream.GetOffset(), 104u);
    stream.SetOffset(8);
    // Truncation shrinks the size but keeps the capacity of 104.
    stream.TruncateAtCurrentOffset();
    EXPECT_EQ(stream.GetSize(), 8u);
    EXPECT_EQ(stream.GetCapacity(), 104u);

    // Strings without a table: the text and its NUL, bytes kept as they are.
    stream.WriteString("s", BufferString("abc"), true, true);
    EXPECT_EQ(stream.GetSize(), 12u);
    // AppendString adds the two bytes and a NUL. AppendText adds "tail" with none, so the third
    // read finds no end, raises and keeps offset 15.
    stream.AppendString(BufferString("\xE9\x83"));
    stream.AppendText("tail");
    stream.SetOffset(8);
    stream.ReadString("s", text);
    EXPECT_STREQ(text.GetText(), "abc");
    stream.ReadStringRaw(text);
    EXPECT_STREQ(text.GetText(), "\xE9\x83");
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_EQ(stream.GetOffset(), 15u);
    failure = Raised([&] { stream.ReadString("s", text); });
    EXPECT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
    // ReadString goes through ReadStringRaw, whose name the exception carries.
    EXPECT_STREQ(failure.GetFunction(), "QVMemoryStream::ReadStringRaw");
    EXPECT_EQ(stream.GetOffset(), 15u);

    // A start offset past the source's end.
    QVMemoryStream other;
    other.WriteBytes("xy", 2);
    // Start 3 is past other's 2 bytes. Start 2, its end, copies nothing. Start 1 copies "y" over
    // the '0' at position 0.
    EXPECT_EQ(Raised([&] { stream.WriteStream(other, 3, 1); }).GetErrorCode(), QE_PROGRAM_ERROR);
    stream.SetOffset(0);
    stream.WriteStream(other, 2, 5);
    stream.WriteStream(other, 1, 5);
    EXPECT_EQ(Contents(stream).substr(0, 2), "y1");
}

TEST(MemoryStream, OffsetsNearTheTopOfTheRangeRaiseWithoutTouchingMemory)
{
    QVMemoryStream stream;
    stream.WriteBytes("0123456789abcdef0123456789abcdef", 32);
    const char* block = stream.GetData();

    // 0xFFFFFFF0 + 32 passes 2^32, so the write raises before any allocation.
    stream.SetOffset(0xFFFFFFF0u);
    QEException failure = Raised([&] { stream.WriteBytes(block, 32); });
    EXPECT_EQ(failure.GetErrorCode(), QE_UINT32_OVERFLOW);
    EXPECT_STREQ(failure.GetFunction(), "QVMemoryStream::PrepareStreamForWrite");
    // An end just below 4 GiB is a block the heap cannot give.
    EXPECT_EQ(Raised([&] { stream.WriteUInt64(nullptr, 1); }).GetErrorCode(), QE_OUT_OF_MEMORY);
    // Neither failure changed the size, the capacity or the block.
    EXPECT_EQ(stream.GetSize(), 32u);
    EXPECT_EQ(stream.GetCapacity(), 32u);
    EXPECT_EQ(stream.GetData(), block);

    // 0xFFFFFFFC + 4 is 2^32, so a read end must not wrap around to a small value.
    stream.SetOffset(0xFFFFFFFCu);
    EXPECT_EQ(Raised([&] { stream.ReadInt(nullptr); }).GetErrorCode(), QE_BAD_FILE_FORMAT);
    EXPECT_EQ(Raised([&] { stream.ReadDouble(nullptr); }).GetErrorCode(), QE_BAD_FILE_FORMAT);
    char buffer[8];
    EXPECT_EQ(Raised([&] { stream.ReadBytes(buffer, 8, QE_BAD_FILE_FORMAT); }).GetErrorCode(),
              QE_BAD_FILE_FORMAT);
    EXPECT_EQ(stream.ReadBytes(buffer, 8, 0), 0u);
    EXPECT_EQ(stream.GetOffset(), 0xFFFFFFFCu);
}

TEST(MemoryStream, WritingFromItselfCopiesTheBytesFirst)
{
    QVMemoryStream stream;
    const std::string text(200, 'q');
    stream.WriteBytes(text.data(), 200);
    // A block right after the stream's keeps it from growing in place
    // (volatile: the compiler may not leave the block out).
    void* volatile neighbour = std::malloc(64);
    const char* before = stream.GetData();
    // The source bytes must be taken before the block grows, because growing here moves the block;
    // 200 + 200 doubles the capacity to 400.
    stream.WriteStream(stream, 0, 200);
    std::free(neighbour);
    EXPECT_NE(stream.GetData(), before) << "the block moved";
    EXPECT_EQ(stream.GetCapacity(), 400u);
    EXPECT_EQ(Contents(stream), text + text);
}

TEST(MemoryStream, SeededOperationsAgreeWithAVectorModel)
{
    std::mt19937 random(20240611);
    QVMemoryStream stream;
    std::vector<char> model;
    // The model offset may lie past the model's end, as the stream's may.
    uint32_t offset = 0;
    auto pick = [&](uint32_t below) { return uint32_t(random() % below); };
    // A write past the end zero-fills the gap, as the stream does.
    auto modelWrite = [&](const char* bytes, uint32_t count) {
        if (offset + count > model.size())
            model.resize(offset + count, '\0');
        std::memcpy(model.data() + offset, bytes, count);
        offset += count;
    };
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        char bytes[64];
        for (char& c : bytes)
            c = char(random());
        switch (pick(8)) {
        case 0: {
            const uint32_t count = pick(40);
            stream.WriteBytes(bytes, count);
            modelWrite(bytes, count);
            break;
        }
        case 1: {
            const int64_t value = int64_t(random()) << 32 | random();
            stream.WriteInt64(nullptr, value);
            modelWrite(reinterpret_cast<const char*>(&value), 8);
            const int32_t small = int32_t(random());
            stream.WriteInt(nullptr, small);
            modelWrite(reinterpret_cast<const char*>(&small), 4);
            break;
        }
        case 2:
            // Offsets go up to 19 past the end.
            offset = pick(uint32_t(model.size()) + 20);
            stream.SetOffset(offset);
            break;
        case 3: {
            const uint32_t count = pick(40);
            const bool raise = pick(2) == 0;
            // Bytes left from the offset, or 0 when it is past the end.
            const uint32_t left = offset < model.size() ? uint32_t(model.size()) - offset : 0;
            char got[64];
            const QEException failure =
                Raised([&] { stream.ReadBytes(got, count, raise ? QE_BAD_FILE_FORMAT : 0); });
            // A short read with a code raises and leaves the offset. Otherwise min(count, left)
            // bytes are read.
            if (count > left && raise) {
                ASSERT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
                break;
            }
            ASSERT_EQ(failure.GetErrorCode(), 0);
            const uint32_t n = count < left ? count : left;
            ASSERT_EQ(std::memcmp(got, model.data() + offset, n), 0);
            offset += n;
            break;
        }
        case 4: {
            int32_t value = 0;
            const QEException failure = Raised([&] { value = stream.ReadInt(nullptr); });
            // The sum is taken in 64 bits so that it cannot wrap.
            if (uint64_t(offset) + 4 > model.size()) {
                ASSERT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
                break;
            }
            ASSERT_EQ(std::memcmp(&value, model.data() + offset, 4), 0);
            offset += 4;
            break;
        }
        case 5: {
            const QEException failure = Raised([&] { stream.TruncateAtCurrentOffset(); });
            if (offset > model.size()) {
                ASSERT_EQ(failure.GetErrorCode(), QE_PROGRAM_ERROR);
                break;
            }
            model.resize(offset);
            break;
        }
        case 6: {
            // Start may be one past the end, which raises. With size 10, start 8 and count 5, 2
            // bytes are copied at the offset.
            const uint32_t start = pick(uint32_t(model.size()) + 2);
            const uint32_t count = pick(50);
            const QEException failure = Raised([&] { stream.WriteStream(stream, start, count); });
            if (start > model.size()) {
                ASSERT_EQ(failure.GetErrorCode(), QE_PROGRAM_ERROR);
                break;
            }
            const uint32_t n = std::min<uint32_t>(count, uint32_t(model.size()) - start);
            const std::vector<char> copy(model.begin() + start, model.begin() + start + n);
            modelWrite(copy.data(), n);
            break;
        }
        case 7: {
            DynamicString text;
            const QEException failure = Raised([&] { stream.ReadString(nullptr, text); });
            // A string runs from the offset to the next NUL; with no NUL ahead the read raises.
            const auto from = model.begin() + std::min<size_t>(offset, model.size());
            const auto nul = std::find(from, model.end(), '\0');
            if (nul == model.end()) {
                ASSERT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
                break;
            }
            ASSERT_EQ(std::string(text.GetText(), size_t(text.GetLength())), std::string(from, nul));
            offset += uint32_t(nul - from) + 1;
            break;
        }
        }
        // After every step the offset, size and bytes agree with the model, and the capacity
        // covers the size.
        ASSERT_EQ(stream.GetOffset(), offset);
        ASSERT_EQ(stream.GetSize(), model.size());
        ASSERT_GE(stream.GetCapacity(), stream.GetSize());
        ASSERT_EQ(Contents(stream), std::string(model.begin(), model.end()));
    }
}

TEST(MemoryStream, WithAStringTableStringsAreIndexes)
{
    QVStringTable table;
    QVMemoryStream stream(&table);
    // With a table each string is written as a 4-byte index: "abc" 0, "xyz" 1, "abc" again 0, and
    // the empty string -1, 16 bytes in all.
    for (const char* text : {"abc", "xyz", "abc", ""})
        stream.WriteString("s", BufferString(text), false, false);
    EXPECT_EQ(stream.GetSize(), 16u);
    stream.SetOffset(0);
    for (int32_t index : {0, 1, 0, -1})
        EXPECT_EQ(stream.ReadInt(nullptr), index);
    stream.SetOffset(0);
    DynamicString text;
    for (const char* expected : {"abc", "xyz", "abc", ""}) {
        stream.ReadString("s", text);
        EXPECT_STREQ(text.GetText(), expected);
    }
    // Index 2 is not in the table of two strings, so the read raises from the table.
    stream.WriteInt(nullptr, 2);
    stream.SetOffset(16);
    const QEException failure = Raised([&] { stream.ReadString("s", text); });
    EXPECT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
    EXPECT_STREQ(failure.GetFunction(), "QVStringTable::GetStringForIndex");
}

// A derived stream's own WriteInt and ReadInt carry the indexes.
TEST(MemoryStream, StringIndexesGoThroughTheStreamsOwnIntegerOperations)
{
    // Every int goes through these overrides, so the index of "abc" is stored as 1000 and
    // ReadString takes the 1000 off again.
    struct Tagged : QVMemoryStream {
        using QVMemoryStream::QVMemoryStream;
        void WriteInt(const char* name, int32_t value) override
        {
            QVMemoryStream::WriteInt(name, value + 1000);
        }
        int32_t ReadInt(const char* name) override { return QVMemoryStream::ReadInt(name) - 1000; }
    };
    QVStringTable table;
    Tagged stream(&table);
    stream.WriteString("s", BufferString("abc"), false, false);
    stream.SetOffset(0);
    EXPECT_EQ(stream.QVMemoryStream::ReadInt(nullptr), 1000);
    stream.SetOffset(0);
    DynamicString text;
    stream.ReadString("s", text);
    EXPECT_STREQ(text.GetText(), "abc");
}

TEST_F(MemoryStreamFromFile, CopiesTheBytesAndLeavesTheFilePosition)
{
    WriteFile("source.bin", "0123456789");
    QVBinaryFileStream file(At("source.bin").c_str(), 0);
    file.SetOffset(7);
    QVMemoryStream stream;
    stream.WriteBytes("ab", 2);
    // Copies 4 bytes from file offset 2 after "ab", ending at 6, and the file stays at 7. Start 8
    // with count 100 copies the two bytes left. Start 11 is past the file's 10 bytes.
    stream.WriteStream(file, 2, 4);
    EXPECT_EQ(Contents(stream), "ab2345");
    EXPECT_EQ(stream.GetOffset(), 6u);
    EXPECT_EQ(file.GetOffset(), 7u);
    stream.WriteStream(file, 8, 100);
    EXPECT_EQ(Contents(stream), "ab234589");
    EXPECT_EQ(Raised([&] { stream.WriteStream(file, 11, 1); }).GetErrorCode(), QE_PROGRAM_ERROR);
    EXPECT_EQ(file.GetOffset(), 7u);
}

TEST(MemoryStream, OnlyMemoryAndFileStreamsAreSources)
{
    // A stream of neither kind, with nothing in it.
    struct Empty : QVStream {
        uint32_t GetOffset() const override { return 0; }
        uint64_t GetLargeOffset() const override { return 0; }
        void SetOffset(uint32_t) override {}
        void TruncateAtCurrentOffset() override {}
        void WriteBytes(const void*, uint32_t) override {}
        uint32_t ReadBytes(void*, uint32_t, int32_t) override { return 0; }
        void WriteString(const char*, const String&, bool, bool) override {}
        void ReadString(const char*, DynamicString&) override {}
        void WriteStream(QVStream&, uint32_t, uint32_t) override {}
        uint32_t GetSize() const override { return 0; }
        uint64_t GetLargeSize() const override { return 0; }
    } empty;
    struct Derived : QVMemoryStream {
    } derived;
    derived.WriteBytes("d", 1);
    QVMemoryStream stream;
    stream.WriteStream(derived, 0, 1);
    EXPECT_EQ(Contents(stream), "d");
    const QEException failure = Raised([&] { stream.WriteStream(empty, 0, 0); });
    EXPECT_EQ(failure.GetErrorCode(), QE_PROGRAM_ERROR);
    EXPECT_STREQ(failure.GetFunction(), "QVMemoryStream::WriteStream");
}
