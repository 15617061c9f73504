/*
 * Checks that Path's removal, search and folder creation treat the links in a fixture folder as
 * entries and never as routes to their targets. A script makes that folder before the tests, and
 * the tests read it through Wine. Helpers build Windows paths under the fixture, test existence by
 * attributes and read a file's first bytes. With them, each test confirms that outside\keep.txt
 * and outside\deep\deep.txt still hold "keep" after an operation. SetUp stops every test when the
 * fixture is absent, and Count records in g_candidates each candidate a FindFile filter is shown.
 */
#include "BuildPaths.h"
#include "PATH.h"
#include "PathScratch.h"
#include "QEException.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture folder the test script made (make-path-links.sh), as Wine
// shows it.
std::string Links(const std::string& relative)
{
    // An empty relative text gives the fixture folder itself, with no trailing separator.
    std::string path = WindowsPathOf(PATH_LINKS_DIR);
    return relative.empty() ? path : path + "\\" + relative;
}

bool Exists(const std::string& path)
{
    // Any attribute answer counts, so files, folders and links all exist here.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Read(const std::string& path)
{
    // A file that cannot be opened reads as an empty text, so a comparison with "keep" fails
    // instead of the test stopping.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    // Only the first 64 bytes are read, which is enough for the short fixture texts; if ReadFile
    // reads nothing, read stays zero and the text is empty.
    char buffer[64];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

// Shared with Count; it must be cleared before each FindFile call whose candidates are checked.
std::vector<std::string> g_candidates;

// Answers a text unequal to the filter's expected "accepted", so FindFile rejects every candidate
// and keeps searching.
void Count(const Path& candidate, DynamicString& text)
{
    g_candidates.push_back(candidate.GetText());
    text.Assign("rejected");
}

class PathLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, so a missing fixture yields one
        // clear message instead of misleading failures.
        ASSERT_TRUE(Exists(Links("outside\\keep.txt")))
            << "the link fixture is made by ctest (make-path-links.sh)";
    }
};

}  // namespace

TEST_F(PathLinks, RemoveDirNeverTouchesWhatALinkPointsTo)
{
    // Precondition: the entry is really a reparse point; without it the test would not be about
    // links.
    const DWORD link = GetFileAttributesA(Links("removal\\sub\\folder-link").c_str());
    ASSERT_NE(link, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(link & FILE_ATTRIBUTE_REPARSE_POINT);
    // Raised hands back the QEException the call throws; the removal may fail on the link, but
    // must still delete the ordinary files around it.
    const QEException e = Raised([] { Path(Links("removal").c_str()).RemoveDir(kRaiseOnFailure); });
    EXPECT_EQ(Read(Links("outside\\keep.txt")), "keep");
    EXPECT_FALSE(Exists(Links("removal\\file.txt")));
    EXPECT_FALSE(Exists(Links("removal\\sub\\inner.txt")));
    // Wine cannot remove a link made on the Linux side: the failure names the
    // folder the removal was asked for.
    if (Exists(Links("removal\\sub\\folder-link"))) {
        EXPECT_EQ(std::string(e.GetDescription()),
                  "Could not remove directory '" + Links("removal") + "'.");
    }
    // With no flags the call must return true after the first pass, however much that pass
    // removed.
    EXPECT_TRUE(Path(Links("removal").c_str()).RemoveDir(0));

    // A link given as the folder to remove is itself the top of the removal, and its target must
    // be left as it was.
    const QEException top =
        Raised([] { Path(Links("top-link").c_str()).RemoveDir(kRaiseOnFailure); });
    if (Exists(Links("top-link"))) {
        EXPECT_EQ(std::string(top.GetDescription()),
                  "Could not remove directory '" + Links("top-link") + "'.");
    }
    EXPECT_EQ(Read(Links("outside\\keep.txt")), "keep");
}

// Under Wine "...\link\" reads as a plain folder and only "...\link" as the
// link: the trailing separator must not lead the removal into the target.
TEST_F(PathLinks, RemoveDirOnALinkGivenWithATrailingSeparator)
{
    // Each row gives a link, or a folder holding one, written with a trailing separator or dot,
    // and the flags to remove it with.
    const struct {
        const char* relative;
        int flags;
    } rows[] = {
        {"top-link\\", 0},
        {"top-link\\", kRaiseOnFailure},
        {"top-link\\.", kRaiseOnFailure},
        {"removal\\sub\\folder-link\\.\\", kRaiseOnFailure},
        {"slashed\\sub\\folder-link\\", kRaiseOnFailure},
        {"slashed\\", kRaiseOnFailure},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.relative);
        const std::string path = Links(row.relative);
        // Failure is allowed here; only the targets' contents are checked.
        Raised([&] { Path(path.c_str()).RemoveDir(row.flags); });
        EXPECT_EQ(Read(Links("outside\\keep.txt")), "keep");
        EXPECT_EQ(Read(Links("outside\\deep\\deep.txt")), "keep");
    }
    // The plain folder "slashed" is still emptied of its own files despite its trailing separator.
    EXPECT_FALSE(Exists(Links("slashed\\file.txt")));
}

TEST_F(PathLinks, FindFileNeverFollowsALink)
{
    const Path search(Links("search").c_str());
    Path found("untouched");
    EXPECT_FALSE(search.FindFile(Path("keep.txt"), kPathIsFile, true, &found, false, nullptr));
    // found keeps its old text when nothing is found.
    EXPECT_STREQ(found.GetText(), "untouched");

    // Through the cycle every folder "b" would be found again and again.
    const DynamicString rejectAll("accepted");
    // Rejecting every candidate makes the search visit all of them, so a followed cycle would show
    // up as repeats.
    const FindFileFilter filter = {&rejectAll, Count};
    g_candidates.clear();
    EXPECT_FALSE(search.FindFile(Path("b"), kPathIsDirectory, true, &found, false, &filter));
    // Exactly one candidate is expected: the real folder b, never a path through the loop link.
    ASSERT_EQ(g_candidates.size(), 1u);
    EXPECT_EQ(g_candidates[0], Links("search\\a\\b"));
    // Asked for by its own name, a link is found like any folder.
    EXPECT_TRUE(search.FindFile(Path("a\\loop"), kPathIsDirectory, false, &found, false, nullptr));
}

TEST_F(PathLinks, FolderCreationOverALinkToNothing)
{
    Path path(Links("made\\dangling").c_str());
    try {
        path.MakeAllDirectoriesInPathName(true);
        ADD_FAILURE() << "no raise";
    } catch (const QEException& e) {
        // Both the code and the description, which carries the full path, are fixed by the
        // library.
        EXPECT_EQ(e.GetErrorCode(), -17215);
        EXPECT_EQ(std::string(e.GetDescription()),
                  "Unable to open directory '" + Links("made\\dangling") + "'.");
    }
}
