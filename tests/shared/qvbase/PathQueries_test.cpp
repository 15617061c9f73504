/*
 * Checks how Path and DynamicPath answer questions about the disk, using files that the
 * PathScratch fixture creates under root_. Results are compared with what the Windows API itself
 * reports. Helpers set and read raw file times and record, in g_asked, the candidates a FindFile
 * filter is asked about; each test clears g_asked before use. SearchOrder derives the expected
 * depth-first candidate order from the system's own folder listing, so the search test does not
 * depend on that order. The Cp932 tests use DoubleByteRelative to build names of an exact byte
 * length for boundary checks at 260 bytes.
 */
#include "FileExistsMap.h"
#include "PATH.h"
#include "PathScratch.h"
#include "QEException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using PathQueries = PathScratch;
using Cp932PathQueries = PathScratch;

// The file is opened with FILE_WRITE_ATTRIBUTES only, which is what SetFileTime needs; each 64-bit
// value becomes a FILETIME.
void SetTimes(const std::string& path, ULONGLONG creation, ULONGLONG access, ULONGLONG write)
{
    // The low 32 bits go to dwLowDateTime and the rest to dwHighDateTime; for example, 0x100000002
    // gives high 1 and low 2.
    auto toFileTime = [](ULONGLONG value) {
        FILETIME time;
        time.dwLowDateTime = DWORD(value);
        time.dwHighDateTime = DWORD(value >> 32);
        return time;
    };
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // An ASSERT inside a void helper returns from the helper only; the calling test goes on and
    // fails on its own later checks.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    const FILETIME c = toFileTime(creation);
    const FILETIME a = toFileTime(access);
    const FILETIME w = toFileTime(write);
    EXPECT_TRUE(SetFileTime(file, &c, &a, &w));
    CloseHandle(file);
}

// Joins the two halves back into one count, the inverse of toFileTime, so times compare as plain
// numbers.
ULONGLONG ValueOf(const FILETIME& time)
{
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The candidates a FindFile filter was asked about, in order.
std::vector<std::string> g_asked;

// Answers a text unequal to the expected "accepted", so FindFile rejects the candidate and moves
// on to the next.
void RecordAndDescribe(const Path& candidate, DynamicString& text)
{
    g_asked.push_back(candidate.GetText());
    text.Assign("rejected");
}

// Answers exactly the expected text, so any candidate shown to it is accepted.
void RecordAndAccept(const Path& candidate, DynamicString& text)
{
    g_asked.push_back(candidate.GetText());
    text.Assign("accepted");
}

// The order FindFile must ask about the candidates below folder: the folder's
// own, then each subfolder's whole branch, in the system's listing order.
std::vector<std::string> SearchOrder(const std::string& folder)
{
    std::vector<std::string> order;
    // The folder's own target.txt comes first, before any subfolder's.
    if (GetFileAttributesA((folder + "\\target.txt").c_str()) != INVALID_FILE_ATTRIBUTES)
        order.push_back(folder + "\\target.txt");
    std::vector<Path> names;
    // Passing false keeps hidden folders in the listing, and the listing comes in the system's
    // order, which FindFile is expected to follow.
    Path((folder + "\\*").c_str()).ListSubdirectories(names, false);
    for (const Path& sub : names) {
        // The listing holds the dot entries, and following them would recurse without end.
        if (sub == "." || sub == "..")
            continue;
        // Each subfolder's whole branch is appended before the next sibling is looked at, which
        // gives depth-first order.
        const std::vector<std::string> below = SearchOrder(folder + "\\" + sub.GetText());
        order.insert(order.end(), below.begin(), below.end());
    }
    return order;
}

}  // namespace

