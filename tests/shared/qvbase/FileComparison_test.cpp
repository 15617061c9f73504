/*
 * Tests the file comparison through the exported function, found in the test program itself by its
 * decorated name, and through FilesAreIdenticalImpl. The export answers only TRUE or FALSE, while
 * the Impl raises a framework error code for files it cannot read, so the failure tests check
 * both. Each test writes its files into the PathScratch folder and names them through At.
 */
#include "ErrorCodes.h"
#include "FileComparison.h"
#include "FileFixtures.h"
#include "PathScratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CompareFunction = BOOL(WINAPI*)(const char*, const char*);

struct FileComparison : PathScratch {
    // Null when the program has no export of that name; the first test asserts against that before
    // calling it.
    CompareFunction filesAreIdentical = reinterpret_cast<CompareFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA(nullptr), "_FilesAreIdentical@8")));
};

}  // namespace

TEST_F(FileComparison, SizesFirstThenTheBytes)
{
    ASSERT_NE(filesAreIdentical, nullptr);
    const std::string block(4096, 'b');
    struct Row {
        const char* name;
        std::string first;
        std::string second;
        BOOL identical;
    };
    // All rows share two file names, so each row overwrites the previous files. The last row has
    // equal leading bytes and sizes one byte apart, which shows that the sizes are compared and
    // not just a common prefix.
    const Row rows[] = {
        {"two empty files", "", "", TRUE},
        {"one block", block, block, TRUE},
        {"a block and one byte", block + "x", block + "x", TRUE},
        {"the last byte differs", block + "x", block + "y", FALSE},
        {"the first byte differs", "a" + block, "b" + block, FALSE},
        {"the sizes differ", block, block + "x", FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("first.bin", row.first);
        WriteFile("second.bin", row.second);
        EXPECT_EQ(filesAreIdentical(At("first.bin").c_str(), At("second.bin").c_str()),
                  row.identical);
    }
    EXPECT_EQ(filesAreIdentical(At("first.bin").c_str(), At("first.bin").c_str()), TRUE);
}

TEST_F(FileComparison, SizesPast4GiBAreComparedWhole)
{
    // 2^32 + 1 zero bytes against one zero byte: the same size in 32 bits.
    ASSERT_TRUE(MakeSparseFile(At("big.bin"), 0x100000001ll));
    WriteFile("one.bin", std::string(1, '\0'));
    EXPECT_EQ(filesAreIdentical(At("big.bin").c_str(), At("one.bin").c_str()), FALSE);
    // The Impl also gives false for this pair, without raising.
    EXPECT_FALSE(FilesAreIdenticalImpl(Path(At("big.bin").c_str()), Path(At("one.bin").c_str())));
}

TEST_F(FileComparison, FilesThatCannotBeReadAreNeverIdentical)
{
    WriteFile("present.bin", "x");
    WriteFile("held.bin", "x");
    const std::string present = At("present.bin");
    const std::string missing = At("missing.bin");
    const std::string held = At("held.bin");
    const std::string folder = At("");
    ExclusiveHold hold(held);
    ASSERT_TRUE(hold.IsHeld());

    struct Row {
        const char* first;
        const char* second;
        int code;  // FilesAreIdenticalImpl's
    };
    const Row rows[] = {
        {missing.c_str(), present.c_str(), QE_FILE_NOT_FOUND},
        {present.c_str(), missing.c_str(), QE_FILE_NOT_FOUND},
        {present.c_str(), held.c_str(), QE_SHARING_VIOLATION},
        {folder.c_str(), present.c_str(), QE_ACCESS_DENIED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " with " << row.second);
        EXPECT_EQ(filesAreIdentical(row.first, row.second), FALSE);
        // The Impl's codes tell apart a missing file, a file held without sharing by
        // ExclusiveHold, and a folder given in place of a file.
        EXPECT_EQ(Raised([&] { FilesAreIdenticalImpl(Path(row.first), Path(row.second)); })
                      .GetErrorCode(),
                  row.code);
    }
    // A null path on either side gives FALSE from the export.
    EXPECT_EQ(filesAreIdentical(nullptr, present.c_str()), FALSE);
    EXPECT_EQ(filesAreIdentical(present.c_str(), nullptr), FALSE);
}

TEST_F(FileComparison, PathTextsPast260BytesAreNeverIdentical)
{
    // Three files whose names cut to 260 bytes are the first one's.
    const std::string cut = std::string(259 - root_.size(), 'n');
    // At joins root_ and the name with one separator, so a name of 259 - root_.size() bytes gives
    // a path of exactly 260 bytes, as checked below. The name must also fit within 255 bytes, the
    // limit for one path component.
    ASSERT_LE(cut.size(), 255u);
    WriteFile(cut, "cut");
    WriteFile(cut + "x", "one");
    WriteFile(cut + "y", "two");
    WriteFile(cut + "z", "cut");
    const std::string path = At(cut);
    ASSERT_EQ(path.size(), 260u);
    // If the 261-byte texts were cut, z against path would compare a file with itself and give
    // TRUE; FALSE shows that over-long texts are refused, not cut.
    EXPECT_EQ(filesAreIdentical((path + "x").c_str(), (path + "y").c_str()), FALSE);
    EXPECT_EQ(filesAreIdentical((path + "z").c_str(), path.c_str()), FALSE);
    EXPECT_EQ(filesAreIdentical(path.c_str(), (path + "z").c_str()), FALSE);

    // A Path holds 260 bytes whole.
    EXPECT_EQ(filesAreIdentical(path.c_str(), path.c_str()), TRUE);
    // The 259-byte path names a different file with the same content, so TRUE shows that both
    // lengths are read whole.
    const std::string shorter = path.substr(0, 259);
    WriteFile(cut.substr(0, cut.size() - 1), "cut");
    EXPECT_EQ(filesAreIdentical(shorter.c_str(), path.c_str()), TRUE);
    EXPECT_EQ(filesAreIdentical(path.c_str(), shorter.c_str()), TRUE);
}
