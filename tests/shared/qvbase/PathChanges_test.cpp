/*
 * Checks the path operations that change the file system: making every folder of a path, deleting
 * a file, copying, moving and removing a folder tree. Each test works in the PathScratch fixture's
 * scratch folder, building paths with At and inspecting the results with the fixture's helpers.
 * Flag arguments decide whether a failure returns false or raises. Each raise is checked for its
 * code, its message with the path as written, its function name and the state it leaves. Several
 * tests use paths past 260 characters or bytes, to show that the long forms reach them and that no
 * operation cuts such a path into the name of another file.
 */
#include "ErrorCodes.h"
#include "PATH.h"
#include "PathScratch.h"
#include "QEException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using PathChanges = PathScratch;
using Cp932PathChanges = PathScratch;

// Holds a file open without sharing its deletion.
class HeldOpen {
public:
    // Leaving out FILE_SHARE_DELETE makes any delete of the file fail while the handle lives. A
    // file that cannot be opened leaves INVALID_HANDLE_VALUE, which IsOpen reports and the
    // destructor skips.
    explicit HeldOpen(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    // Copying is deleted so that one handle is never closed twice.
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// GetFileAttributes returns INVALID_FILE_ATTRIBUTES for a missing path, and that value has the
// directory bit set, so it must be ruled out first.
bool IsFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TEST_F(PathChanges, MakeAllDirectoriesCreatesTheMissingLevels)
{
    // With false the last part is taken as a file name, so only the folders above it are made;
    // with true the last part becomes a folder too. A trailing backslash still makes the folders
    // before it.
    MakeFolder("top");
    Path file(At("top\\n1\\n2\\n3\\file.txt").c_str());
    file.MakeAllDirectoriesInPathName(false);
    EXPECT_TRUE(IsFolder(Attributes("top\\n1\\n2\\n3")));
    EXPECT_FALSE(Exists("top\\n1\\n2\\n3\\file.txt"));
    file.MakeAllDirectoriesInPathName(true);
    EXPECT_TRUE(IsFolder(Attributes("top\\n1\\n2\\n3\\file.txt")));
    Path trailing(At("t\\a\\").c_str());
    trailing.MakeAllDirectoriesInPathName(true);
    EXPECT_TRUE(IsFolder(Attributes("t\\a")));

    // Past 260 characters through the long forms.
    const std::string deep = std::string(150, 'd') + "\\" + std::string(150, 'e');
    // ExistsLong with kPathIsDirectory confirms, through the same long form, that the whole path
    // is a folder.
    DynamicPath longFolder(At(deep).c_str());
    longFolder.MakeAllDirectoriesInPathNameLong(true);
    EXPECT_TRUE(IsFolder(Attributes(deep)));
    EXPECT_TRUE(longFolder.ExistsLong(kPathIsDirectory));
}

TEST_F(PathChanges, MakeAllDirectoriesStopsAtAFileInTheWay)
{
    WriteFile("a\\file");
    Path path(At("a\\file\\b\\c").c_str());
    // The raise names the file that is in the way and carries no system error code. The folder
    // before it stays, and the file is not replaced by a folder.
    const QEException e = Raised([&] { path.MakeAllDirectoriesInPathName(true); });
    EXPECT_EQ(e.GetErrorCode(), -17206);
    EXPECT_EQ(std::string(e.GetDescription()),
              "A file with the pathname '" + At("a\\file") + "' already exists.");
    EXPECT_STREQ(e.GetFunction(), "PathBase::MakeAllDirectoriesInPathName_Impl");
    EXPECT_EQ(e.GetAPIErrorCode(), 0);
    EXPECT_TRUE(IsFolder(Attributes("a")));
    EXPECT_FALSE(IsFolder(Attributes("a\\file")));
    const QEException longForm = Raised([&] { path.MakeAllDirectoriesInPathNameLong(true); });
    EXPECT_EQ(longForm.GetErrorCode(), -17206);
}

TEST_F(PathChanges, MakeAllDirectoriesOfARelativePathDoesNothing)
{
    // The scratch root is made current for this scope, so a relative path would land inside it if
    // anything were made; neither the relative nor the drive-relative path creates anything or
    // raises.
    CurrentFolder current(root_);
    Path relative("rel\\x\\y");
    relative.MakeAllDirectoriesInPathName(true);
    Path drive;
    drive = "C:rel\\x";
    drive.MakeAllDirectoriesInPathName(true);
    EXPECT_FALSE(Exists("rel"));
}

TEST_F(PathChanges, TwoThreadsMakingTheSameFoldersBothSucceed)
{
    std::atomic<int> failures{0};
    // In each round two threads make the same deep chain at once, so either thread may create a
    // level between the other's check and its own create, and no such clash may raise.
    for (int round = 0; round < 10; ++round) {
        const Path path(At("race" + std::to_string(round) + "\\a\\b\\c\\d\\e\\f\\g").c_str());
        auto make = [&] {
            try {
                // Each thread calls on its own copy because the shared Path is const.
                Path(path).MakeAllDirectoriesInPathName(true);
            } catch (const QEException&) {
                ++failures;
            }
        };
        std::thread first(make);
        std::thread second(make);
        first.join();
        second.join();
        EXPECT_TRUE(IsFolder(Attributes("race" + std::to_string(round) + "\\a\\b\\c\\d\\e\\f\\g")));
    }
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(PathChanges, DeleteFileIfExistsUnderItsFlags)
{
    struct Row {
        bool readOnly;
        int flags;
        bool result;
        bool deleted;
        int raised;  // 0: no raise
    };
    // Without flags a read-only file is still deleted. kKeepReadOnly keeps it and returns false,
    // and adding kRaiseOnFailure turns that into a raise; in both cases the file stays read-only.
    const Row rows[] = {
        {false, 0, true, true, 0},
        {true, 0, true, true, 0},
        {true, kKeepReadOnly, false, false, 0},
        {true, kKeepReadOnly | kRaiseOnFailure, false, false, -17205},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "read-only " << row.readOnly << " flags " << row.flags);
        WriteFile("victim.txt");
        if (row.readOnly)
            AddAttributes("victim.txt", FILE_ATTRIBUTE_READONLY);
        Path victim(At("victim.txt").c_str());
        // result starts as the opposite of the expected value, so a call that never assigned it
        // fails the check.
        bool result = !row.result;
        const QEException e = Raised([&] { result = victim.DeleteFileIfExists(row.flags); });
        EXPECT_EQ(e.GetErrorCode(), row.raised);
        if (row.raised) {
            EXPECT_EQ(std::string(e.GetDescription()),
                      "Could not delete file '" + At("victim.txt") + "'.");
            EXPECT_STREQ(e.GetFunction(), "PathBase::DeleteFileIfExists");
        } else {
            EXPECT_EQ(result, row.result);
        }
        EXPECT_EQ(Exists("victim.txt"), !row.deleted);
        if (!row.deleted) {
            EXPECT_TRUE(Attributes("victim.txt") & FILE_ATTRIBUTE_READONLY);
        }
        // Clears whatever the row left, so the next row starts with no file.
        RemoveTreeLong(At("victim.txt"));
    }
    // A missing file counts as deleted, and both forms return true even with kRaiseOnFailure.
    EXPECT_TRUE(Path(At("missing.txt").c_str()).DeleteFileIfExists(kRaiseOnFailure));
    EXPECT_TRUE(Path(At("missing.txt").c_str()).DeleteFileIfExistsLong(kRaiseOnFailure));

    // A read-only file past 260 characters is deleted by the long form without flags.
    const std::string deep = std::string(150, 'd') + "\\" + std::string(150, 'e') + ".txt";
    WriteFile(deep);
    AddAttributes(deep, FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DynamicPath(At(deep).c_str()).DeleteFileIfExistsLong(0));
    EXPECT_FALSE(Exists(deep));
}

TEST_F(PathChanges, AFailedDeletionKeepsEveryAttribute)
{
    WriteFile("held.txt");
    AddAttributes("held.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // The handle makes every deletion fail. After each failure, whether returned or raised and in
    // the short or the long form, both attributes must still be set.
    HeldOpen held(At("held.txt"));
    ASSERT_TRUE(held.IsOpen());
    Path path(At("held.txt").c_str());
    EXPECT_FALSE(path.DeleteFileIfExists(0));
    const DWORD both = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    EXPECT_EQ(Attributes("held.txt") & both, both);
    const QEException e = Raised([&] { path.DeleteFileIfExists(kRaiseOnFailure); });
    EXPECT_EQ(e.GetErrorCode(), -17209);
    EXPECT_EQ(std::string(e.GetDescription()), "Could not delete file '" + At("held.txt") + "'.");
    EXPECT_EQ(Attributes("held.txt") & both, both);
    const QEException longForm =
        Raised([&] { DynamicPath(path).DeleteFileIfExistsLong(kRaiseOnFailure); });
    EXPECT_EQ(longForm.GetErrorCode(), -17209);
    EXPECT_STREQ(longForm.GetFunction(), "PathBase::DeleteFileIfExistsLong");
    EXPECT_EQ(Attributes("held.txt") & both, both);
}

TEST_F(PathChanges, CopyIntoAFolderAndOntoAnExistingTarget)
{
    WriteFile("source.txt", "new");
    MakeFolder("into");
    const Path source(At("source.txt").c_str());
    // A target naming an existing folder receives the file under the source's own name.
    source.CopyFileTo(Path(At("into").c_str()), false);
    EXPECT_EQ(ReadFile("into\\source.txt"), "new");

    WriteFile("target.txt", "old");
    const Path target(At("target.txt").c_str());
    // Without overwrite an existing target raises and keeps its content; with overwrite the copy
    // replaces it, and a missing source raises its own code.
    const QEException e = Raised([&] { source.CopyFileTo(target, false); });
    EXPECT_EQ(e.GetErrorCode(), -17206);
    EXPECT_EQ(std::string(e.GetDescription()),
              "Could not copy '" + At("source.txt") + "' to '" + At("target.txt") + "'.");
    EXPECT_STREQ(e.GetFunction(), "PathBase::CopyFileTo");
    EXPECT_EQ(ReadFile("target.txt"), "old");
    source.CopyFileTo(target, true);
    EXPECT_EQ(ReadFile("target.txt"), "new");

    const QEException missing =
        Raised([&] { Path(At("missing.txt").c_str()).CopyFileTo(target, true); });
    EXPECT_EQ(missing.GetErrorCode(), -17208);

    // A path that itself holds "%2" stays as written in the text.
    WriteFile("50%2off.txt");
    const QEException percent =
        Raised([&] { Path(At("50%2off.txt").c_str()).CopyFileTo(target, false); });
    EXPECT_EQ(std::string(percent.GetDescription()),
              "Could not copy '" + At("50%2off.txt") + "' to '" + At("target.txt") + "'.");
}

TEST_F(PathChanges, ATargetPast260CharactersIsNeverCutToAnotherName)
{
    // Into a folder whose path leaves too little room for the name: a target
    // cut to 260 characters would name another file. The whole name either
    // takes the file or fails.
    const std::string folder = std::string(size_t(250 - At("").size()), 'f');
    // The folder is sized so that At(folder) comes near 250 characters, which puts the whole
    // target name past 260.
    MakeFolder(folder);
    WriteFile("a-rather-long-name.txt", "new");
    const std::string whole = folder + "\\a-rather-long-name.txt";
    const Path source(At("a-rather-long-name.txt").c_str());
    const QEException copy = Raised([&] { source.CopyFileTo(Path(At(folder).c_str()), true); });
    // Either outcome is allowed: a failure must name the whole target, and a success must put the
    // content there.
    if (copy.GetErrorCode() != 0) {
        EXPECT_EQ(std::string(copy.GetDescription()),
                  "Could not copy '" + At("a-rather-long-name.txt") + "' to '" + At(whole) + "'.");
    } else {
        EXPECT_EQ(ReadFile(whole), "new");
    }
    RemoveTreeLong(At(whole));
    const QEException move = Raised([&] { source.MoveFileTo(Path(At(folder).c_str()), true); });
    // A failed move keeps the source where it was, and a successful one leaves the file only at
    // the whole name.
    EXPECT_TRUE(move.GetErrorCode() != 0 ? Exists("a-rather-long-name.txt") : Exists(whole));
    RemoveTreeLong(At(whole));
    // Nothing was written under a cut name.
    WIN32_FIND_DATAA found;
    // Any file written under a cut name would appear in this folder, so the listing must hold only
    // the two entries every folder has.
    HANDLE search = FindFirstFileA((At(folder) + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    int entries = 0;
    do {
        ++entries;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(entries, 2);  // "." and ".."
}

TEST_F(PathChanges, MoveWithinAndAcrossFileSystems)
{
    WriteFile("a.txt", "a");
    WriteFile("b.txt", "b");
    MakeFolder("into");
    const Path a(At("a.txt").c_str());
    // Moving onto an existing file raises unless overwrite is set; moving into a folder keeps the
    // file's name.
    const QEException exists = Raised([&] { a.MoveFileTo(Path(At("b.txt").c_str()), false); });
    EXPECT_EQ(exists.GetErrorCode(), -17206);
    EXPECT_EQ(std::string(exists.GetDescription()),
              "Could not move '" + At("a.txt") + "' to '" + At("b.txt") + "'.");
    EXPECT_STREQ(exists.GetFunction(), "PathBase::MoveFileTo");
    a.MoveFileTo(Path(At("b.txt").c_str()), true);
    EXPECT_EQ(ReadFile("b.txt"), "a");
    EXPECT_FALSE(Exists("a.txt"));
    Path(At("b.txt").c_str()).MoveFileTo(Path(At("into").c_str()), false);
    EXPECT_EQ(ReadFile("into\\b.txt"), "a");

    // Z: shows the Linux root; /dev/shm is a memory file system of its own.
    const std::string otherFileSystem = "Z:\\dev\\shm";
    if (!IsFolder(GetFileAttributesA(otherFileSystem.c_str())))
        GTEST_SKIP() << "no " << otherFileSystem;
    const std::string target =
        otherFileSystem + "\\tw-move-" + std::to_string(GetCurrentProcessId());
    const QEException across =
        Raised([&] { Path(At("into\\b.txt").c_str()).MoveFileTo(Path(target.c_str()), false); });
    // The check for the target is made before the target is deleted, so the target is cleaned up
    // even when a later expectation fails. The move must raise, and the source must keep its
    // content.
    const bool moved = GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    DeleteFileA(target.c_str());
    EXPECT_FALSE(moved);
    EXPECT_EQ(across.GetErrorCode(), -17200);
    EXPECT_EQ(std::string(across.GetDescription()),
              "Could not move '" + At("into\\b.txt") + "' to '" + target + "'.");
    EXPECT_EQ(ReadFile("into\\b.txt"), "a");
}

// MakeTree builds a tree in which read-only files, a hidden folder and a read-only folder each
// make a plain delete fail. TreeIsWhole checks every leaf, which shows that a refused removal
// deleted nothing.
class PathRemoveDir : public PathScratch {
protected:
    // tree\ with a read-only file, a plain file, a hidden folder holding a
    // file, a read-only folder and a nested branch.
    void MakeTree()
    {
        WriteFile("tree\\read-only.txt");
        AddAttributes("tree\\read-only.txt", FILE_ATTRIBUTE_READONLY);
        WriteFile("tree\\plain.txt");
        WriteFile("tree\\hidden\\inner.txt");
        AddAttributes("tree\\hidden", FILE_ATTRIBUTE_HIDDEN);
        MakeFolder("tree\\read-only folder");
        AddAttributes("tree\\read-only folder", FILE_ATTRIBUTE_READONLY);
        WriteFile("tree\\sub\\deeper\\x.txt");
    }
    bool TreeIsWhole() const
    {
        for (const char* item : {"read-only.txt", "plain.txt", "hidden\\inner.txt",
                                 "read-only folder", "sub\\deeper\\x.txt"}) {
            if (!Exists(std::string("tree\\") + item))
                return false;
        }
        return true;
    }
};

TEST_F(PathRemoveDir, RemovesTheWholeTree)
{
    MakeTree();
    // The tree is removed with or without a trailing backslash, read-only and hidden items
    // included, and the call returns true.
    EXPECT_TRUE(Path(At("tree").c_str()).RemoveDir(0));
    EXPECT_FALSE(Exists("tree"));
    MakeTree();
    EXPECT_TRUE(Path(At("tree\\").c_str()).RemoveDir(kRaiseOnFailure));
    EXPECT_FALSE(Exists("tree"));
}

TEST_F(PathRemoveDir, NonEmptyFlagsDeleteNothing)
{
    MakeTree();
    Path tree(At("tree").c_str());
    // Either refusing flag on its own only returns false; the raise needs kRaiseOnFailure as well.
    // An empty folder is still removed under those same flags.
    for (int flags : {kRefuseNonEmpty, kRaiseIfNonEmpty, kRefuseNonEmpty | kRaiseOnFailure}) {
        SCOPED_TRACE(flags);
        EXPECT_FALSE(tree.RemoveDir(flags));
        EXPECT_TRUE(TreeIsWhole());
    }
    const QEException e = Raised([&] { tree.RemoveDir(kRaiseIfNonEmpty | kRaiseOnFailure); });
    EXPECT_EQ(e.GetErrorCode(), -17500);
    EXPECT_EQ(std::string(e.GetDescription()),
              "Could not remove directory '" + At("tree") + "' because it is not empty.");
    EXPECT_STREQ(e.GetFunction(), "PathBase::RemoveDir");
    EXPECT_TRUE(TreeIsWhole());
    MakeFolder("empty");
    EXPECT_TRUE(Path(At("empty").c_str()).RemoveDir(kRaiseIfNonEmpty | kRaiseOnFailure));
    EXPECT_FALSE(Exists("empty"));
}

TEST_F(PathRemoveDir, KeepReadOnlyLeavesReadOnlyItems)
{
    MakeTree();
    // The call returns true while the read-only file stays, and with it the tree folder holding
    // it; only with kRaiseOnFailure added does the kept file turn into a raise naming it.
    EXPECT_TRUE(Path(At("tree").c_str()).RemoveDir(kKeepReadOnly));
    EXPECT_TRUE(Exists("tree\\read-only.txt"));
    EXPECT_TRUE(Attributes("tree\\read-only.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Exists("tree\\plain.txt"));
    EXPECT_FALSE(Exists("tree\\hidden"));
    EXPECT_FALSE(Exists("tree\\sub"));
    const QEException e =
        Raised([&] { Path(At("tree").c_str()).RemoveDir(kKeepReadOnly | kRaiseOnFailure); });
    EXPECT_EQ(e.GetErrorCode(), -17205);
    EXPECT_EQ(std::string(e.GetDescription()),
              "Could not delete file '" + At("tree\\read-only.txt") + "'.");
}

TEST_F(PathRemoveDir, AMissingFolder)
{
    // A missing folder counts as removed without flags. With kRaiseOnFailure the raise carries the
    // file-not-found error passed through Win32ErrorToErrorCode.
    EXPECT_TRUE(Path(At("missing").c_str()).RemoveDir(0));
    const QEException e = Raised([&] { Path(At("missing").c_str()).RemoveDir(kRaiseOnFailure); });
    EXPECT_EQ(e.GetErrorCode(), Win32ErrorToErrorCode(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(std::string(e.GetDescription()),
              "Could not remove directory '" + At("missing") + "'.");
}

TEST_F(PathRemoveDir, AnEmptyOrRelativePathDeletesNothing)
{
    WriteFile("sub\\file.txt");
    WriteFile("top.txt");
    CurrentFolder current(root_);
    // Empty, relative, current-folder, drive-relative and driveless rooted forms are all refused:
    // each returns true without flags, raises with kRaiseOnFailure, and leaves every file under
    // the current folder in place.
    for (const char* text : {"", "sub", ".", "C:sub", "\\sub"}) {
        SCOPED_TRACE(text);
        Path path;
        path = text;
        EXPECT_TRUE(path.RemoveDir(0));
        const QEException e = Raised([&] { path.RemoveDir(kRaiseOnFailure); });
        EXPECT_EQ(e.GetErrorCode(), -17204);
        EXPECT_EQ(std::string(e.GetDescription()),
                  std::string("Could not remove directory '") + text + "'.");
        EXPECT_TRUE(Exists("sub\\file.txt"));
        EXPECT_TRUE(Exists("top.txt"));
    }
}

TEST_F(PathRemoveDir, AFileHeldOpenStaysWithItsFolders)
{
    WriteFile("tree\\sub\\held.txt");
    WriteFile("tree\\other.txt");
    WriteFile("tree\\sub2\\x.txt");
    HeldOpen held(At("tree\\sub\\held.txt"));
    ASSERT_TRUE(held.IsOpen());
    // The held file stops the removal with a raise that names it. A second call without flags then
    // removes everything else and returns true, keeping only the held file and the folder that
    // contains it.
    const QEException e = Raised([&] { Path(At("tree").c_str()).RemoveDir(kRaiseOnFailure); });
    EXPECT_EQ(e.GetErrorCode(), -17209);
    EXPECT_EQ(std::string(e.GetDescription()),
              "Could not delete file '" + At("tree\\sub\\held.txt") + "'.");
    EXPECT_TRUE(Path(At("tree").c_str()).RemoveDir(0));
    EXPECT_TRUE(Exists("tree\\sub\\held.txt"));
    EXPECT_FALSE(Exists("tree\\other.txt"));
    EXPECT_FALSE(Exists("tree\\sub2"));
}

TEST_F(Cp932PathChanges, FoldersWithTrailByte5CInTheirNames)
{
    // "\x83\x5C" is one character (U+30BD) whose trail byte is '\'.
    Path path(At("\x83\x5C\\\x83\x5C\x83\x5C\\f.txt").c_str());
    // The trail byte must not be taken for a separator: the wide-character check finds the folders
    // under their Unicode names, and no folder named by the lead byte alone appears.
    path.MakeAllDirectoriesInPathName(false);
    EXPECT_TRUE(
        IsFolder(GetFileAttributesW((LongPathForm(root_) + L"\\\u30BD\\\u30BD\u30BD").c_str())));
    EXPECT_FALSE(Exists("\x83"));
    WriteFile("\x83\x5C\\\x83\x5C\x83\x5C\\f.txt");
    EXPECT_TRUE(path.FileExists());
    EXPECT_TRUE(Path(At("\x83\x5C").c_str()).RemoveDir(kRaiseOnFailure));
    EXPECT_FALSE(Exists("\x83\x5C"));
}

TEST_F(Cp932PathChanges, AnItemPast260BytesIsNeverCutToAnotherName)
{
    // The tree's own path is 261 bytes, its last character double-byte: any
    // item in it cut to 260 bytes would lose that character and name the
    // 259-byte file beside the tree, which must survive.
    const std::string beside = DoubleByteRelative(259);
    const std::string tree = beside + "\x83\x5C";
    WriteFile(beside, "keep");
    WriteFile(tree + "\\item.txt");
    WriteFile(tree + "\\sub\\deeper.txt");
    ASSERT_EQ(At(tree).size(), 261u);
    // Both flag sets remove the tree and leave the file beside it untouched. The item is written
    // back after each round, so the next round has a tree to remove.
    for (int flags : {kRaiseOnFailure, 0}) {
        SCOPED_TRACE(flags);
        EXPECT_TRUE(DynamicPath(At(tree).c_str()).RemoveDir(flags));
        EXPECT_FALSE(Exists(tree));
        EXPECT_EQ(ReadFile(beside), "keep");
        WriteFile(tree + "\\item.txt");
    }
}