TEST_F(PathQueries, ExistenceByType)
{
    WriteFile("file.txt");
    MakeFolder("folder");
    // Makes root_ the current folder, so the relative "folder" row shows that relative texts are
    // never looked up even when they would resolve.
    CurrentFolder current(root_);
    struct Row {
        std::string text;
        int type;
        bool exists;
    };
    // kPathIsEither matches files and folders; a type of 0 or 4 matches nothing.
    const Row rows[] = {
        {At("file.txt"), kPathIsFile, true},
        {At("file.txt"), kPathIsDirectory, false},
        {At("file.txt"), kPathIsEither, true},
        {At("file.txt"), 0, false},
        {At("FILE.TXT"), kPathIsFile, true},
        {At("folder"), kPathIsDirectory, true},
        {At("folder\\"), kPathIsDirectory, true},  // the separator goes first
        {At("folder"), kPathIsFile, false},
        {At("folder"), kPathIsEither, true},
        {At("folder"), 4, false},
        {At("missing"), kPathIsEither, false},
        {At("missing\\deeper"), kPathIsEither, false},
        {At("fi*.txt"), kPathIsEither, false},  // invalid, never exists
        {"C:\\", kPathIsDirectory, true},
        {"C:", kPathIsDirectory, false},      // as assigned: not complete
        {"folder", kPathIsDirectory, false},  // relative, though it is here
        {"", kPathIsEither, false},
    };
    // Every row goes through the fixed and the dynamic path and through the short and the long
    // queries, and all of them must agree.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " type " << row.type);
        Path path;
        path = row.text.c_str();
        EXPECT_EQ(path.Exists(row.type), row.exists);
        EXPECT_EQ(path.ExistsLong(row.type), row.exists);
        DynamicPath dynamic;
        dynamic = row.text.c_str();
        EXPECT_EQ(dynamic.Exists(row.type), row.exists);
        // FileExists takes no type, so it is checked only on the file rows.
        if (row.type == kPathIsFile) {
            EXPECT_EQ(path.FileExists(), row.exists);
            EXPECT_EQ(dynamic.FileExistsLong(), row.exists);
        }
    }
}

TEST_F(PathQueries, LongPathsExistOnlyThroughTheLongForms)
{
    // Two components of 120 bytes below the root make the path longer than 260 bytes.
    const std::string deep = std::string(120, 'd') + "\\" + std::string(120, 'e') + "\\f.txt";
    WriteFile(deep);
    const DynamicPath path(At(deep).c_str());
    // Precondition: the path really is over 260 bytes, or the short and long forms would not
    // differ.
    ASSERT_GT(path.GetString().GetLength(), 260);
    EXPECT_TRUE(path.FileExistsLong());
    EXPECT_TRUE(path.DirectoryExistsLong(false));
    // The short forms must answer no instead of reaching the file through a cut path.
    EXPECT_FALSE(path.FileExists());
    // The whole path names a file, so a typed folder query says no, while
    // DirectoryExistsLong(false) above checked only its folder part.
    EXPECT_FALSE(path.ExistsLong(kPathIsDirectory));
}

TEST_F(PathQueries, AWildcardNeverExistsNorDeletesWhatItMatches)
{
    // A library member may hold any character, so these texts are valid;
    // the system's directory search would still match them as patterns, and
    // it reads '<', '>' and '"' as wildcards too.
    WriteFile("lib.gxk\\entry.txt");
    for (const char* member :
         {"e?try.txt", "*", "entry.*", "*.txt", "entry.tx>", ">>>>>>>>>", "<.txt", "entry\"txt"}) {
        const std::string text = At(std::string("lib.gxk\\") + member);
        SCOPED_TRACE(text);
        Path path(text.c_str());
        DynamicPath dynamic(text.c_str());
        // The texts are valid names, so the false answers below come from refusing to match them
        // as patterns, not from rejecting the text.
        ASSERT_TRUE(path.IsValid(false, nullptr));
        EXPECT_FALSE(path.FileExists());
        EXPECT_FALSE(path.FileExistsLong());
        EXPECT_FALSE(path.Exists(kPathIsEither));
        EXPECT_FALSE(dynamic.ExistsLong(kPathIsEither));
        EXPECT_FALSE(dynamic.DirectoryExists(true));
        // Deleting or removing what does not exist succeeds even with kRaiseOnFailure; what
        // matters is that entry.txt, which each pattern would match, survives.
        EXPECT_TRUE(path.DeleteFileIfExists(kRaiseOnFailure));
        EXPECT_TRUE(dynamic.DeleteFileIfExistsLong(kRaiseOnFailure));
        EXPECT_TRUE(path.RemoveDir(0));
        EXPECT_TRUE(Exists("lib.gxk\\entry.txt"));
    }
    EXPECT_TRUE(Path(At("lib.gxk\\entry.txt").c_str()).FileExists());
}

