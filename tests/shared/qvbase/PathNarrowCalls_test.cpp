// The narrow (ANSI) file functions take a text by a 16-bit count of bytes: a
// path of 65536 bytes or more reached them as its first (length - 65536)
// bytes. Each operation here is tried on a path whose first bytes name an
// item of the scratch folder; the item must never be taken for the path.
#include "PATH.h"
#include "PathScratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PathNarrowCalls = PathScratch;

// named, then short components up to 65536 bytes more: the system's narrow
// calls would read it as named.
DynamicPath Past65535(const std::string& named)
{
    std::string text = named;
    for (int i = 0; i < 65536 / 8; ++i)
        text += "\\aaaaaaa";
    return DynamicPath(text.c_str());
}

}  // namespace

TEST_F(PathNarrowCalls, APathPast65535BytesNeverNamesTheItemOfItsFirstBytes)
{
    WriteFile("keep.txt", "kept");
    MakeFolder("empty");
    const std::string file = At("keep.txt");
    DynamicPath overFile = Past65535(file);
    DynamicPath overFolder = Past65535(At("empty"));
    ASSERT_EQ(std::string(overFile.GetText()).size(), file.size() + 65536);

    EXPECT_FALSE(overFile.Exists(kPathIsEither));
    EXPECT_FALSE(overFile.FileExists());
    EXPECT_FALSE(overFolder.Exists(kPathIsDirectory));
    EXPECT_FALSE(overFile.IsSameFileAs(file.c_str(), false));
    EXPECT_NE(Raised([&] { overFile.GetFileSizeLarge(); }).GetErrorCode(), 0);
    FILETIME time = {};
    EXPECT_NE(Raised([&] { overFile.GetFileTime(&time, 2); }).GetErrorCode(), 0);
    overFile.SetReadOnly(true);
    EXPECT_FALSE(overFile.IsReadOnly());
    EXPECT_NE(Raised([&] { overFile.CopyFileTo(DynamicPath(At("copy.txt").c_str()), false); })
                  .GetErrorCode(),
              0);
    EXPECT_TRUE(overFile.DeleteFileIfExists(kRaiseOnFailure));  // there is no such file
    EXPECT_NE(Raised([&] { overFile.MoveFileTo(DynamicPath(At("moved.txt").c_str()), false); })
                  .GetErrorCode(),
              0);
    DynamicPath canonical;
    overFile.GetCanonicalForm(canonical);  // takes no name from the disk
    EXPECT_TRUE(std::string(canonical.GetText()) == overFile.GetText());
    EXPECT_NE(Raised([&] { overFolder.RemoveDir(kRaiseOnFailure); }).GetErrorCode(), 0);

    EXPECT_EQ(Attributes("keep.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(ReadFile("keep.txt"), "kept");
    EXPECT_TRUE(Exists("empty"));
    EXPECT_FALSE(Exists("copy.txt"));
    EXPECT_FALSE(Exists("moved.txt"));
}
