/*
 * Exercises the file-backed stream through a table of edge cases, then through busy-file retries,
 * folders, sizes past 4 GiB, long paths and a size-limited write. Each table row is a lambda, and
 * the exception it raises is compared with the row's code and, when given, its description. The
 * fixture supplies a scratch folder: At gives a full path inside it, and WriteFile, ReadFile and
 * Exists take paths relative to it. Raised runs a callable and returns what it threw, or an
 * exception with code 0 when nothing was thrown.
 */
#include "ErrorCodes.h"
#include "FileFixtures.h"
#include "PathScratch.h"
#include "QVBinaryFileStream.h"
#include "QVMemoryStream.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using FileStreamTest = PathScratch;

// Builds the description expected for a path by putting path in place of the first %1. The text
// must hold %1, or find gives npos and replace throws std::out_of_range.
std::string Quoted(const char* text, const std::string& path)
{
    std::string description(text);
    description.replace(description.find("%1"), 2, path);
    return description;
}

}  // namespace

TEST_F(FileStreamTest, EdgeCases)
{
    const std::string missing = At("missing.bin");
    // Neither folder exists yet, so the write row shows that opening for writing creates them.
    const std::string created = At("new\\deeper\\created.bin");
    // Seven bytes, so a read of 16 bytes or a second int read reaches the end early.
    WriteFile("seven.bin", "0123456");
    const std::string seven = At("seven.bin");

    struct Row {
        const char* name;
        std::function<void()> steps;
        int code;                 // raised by the steps; 0: none
        std::string description;  // of the raise, when not empty
    };
    // Rows run in order and share files. The type 3 row empties seven.bin, so the reading row
    // writes it again first, and copy.bin ends up as the last row leaves it.
    const Row rows[] = {
        {"a missing file, read", [&] { QVBinaryFileStream(missing.c_str(), 0); }, QE_FILE_NOT_FOUND,
         Quoted("Unable to open file '%1'.", missing)},
        {"a missing file and its folders, written",
         [&] {
             QVBinaryFileStream stream(created.c_str(), QVBinaryFileStream::kWriteKeep);
             EXPECT_EQ(stream.GetSize(), 0u);
             EXPECT_TRUE(Exists("new\\deeper\\created.bin"));
         },
         0, ""},
        {"stream type 6",
         [&] {
             QVBinaryFileStream stream(seven.c_str(), 0);
             // An unknown type raises from the open step, yet the type is still recorded and no
             // file stays open, so the read after it fails.
             const QEException failure = Raised([&] { stream.ChangeStreamType(6); });
             EXPECT_EQ(failure.GetErrorCode(), QE_PROGRAM_ERROR);
             EXPECT_STREQ(failure.GetFunction(), "QVBinaryFileStream::OpenWithNoRetry");
             EXPECT_EQ(stream.GetStreamType(), 6);
             char byte;
             EXPECT_NE(Raised([&] { stream.ReadBytes(&byte, 1, 0); }).GetErrorCode(), 0)
                 << "no file is open";
             // Constructing with type 6 raises the row's QE_PROGRAM_ERROR; the checks above only
             // add expectations.
             QVBinaryFileStream(seven.c_str(), 6);
         },
         QE_PROGRAM_ERROR, ""},
        {"stream type -1", [&] { QVBinaryFileStream(seven.c_str(), -1); }, QE_PROGRAM_ERROR, ""},
        {"stream type 5 opens nothing",
         [&] {
             // kNoFile must not create the missing path.
             QVBinaryFileStream stream(missing.c_str(), QVBinaryFileStream::kNoFile);
             EXPECT_FALSE(Exists("missing.bin"));
         },
         0, ""},
        {"the current type keeps the position, type 3 empties the file",
         [&] {
             QVBinaryFileStream stream(seven.c_str(), QVBinaryFileStream::kReadWriteExisting);
             stream.SetOffset(3);
             // Reopening with the same type keeps offset 3. A different type reopens at offset 0,
             // and kWriteNew (type 3) cuts the file to nothing.
             stream.ChangeStreamType(QVBinaryFileStream::kReadWriteExisting);
             EXPECT_EQ(stream.GetOffset(), 3u);
             stream.ChangeStreamType(QVBinaryFileStream::kReadExisting);
             EXPECT_EQ(stream.GetOffset(), 0u);
             EXPECT_EQ(stream.GetSize(), 7u);
             stream.ChangeStreamType(QVBinaryFileStream::kWriteNew);
             EXPECT_EQ(stream.GetSize(), 0u);
             EXPECT_EQ(stream.GetStreamType(), 3);
         },
         0, ""},
        {"reading at the end",
         [&] {
             WriteFile("seven.bin", "0123456");
             QVBinaryFileStream stream(seven.c_str(), 0);
             char buffer[16];
             // A read of 16 returns the 7 bytes there. Later reads return 0 when the code is 0,
             // and a zero-length read succeeds even with a code. Only a short read with a nonzero
             // code raises that code.
             EXPECT_EQ(stream.ReadBytes(buffer, 16, 0), 7u);
             EXPECT_EQ(stream.ReadBytes(buffer, 4, 0), 0u);
             EXPECT_EQ(stream.ReadBytes(buffer, 0, QE_BAD_FILE_FORMAT), 0u);
             stream.ReadBytes(buffer, 1, QE_BAD_FILE_FORMAT);
         },
         QE_BAD_FILE_FORMAT, "Incorrect file format."},
        {"an int with 3 bytes left",
         [&] {
             QVBinaryFileStream stream(seven.c_str(), 0);
             // 0x33323130 is the first four bytes read as a little-endian int. The second read has
             // 3 bytes left, so it raises.
             EXPECT_EQ(stream.ReadInt(nullptr), 0x33323130);
             stream.ReadInt(nullptr);
         },
         QE_BAD_FILE_FORMAT, ""},
        {"typed values and strings, written and read back",
         [&] {
             QVBinaryFileStream stream(At("typed.bin").c_str(), QVBinaryFileStream::kReadWriteNew);
             // With no string table the text is written raw, followed by its NUL, so "abc" takes 4
             // bytes.
             stream.WriteString("s", BufferString("abc"), true, true);
             EXPECT_EQ(stream.GetOffset(), 4u);
             // Two bytes kept as they are, plus the NUL, take 3 bytes.
             stream.WriteString("s", BufferString("\xE9\x83"), false, false);
             stream.WriteInt("i", -2);
             stream.WriteUInt("u", 0xFFFFFFFEu);
             stream.WriteDouble("d", 0.25);
             stream.WriteBool("b", true);
             stream.WriteInt64("l", -3);
             stream.WriteUInt64("q", 0xFFFFFFFFFFFFFFFDull);
             // The strings take 4 + 3 bytes, followed by int, uint, double, bool, int64 and
             // uint64: 40 bytes in all.
             EXPECT_EQ(stream.GetSize(), 4u + 3u + 4 + 4 + 8 + 1 + 8 + 8);
             stream.SetOffset(0);
             DynamicString text("old");
             stream.ReadString("s", text);
             EXPECT_STREQ(text.GetText(), "abc");
             stream.ReadString("s", text);
             EXPECT_STREQ(text.GetText(), "\xE9\x83");
             EXPECT_EQ(text.GetLength(), 2);
             EXPECT_EQ(stream.ReadInt("i"), -2);
             EXPECT_EQ(stream.ReadUInt("u"), 0xFFFFFFFEu);
             EXPECT_EQ(stream.ReadDouble("d"), 0.25);
             EXPECT_TRUE(stream.ReadBool("b"));
             EXPECT_EQ(stream.ReadInt64("l"), -3);
             EXPECT_EQ(stream.ReadUInt64("q"), 0xFFFFFFFFFFFFFFFDull);
             stream.SetOffset(0);
             // Cutting at 0 and writing "ab" without a NUL leaves a string the last read cannot
             // end, which raises QE_BAD_FILE_FORMAT and leaves typed.bin holding "ab".
             stream.TruncateAtCurrentOffset();
             stream.WriteBytes("ab", 2);
             stream.SetOffset(0);
             stream.ReadString("s", text);
         },
         QE_BAD_FILE_FORMAT, ""},
        {"from a memory stream at its end",
         [&] {
             QVMemoryStream memory;
             memory.WriteBytes("xyz", 3);
             QVBinaryFileStream stream(At("copy.bin").c_str(), QVBinaryFileStream::kReadWriteNew);
             // A start at the source's end copies nothing. Start 1 copies only the 2 bytes up to
             // the end, despite a count of 10. Start 4 is past the 3 bytes and raises.
             stream.WriteStream(memory, 3, 10);
             EXPECT_EQ(stream.GetSize(), 0u);
             stream.WriteStream(memory, 1, 10);
             EXPECT_EQ(stream.GetSize(), 2u);
             stream.WriteStream(memory, 4, 0);
         },
         QE_PROGRAM_ERROR, ""},
        {"from another file stream",
         [&] {
             QVBinaryFileStream source(seven.c_str(), 0);
             QVBinaryFileStream stream(At("copy.bin").c_str(), QVBinaryFileStream::kWriteNew);
             // Opening copy.bin with kWriteNew has already emptied the 2 bytes the previous row
             // wrote, and the copy from a file stream then raises.
             stream.WriteStream(source, 0, 1);
         },
         QE_PROGRAM_ERROR, ""},
    };
    // A row with code 0 expects no raise; the description is compared only when the row gives one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QEException failure = Raised(row.steps);
        EXPECT_EQ(failure.GetErrorCode(), row.code);
        if (!row.description.empty()) {
            EXPECT_EQ(failure.GetDescription(), row.description);
        }
    }
    EXPECT_EQ(ReadFile("copy.bin"), "");
    EXPECT_EQ(ReadFile("typed.bin"), "ab");
}