TEST_F(PathQueries, DirectoryExistsOfTheFolderThatWouldHoldAFile)
{
    MakeFolder("folder");
    // With false only the folder part is checked, so a missing file in an existing folder gives
    // true; with true the whole path must be the folder.
    EXPECT_TRUE(Path(At("folder\\absent.txt").c_str()).DirectoryExists(false));
    EXPECT_TRUE(Path(At("folder").c_str()).DirectoryExists(true));
    EXPECT_FALSE(Path(At("missing\\absent.txt").c_str()).DirectoryExists(false));
    // A bare relative name has no folder part to check.
    EXPECT_FALSE(Path("absent.txt").DirectoryExists(false));
    EXPECT_TRUE(DynamicPath(At("folder\\absent.txt").c_str()).DirectoryExistsLong(false));
    Path drive;
    drive = "C:absent.txt";  // its folder part "C:" is read as "C:\"
    EXPECT_TRUE(drive.DirectoryExists(false));
}

TEST_F(PathQueries, DirectoryExistsNeverCutsALongFolderPart)
{
    // A folder of exactly 260 bytes, and folder parts of 261 and 262 bytes
    // that cut to 260 would name it.
    const size_t room = 260 - root_.size() - 1;
    const std::string shorter = std::string(100, 'd') + "\\" + std::string(room - 101, 'e');
    MakeFolder(shorter);
    ASSERT_EQ(At(shorter).size(), 260u);
    for (const char* more : {"x", "xy"}) {
        SCOPED_TRACE(more);
        // Appending "x" or "xy" makes the folder part 261 or 262 bytes, which a cut to 260 would
        // turn into shorter itself.
        const DynamicPath path(At(shorter + more + "\\file.txt").c_str());
        EXPECT_FALSE(path.DirectoryExists(false));
        EXPECT_FALSE(path.DirectoryExistsLong(false));
        MakeFolder(shorter + more);
        // Once the longer folder exists, the long form must find it.
        EXPECT_TRUE(path.DirectoryExistsLong(false));
    }
}

TEST_F(PathQueries, ThreadOverridesAnswerBeforeTheDisk)
{
    const std::string virtualFile = At("virtual\\a.ini");
    // entries and types are parallel vectors: each Path is paired with the type it is reported as.
    auto data = std::make_shared<FileExistsData>();
    data->entries.push_back(Path(virtualFile.c_str()));
    data->types.push_back(kPathIsFile);
    data->entries.push_back(Path(At("both").c_str()));
    data->types.push_back(kPathIsEither);
    // The data applies to the calling thread; as the checks show, entries match regardless of case
    // and trailing separator.
    SetThreadFileExistsData(data);
    Path upper(At("VIRTUAL\\A.INI").c_str());
    EXPECT_TRUE(upper.FileExists());
    EXPECT_TRUE(upper.Exists(kPathIsEither));  // a query of type 3 takes any entry
    EXPECT_FALSE(upper.Exists(kPathIsDirectory));
    EXPECT_TRUE(Path(At("virtual\\a.ini\\").c_str()).FileExistsLong());
    EXPECT_TRUE(Path(At("both").c_str()).Exists(kPathIsEither));
    EXPECT_FALSE(Path(At("both").c_str()).FileExists());  // type 3 answers only type 3
    // The folder part, virtual, is not an entry and is not on disk either.
    EXPECT_FALSE(upper.DirectoryExists(false));

    bool seenByOtherThread = true;
    // The other thread has no overrides, so it asks the disk, where the file is absent.
    std::thread other([&] { seenByOtherThread = upper.FileExists(); });
    other.join();
    EXPECT_FALSE(seenByOtherThread);

    // Clearing with nullptr removes the data entirely, so the disk answers again and the lookup
    // returns null.
    SetThreadFileExistsData(nullptr);
    EXPECT_FALSE(upper.FileExists());
    EXPECT_EQ(FindThreadFileExistsData(), nullptr);
}

TEST_F(PathQueries, Sizes)
{
    WriteFile("five.txt", "12345");
    EXPECT_EQ(Path(At("five.txt").c_str()).GetFileSizeLarge(), 5u);
    EXPECT_EQ(Path(At("five.txt").c_str()).GetFileSizeT(), 5u);

    // Sparse files just past and just below 4 GiB.
    for (ULONGLONG size : {0x100000000ull, 0xFFFFFFFFull}) {
        SCOPED_TRACE(size);
        const std::string path = At("big.bin");
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(size);
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
        EXPECT_TRUE(SetEndOfFile(file));
        CloseHandle(file);
        const Path big(path.c_str());
        EXPECT_EQ(big.GetFileSizeLarge(), size);
        // 0xFFFFFFFF is the largest size GetFileSizeT returns; one byte more raises instead of
        // returning a cut value.
        if (size >> 32) {
            try {
                big.GetFileSizeT();
                ADD_FAILURE() << "no raise";
            } catch (const QEException& e) {
                EXPECT_EQ(e.GetErrorCode(), -17011);
                EXPECT_STREQ(e.GetFunction(), "PathBase::GetFileSizeT");
            }
        } else {
            EXPECT_EQ(big.GetFileSizeT(), 0xFFFFFFFFu);
        }
    }

    // A missing file, a wildcard and a relative path all report not found, with no system error
    // code.
    for (const std::string& text :
         {At("missing.txt"), At("in*valid"), std::string("relative.txt")}) {
        SCOPED_TRACE(text);
        try {
            Path(text.c_str()).GetFileSizeLarge();
            ADD_FAILURE() << "no raise";
        } catch (const QEException& e) {
            EXPECT_EQ(e.GetErrorCode(), -17208);
            EXPECT_STREQ(e.GetDescription(), "File or directory not found.");
            EXPECT_STREQ(e.GetFunction(), "PathBase::GetFileSizeLarge");
            EXPECT_EQ(e.GetAPIErrorCode(), 0);
        }
    }
}

TEST_F(PathQueries, ReadOnlyAttribute)
{
    WriteFile("file.txt");
    // Hidden is set first, so the checks below show that SetReadOnly changes only the read-only
    // bit.
    AddAttributes("file.txt", FILE_ATTRIBUTE_HIDDEN);
    Path file(At("file.txt").c_str());
    EXPECT_FALSE(file.IsReadOnly());
    file.SetReadOnly(true);
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(Attributes("file.txt") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    file.SetReadOnly(false);
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_TRUE(Attributes("file.txt") & FILE_ATTRIBUTE_HIDDEN);

    Path missing(At("missing.txt").c_str());
    // A missing file reads as not read-only, and setting the bit neither raises nor creates the
    // file.
    EXPECT_FALSE(missing.IsReadOnly());
    missing.SetReadOnly(true);
    EXPECT_FALSE(Exists("missing.txt"));
}

TEST_F(PathQueries, TimesAndTheirComparison)
{
    WriteFile("old.txt");
    WriteFile("new.txt");
    // Times count 100-nanosecond intervals, so 30000000 is three seconds.
    const ULONGLONG base = 130000000000000000ull;
    SetTimes(At("old.txt"), base + 1, base + 2, base + 30000000);
    // new.txt has the earlier creation and access times but the later write time, so a comparison
    // by either of the first two would order the files the other way.
    SetTimes(At("new.txt"), base, base, base + 60000000);
    const Path older(At("old.txt").c_str());
    const Path newer(At("new.txt").c_str());
    // The creation time is whatever the file system keeps; compare with the
    // system's own answer.
    FILETIME created = {};
    HANDLE file = CreateFileA(older.GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(::GetFileTime(file, &created, nullptr, nullptr));
    CloseHandle(file);
    FILETIME time = {};
    // A selector of 0 reads the creation time, 1 the access time and 2 the write time; 7 also
    // gives the write time.
    older.GetFileTime(&time, 0);
    EXPECT_EQ(ValueOf(time), ValueOf(created));
    older.GetFileTime(&time, 1);
    EXPECT_EQ(ValueOf(time), base + 2);
    older.GetFileTime(&time, 2);
    EXPECT_EQ(ValueOf(time), base + 30000000);
    older.GetFileTime(&time, 7);
    EXPECT_EQ(ValueOf(time), base + 30000000);

    // The comparison goes by write time: old.txt was written first, so -1; the same file under
    // other case gives 0.
    EXPECT_EQ(older.CompareFileTime(newer), -1);
    EXPECT_EQ(newer.CompareFileTime(older), 1);
    EXPECT_EQ(older.CompareFileTime(Path(At("OLD.TXT").c_str())), 0);

    const Path missing(At("missing.txt").c_str());
    // A missing file on either side raises the same error, and its description names the missing
    // file.
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        try {
            side == 0 ? older.CompareFileTime(missing) : missing.CompareFileTime(older);
            ADD_FAILURE() << "no raise";
        } catch (const QEException& e) {
            EXPECT_EQ(e.GetErrorCode(), -17208);
            EXPECT_EQ(std::string(e.GetDescription()),
                      "Could not find file '" + At("missing.txt") + "'.");
            EXPECT_STREQ(e.GetFunction(), "PathBase::CompareFileTime");
        }
    }
    try {
        missing.GetFileTime(&time, 2);
        ADD_FAILURE() << "no raise";
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), -17208);
        EXPECT_STREQ(e.GetFunction(), "PathBase::GetFileTime");
    }
}