TEST_F(FileStreamTest, ABusyFileIsTriedAgainUntilTheTimeOut)
{
    WriteFile("busy.bin", "data");
    const std::string path = At("busy.bin");
    // The hold keeps the file open exclusively, so every open attempt meets a sharing violation
    // until Release.
    ExclusiveHold hold(path);
    ASSERT_TRUE(hold.IsHeld());

    // A time-out of 0: the first attempt is the only one.
    QEException failure = Raised([&] { QVBinaryFileStream(path.c_str(), 0, 0.0); });
    EXPECT_EQ(failure.GetErrorCode(), QE_SHARING_VIOLATION);
    EXPECT_EQ(failure.GetDescription(), Quoted("Unable to open file '%1'.", path));

    // A time-out that runs out while the file stays busy: the attempts went on
    // for all of it (a lower bound, the stream's own, which no slowness of the
    // machine can break).
    const auto start = std::chrono::steady_clock::now();
    // A write type gives the writing description, while the read type above gives the opening one.
    failure = Raised([&] { QVBinaryFileStream(path.c_str(), QVBinaryFileStream::kWriteKeep, 0.5); });
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_EQ(failure.GetErrorCode(), QE_SHARING_VIOLATION);
    EXPECT_EQ(failure.GetDescription(), Quoted("Error writing to file '%1'.", path));

    // Let go while the stream is trying again: a later attempt opens the file.
    // The time-out is one only a hang runs out.
    std::atomic<bool> trying{false};
    // The thread waits until the constructor is about to run and then 400 ms more, so the first
    // attempt fails and a later retry succeeds.
    std::thread release([&] {
        while (!trying.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        hold.Release();
    });
    std::unique_ptr<QVBinaryFileStream> stream;
    failure = Raised([&] {
        trying = true;
        // kHangLimitMs is in milliseconds, while the stream's time-out is in seconds.
        stream.reset(new QVBinaryFileStream(path.c_str(), 0, kHangLimitMs / 1000.0));
    });
    release.join();
    EXPECT_EQ(failure.GetErrorCode(), 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 4u);
}

TEST_F(FileStreamTest, AFolderIsNoFile)
{
    MakeFolder("folder");
    const std::string folder = At("folder");
    QEException failure = Raised([&] { QVBinaryFileStream(folder.c_str(), 0); });
    // Both opens of a folder are denied, each with the description of its direction.
    EXPECT_EQ(failure.GetErrorCode(), QE_ACCESS_DENIED);
    EXPECT_EQ(failure.GetDescription(), Quoted("Unable to open file '%1'.", folder));
    failure = Raised([&] { QVBinaryFileStream(folder.c_str(), QVBinaryFileStream::kWriteNew); });
    EXPECT_EQ(failure.GetErrorCode(), QE_ACCESS_DENIED);
    EXPECT_EQ(failure.GetDescription(), Quoted("Error writing to file '%1'.", folder));
}

TEST_F(FileStreamTest, SizesPast4GiBAreOnlyGivenIn64Bits)
{
    const std::string path = At("sparse.bin");
    // 0x100000002 is 2 past 2^32, so a 32-bit size would wrap to 2.
    ASSERT_TRUE(MakeSparseFile(path, 0x100000002ll));

    QVBinaryFileStream stream(path.c_str(), 0);
    EXPECT_EQ(stream.GetLargeSize(), 0x100000002ull);
    // GetSize raises instead of returning a wrapped value, and the offset is left at 0.
    const QEException failure = Raised([&] { stream.GetSize(); });
    EXPECT_EQ(failure.GetErrorCode(), QE_UINT32_OVERFLOW);
    EXPECT_STREQ(failure.GetDescription(), "32-BIT SIZE LIMITATION.");
    EXPECT_STREQ(failure.GetFunction(), "QVBinaryFileStream::GetSize");
    EXPECT_EQ(stream.GetOffset(), 0u);
}

TEST_F(FileStreamTest, TheLongPathFormOpensPathsPast260Characters)
{
    // The relative part alone is 120 + 1 + 120 + 6 = 247 characters; with the scratch folder in
    // front it passes 260, as the assertion checks.
    const std::string relative = std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\c.bin";
    const std::string path = At(relative);
    ASSERT_GT(path.size(), 260u);
    {
        // The fifth argument selects the long path form; the second open passes it as well, with
        // the fourth argument true.
        QVBinaryFileStream stream(path.c_str(), QVBinaryFileStream::kWriteNew, 0.0, false, true);
        stream.WriteBytes("long", 4);
    }
    EXPECT_EQ(ReadFile(relative), "long");
    QVBinaryFileStream shared(path.c_str(), 0, 0.0, true, true);
    EXPECT_EQ(shared.GetSize(), 4u);
}

// Runs where the files the process writes are limited in size (ctest's
// qvbase_streams_file_size_limit); skipped elsewhere.
using FileSizeLimit = PathScratch;

TEST_F(FileSizeLimit, AWriteTheSystemTakesOnlyInPartFails)
{
    const char* limit = std::getenv("QV_FILE_SIZE_LIMIT_KIB");
    if (!limit)
        GTEST_SKIP() << "no file size limit in this run";
    // The limit in KiB times 1024, times 4 again, so the data cannot fit. A limit of 64 gives
    // 262144 bytes.
    const uint32_t count = uint32_t(std::atoi(limit)) * 1024 * 4;
    const std::string data(count, 'x');
    QVBinaryFileStream stream(At("big.bin").c_str(), QVBinaryFileStream::kWriteNew);
    const QEException failure = Raised([&] { stream.WriteBytes(data.data(), count); });
    EXPECT_EQ(failure.GetErrorCode(), QE_DISK_FULL);
    EXPECT_STREQ(failure.GetFunction(), "QVBinaryFileStream::WriteBytes");
    // Part of the data may have been written, but less than all of it.
    EXPECT_LT(stream.GetSize(), count);
}