TEST_F(PathQueries, FindFileSearchesEachBranchWholeBeforeTheNext)
{
    // Targets at the top, along the branch a\deep\deeper, and in b and c, plus an empty folder in
    // b, give six candidates.
    for (const char* folder : {"", "a\\", "a\\deep\\", "a\\deep\\deeper\\", "b\\", "c\\"})
        WriteFile(std::string(folder) + "target.txt");
    MakeFolder("b\\empty");
    const Path top(root_.c_str());
    const Path name("target.txt");

    const std::vector<std::string> expected = SearchOrder(root_);
    ASSERT_EQ(expected.size(), 6u);

    const DynamicString rejectAll("accepted");
    const FindFileFilter filter = {&rejectAll, RecordAndDescribe};
    g_asked.clear();
    Path found("untouched");
    // Rejecting every candidate makes FindFile ask about all six in order, and found still ends as
    // the last one that existed.
    EXPECT_FALSE(top.FindFile(name, kPathIsFile, true, &found, false, &filter));
    EXPECT_EQ(g_asked, expected);
    EXPECT_STREQ(found.GetText(), expected.back().c_str());  // the last candidate that existed

    // An empty expected text asks nothing.
    const DynamicString empty;
    const FindFileFilter unasked = {&empty, RecordAndDescribe};
    g_asked.clear();
    // With an empty expected text the first existing candidate is taken without asking the filter.
    EXPECT_TRUE(top.FindFile(name, kPathIsFile, true, &found, false, &unasked));
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(std::string(found.GetText()), At("target.txt"));

    // Not recursing, and a type that does not match.
    Path deeper("deeper");
    // deeper lies two levels down, so only a recursive search finds it, and a file search for that
    // folder name fails.
    EXPECT_FALSE(top.FindFile(deeper, kPathIsDirectory, false, &found, false, nullptr));
    EXPECT_TRUE(top.FindFile(deeper, kPathIsDirectory, true, &found, false, nullptr));
    EXPECT_EQ(std::string(found.GetText()), At("a\\deep\\deeper"));
    EXPECT_FALSE(top.FindFile(deeper, kPathIsFile, true, nullptr, false, nullptr));
}

TEST_F(PathQueries, FindFileSkipsHiddenFoldersAndResolvesDots)
{
    WriteFile("hidden\\only.txt");
    AddAttributes("hidden", FILE_ATTRIBUTE_HIDDEN);
    const Path top(root_.c_str());
    Path found("untouched");
    // With the fifth argument true, hidden folders are skipped and found stays as it was.
    EXPECT_FALSE(top.FindFile(Path("only.txt"), kPathIsFile, true, &found, true, nullptr));
    EXPECT_STREQ(found.GetText(), "untouched");
    EXPECT_TRUE(top.FindFile(Path("only.txt"), kPathIsFile, true, &found, false, nullptr));
    EXPECT_EQ(std::string(found.GetText()), At("hidden\\only.txt"));

    // Dots in both the folder and the name are resolved, so found holds the plain path.
    EXPECT_TRUE(
        Path(At("hidden\\..").c_str())
            .FindFile(Path("hidden\\.\\only.txt"), kPathIsFile, false, &found, false, nullptr));
    EXPECT_EQ(std::string(found.GetText()), At("hidden\\only.txt"));

    // names starts with a stale entry to show the call replaces the vector instead of appending to
    // it.
    std::vector<Path> names{Path("stale")};
    Path(At("*").c_str()).ListSubdirectories(names, true);
    for (const Path& name : names)
        EXPECT_FALSE(name == "hidden");
    // A pattern in a missing folder leaves the vector empty.
    Path(At("missing\\*").c_str()).ListSubdirectories(names, false);
    EXPECT_TRUE(names.empty());
}

TEST_F(PathQueries, CanonicalFormTakesTheStoredNames)
{
    MakeFolder("Mixed Case\\Sub");
    Path out("stale");
    // Dot segments are resolved and existing components take their stored case, while the missing
    // tail is kept as written, without its trailing separator.
    Path(At("MIXED case\\.\\x\\..\\sub\\missing\\").c_str()).GetCanonicalForm(out);
    EXPECT_EQ(std::string(out.GetText()), root_ + "\\Mixed Case\\Sub\\missing");

    Path relative("a\\b");
    // A relative path gives no canonical form and leaves out as it was.
    relative.GetCanonicalForm(out);
    EXPECT_EQ(std::string(out.GetText()), root_ + "\\Mixed Case\\Sub\\missing");  // unchanged

    Path self(At("mixed case\\SUB").c_str());
    // The same object may be both input and output.
    self.GetCanonicalForm(self);
    EXPECT_EQ(std::string(self.GetText()), root_ + "\\Mixed Case\\Sub");

    // A library member may hold wildcards: never looked up as a pattern.
    MakeFolder("lib.gxk\\entry.txt");
    for (const char* name : {"*", "entry.tx>", ">>>>>>>>>", "entr?.txt"}) {
        SCOPED_TRACE(name);
        Path member(At("lib.gxk\\" + std::string(name)).c_str());
        member.GetCanonicalForm(out);
        EXPECT_EQ(std::string(out.GetText()), At("lib.gxk\\" + std::string(name)));
    }
}

TEST_F(PathQueries, SameFileThroughShortAndLongForms)
{
    WriteFile("long file name.txt");
    WriteFile("lib\\longlibrary.gxk");
    WriteFile("lib\\longlibrary.zip");
    // Asks the system for the short form of a name; the ASSERTs below check that it differs from
    // the long form.
    auto shortForm = [this](const std::string& relative) {
        char text[MAX_PATH] = {};
        GetShortPathNameA(At(relative).c_str(), text, MAX_PATH);
        return std::string(text);
    };
    const std::string shortFile = shortForm("long file name.txt");
    ASSERT_NE(shortFile, At("long file name.txt"));
    EXPECT_TRUE(Path(shortFile.c_str()).IsSameFileAs(At("long file name.txt").c_str(), false));
    EXPECT_TRUE(
        Path(At("LONG FILE NAME.TXT").c_str()).IsSameFileAs(Path(shortFile.c_str()), false));
    // Passing true makes members of a library file compare through the library, as the checks
    // below show; two plain different files are still not the same.
    EXPECT_FALSE(Path(shortFile.c_str()).IsSameFileAs(At("lib\\longlibrary.gxk").c_str(), true));

    // Missing files are the same only when their texts are.
    EXPECT_TRUE(Path(At("missing").c_str()).IsSameFileAs(At("MISSING").c_str(), false));
    EXPECT_FALSE(Path(At("missing").c_str()).IsSameFileAs(At("missing2").c_str(), true));

    // Members of one library file, written with its short and its long name.
    const std::string shortLibrary = shortForm("lib\\longlibrary.gxk");
    ASSERT_NE(shortLibrary, At("lib\\longlibrary.gxk"));
    const Path member((shortLibrary + "\\main").c_str());
    const DynamicString longMember((At("lib\\longlibrary.gxk") + "\\Main").c_str());
    // Same library under two names, with member names differing only in case: the same only when
    // the last argument is true.
    EXPECT_TRUE(member.IsSameFileAs(longMember, true));
    EXPECT_FALSE(member.IsSameFileAs(longMember, false));
    EXPECT_FALSE(member.IsSameFileAs((At("lib\\longlibrary.gxk") + "\\other").c_str(), true));
    const std::string shortZip = shortForm("lib\\longlibrary.zip");
    // The .zip beside it gets no such treatment: its member, written short and long, does not
    // compare as the same.
    EXPECT_FALSE(Path((shortZip + "\\main").c_str())
                     .IsSameFileAs((At("lib\\longlibrary.zip") + "\\main").c_str(), true));
}

TEST(PathModule, SetToModuleFileName)
{
    char expected[MAX_PATH];
    // The system's own answer for the running module is the expected text.
    ASSERT_GT(GetModuleFileNameA(nullptr, expected, MAX_PATH), 0u);
    Path path("stale");
    path.SetToModuleFileName(nullptr);
    EXPECT_STREQ(path.GetText(), expected);
    // A handle that names no loaded module leaves the path empty rather than stale.
    path.SetToModuleFileName(reinterpret_cast<HMODULE>(0x10));
    EXPECT_STREQ(path.GetText(), "");
}

TEST_F(Cp932PathQueries, FindFileStopsAtAFolderWhosePathFillsAPath)
{
    // A folder of exactly 260 bytes: nothing appended to it fits a Path, and
    // a cut append would name the folder itself.
    const std::string name = DoubleByteRelative(260);
    WriteFile(name + "\\inside.txt");
    // Precondition: the folder's full path is exactly 260 bytes.
    ASSERT_EQ(At(name).size(), 260u);
    const Path top(root_.c_str());
    Path found("untouched");
    // A Path holds nothing past 260 bytes, so both searches fail instead of matching a cut name,
    // and found stays as it was.
    EXPECT_FALSE(top.FindFile(Path("x"), kPathIsDirectory, true, &found, false, nullptr));
    EXPECT_FALSE(top.FindFile(Path("inside.txt"), kPathIsFile, true, &found, false, nullptr));
    EXPECT_STREQ(found.GetText(), "untouched");
    DynamicPath whole;
    // A DynamicPath has no such limit and finds the file.
    EXPECT_TRUE(DynamicPath(root_.c_str())
                    .FindFile(Path("inside.txt"), kPathIsFile, true, &whole, false, nullptr));
    EXPECT_EQ(std::string(whole.GetText()), At(name + "\\inside.txt"));
    // The filter is handed a Path: a candidate past 260 bytes is never shown
    // to it cut.
    const DynamicString accepted("accepted");
    const FindFileFilter filter = {&accepted, RecordAndAccept};
    g_asked.clear();
    // The only candidate cannot be offered to the filter, so the search fails even though the
    // filter would accept it.
    EXPECT_FALSE(DynamicPath(root_.c_str())
                     .FindFile(Path("inside.txt"), kPathIsFile, true, &whole, false, &filter));
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(Cp932PathQueries, DirectoryExistsNeverCutsALongFolderPart)
{
    // The folder part is 262 bytes; cut to 260 it would name the existing
    // folder beside it.
    const std::string shorter = DoubleByteRelative(260);
    MakeFolder(shorter);
    const DynamicPath path(At(shorter + "\x82\xA0\\file.txt").c_str());
    // While only the shorter folder exists, both forms must answer no.
    EXPECT_FALSE(path.DirectoryExists(false));
    EXPECT_FALSE(path.DirectoryExistsLong(false));
    MakeFolder(shorter + "\x82\xA0");
    // Once the longer folder is made, both the short and the long check find it.
    EXPECT_TRUE(path.DirectoryExists(false));
    EXPECT_TRUE(path.DirectoryExistsLong(false));
}
