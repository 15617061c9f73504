/*
 * Table-driven tests of how path texts relate to each other on Path and DynamicPath: resolving dot
 * components, taking leading components and levels, stripping a matching tail, ancestor and
 * relative-path checks, and trailing-part matches. Each row is loaded into a fresh object, the
 * operation runs, and both the boolean result and the resulting text are checked, with
 * SCOPED_TRACE naming the row on failure. Outputs that must stay untouched start as "stale", so
 * any write shows up. The last test uses the RunTimeCodePage932 fixture, where a double-byte
 * character whose second byte equals '\' must still count as one character.
 */
#include "PATH.h"
#include "QEException.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

#include <string>

using Cp932PathRelations = RunTimeCodePage932;

namespace {

// One ResolveDotComponents case: the input text, the text expected afterwards and the expected
// return value.
struct DotsRow {
    const char* text;
    const char* expected;
    // In the rows, false comes back only when a ".." climbs above the start of a relative path and
    // has to be kept, e.g. "a\..\..\b" ends as "..\b".
    bool result;
};

// Loads the text by assignment, the way the validation tests take a text as written, then checks
// both the return value and the text left behind.
void ExpectDots(const DotsRow& row)
{
    SCOPED_TRACE(row.text);
    Path path;
    path = row.text;
    EXPECT_EQ(path.ResolveDotComponents(), row.result);
    EXPECT_STREQ(path.GetText(), row.expected);
}

struct DepthRow {
    const char* text;
    int depth;
    int count;
    const char* leading;
};

// Checks GetDepth, then GetLeadingLevels into an output that starts as "stale", so a row expecting
// "" shows the call overwrote it even when it takes no levels.
void ExpectLevels(const DepthRow& row)
{
    SCOPED_TRACE(testing::Message() << row.text << ' ' << row.count);
    Path path;
    path = row.text;
    EXPECT_EQ(path.GetDepth(), row.depth);
    DynamicString out("stale");
    path.GetLeadingLevels(row.count, out);
    EXPECT_STREQ(out.GetText(), row.leading);
}

// "C:\" plus 300 letters is 303 bytes, past the 260 bytes a Path may hold, so only a DynamicPath
// can carry it.
const std::string kLongFolder = "C:\\" + std::string(300, 'a');

}  // namespace

TEST(PathRelations, DotResolution)
{
    // Worked example from the first row: in "C:\a\.\b\..\c\" the "." is dropped and "b\.." cancels
    // out, giving "C:\a\c\" with its trailing separator kept. Below a root, surplus ".." are
    // discarded ("C:\a\..\..\.." gives "C:\"). A text with an empty component comes back unchanged
    // but still returns true.
    const DotsRow rows[] = {
        {"C:\\a\\.\\b\\..\\c\\", "C:\\a\\c\\", true},
        {"C:\\..\\a", "C:\\a", true},
        {"C:\\a\\..\\..\\..", "C:\\", true},
        {"a\\..\\b", "b", true},
        {"a\\..", "", true},
        {"a\\..\\..\\b", "..\\b", false},
        {"a\\b\\..\\..\\..\\c", "..\\c", false},
        {"..\\a", "..\\a", false},
        {"..\\..\\a", "..\\..\\a", false},
        {".\\a", "a", true},
        {".", "", true},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b", true},
        {"C:\\a\\\\..\\b", "C:\\a\\\\..\\b", true},  // invalid: unchanged
        {"C:", "C:", true},
        {"C:\\a...\\b", "C:\\a...\\b", true},
        {"\\\\server\\share\\..\\a", "\\\\server\\share\\a", true},
        {"a\\..\\..", "..", false},
        {"a\\b\\..\\.\\c\\..\\..\\d\\", "d\\", true},
    };
    for (const DotsRow& row : rows)
        ExpectDots(row);
}

// Each of these operations builds intermediate text longer than 260 bytes; the checks prove that a
// DynamicPath keeps every byte through each step.
TEST(PathRelations, LongDynamicPathsAreNeverCutOnTheWay)
{
    DynamicPath path((kLongFolder + "\\.\\x\\..\\y").c_str());
    EXPECT_TRUE(path.ResolveDotComponents());
    EXPECT_EQ(std::string(path.GetText()), kLongFolder + "\\y");

    DynamicPath head;
    EXPECT_TRUE(
        DynamicPath((kLongFolder + "\\b\\c").c_str()).StripMatchingTail(Path("b\\c"), head));
    EXPECT_EQ(std::string(head.GetText()), kLongFolder);

    DynamicPath ancestor(kLongFolder.c_str());
    EXPECT_TRUE(ancestor.IsAncestorOf(DynamicPath((kLongFolder + "\\b").c_str()), true));
    // Here the ancestor's whole text is a byte prefix of the other text, but no separator follows
    // it, so the match must happen on a component boundary.
    EXPECT_FALSE(ancestor.IsAncestorOf(DynamicPath((kLongFolder + "b\\c").c_str()), true));
}

// Count 1 gives the root with its separator ("C:\"). Each further count adds one component, with
// no trailing separator. A count of 0 or more than the number of components returns false and
// leaves the output as it was. In a UNC text, "\\server\share" is the first component.
TEST(PathRelations, LeadingComponents)
{
    struct Row {
        const char* text;
        int count;
        const char* expected;  // null: false, out unchanged
    };
    const Row rows[] = {
        {"C:\\a\\b", 1, "C:\\"},
        {"C:\\a\\b", 2, "C:\\a"},
        {"C:\\a\\b", 3, "C:\\a\\b"},
        {"C:\\a\\b\\", 3, "C:\\a\\b"},
        {"C:\\a\\b", 4, nullptr},
        {"C:\\a\\b", 0, nullptr},
        {"\\\\server\\share\\a", 1, "\\\\server\\share"},
        {"\\\\server\\share\\a", 2, "\\\\server\\share\\a"},
        {"a\\b", 1, "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << ' ' << row.count);
        Path out("stale");
        EXPECT_EQ(Path(row.text).GetLeadingComponents(row.count, out), row.expected != nullptr);
        EXPECT_STREQ(out.GetText(), row.expected ? row.expected : "stale");
    }
    // A UNC text with no separator after the server name raises instead of returning false.
    try {
        Path out;
        Path("\\\\server").GetLeadingComponents(1, out);
        FAIL() << "no raise";
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), -17001);
    }
}

// The rows show the rules: matching ignores case ("B\C"), an empty tail gives back the whole path,
// and the tail must start on a component boundary ("x\b\c" fails). Trailing separators must agree
// on both sides. A tail that would take any part of the root never matches.
TEST(PathRelations, StripMatchingTailStopsAtARoot)
{
    struct Row {
        const char* text;
        const char* tail;
        const char* head;  // null: false
    };
    // The relative row {"a\b", "A\B"} strips everything, giving true with an empty head.
    const Row rows[] = {
        {"C:\\a\\b\\c", "b\\c", "C:\\a"},
        {"C:\\a\\b\\c", "B\\C", "C:\\a"},
        {"C:\\a\\b\\c", "", "C:\\a\\b\\c"},
        {"C:\\a\\b\\c", "a\\c", nullptr},
        {"C:\\a\\b", "b\\", nullptr},
        {"C:\\a\\b\\", "b\\", "C:\\a"},
        {"C:\\a\\b", "x\\a\\b", nullptr},
        // Roots never shrink: each of these once looped for ever.
        {"C:\\a\\b", "C:\\", nullptr},
        {"C:\\a\\b", "\\", nullptr},
        {"C:\\", "C:\\", nullptr},
        {"C:", "C:", nullptr},
        {"C:\\a", "C:", nullptr},
        {"C:\\a\\b", "C:\\a\\b", nullptr},
        {"a\\b", "A\\B", ""},
        {"C:\\a\\b\\c", "x\\b\\c", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " tail " << row.tail);
        Path path;
        path = row.text;
        Path tail;
        tail = row.tail;
        Path head("stale");
        EXPECT_EQ(path.StripMatchingTail(tail, head), row.head != nullptr);
        EXPECT_STREQ(head.GetText(), row.head ? row.head : "stale");
        // The head may be the path itself.
        EXPECT_EQ(path.StripMatchingTail(tail, path), row.head != nullptr);
        EXPECT_STREQ(path.GetText(), row.head ? row.head : row.text);
    }
}

// IsAncestorOf with false also accepts an equal path, and a trailing separator makes no
// difference; with true the other path must lie strictly below. GetRelativePathFrom succeeds
// exactly on the rows where the strict check holds. Drive letters and names compare without case.
// A relative base, a different drive, a mere byte prefix ("C:\ab") or an empty component all give
// false.
TEST(PathRelations, AncestorsAndRelativePaths)
{
    struct Row {
        const char* base;
        const char* other;
        bool ancestor;
        bool strictAncestor;
        const char* relative;  // null: false
    };
    const Row rows[] = {
        {"C:\\a", "C:\\A\\b\\c", true, true, "b\\c"},
        {"C:\\a\\", "C:\\a\\b\\c", true, true, "b\\c"},
        {"c:\\A", "C:\\a\\b\\c", true, true, "b\\c"},
        {"C:\\", "C:\\a\\b\\c", true, true, "a\\b\\c"},
        {"C:\\a", "C:\\a", true, false, nullptr},
        {"C:\\a", "C:\\a\\", true, false, nullptr},
        {"C:\\a", "C:\\ab", false, false, nullptr},
        {"C:\\a\\b", "C:\\a", false, false, nullptr},
        {"D:\\a", "C:\\a\\b", false, false, nullptr},
        {"a", "a\\b", false, false, nullptr},
        {"\\\\srv\\sh", "\\\\srv\\sh\\x", true, true, "x"},
        {"C:\\a\\\\b", "C:\\a\\\\b\\c", false, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.base << " / " << row.other);
        const Path base(row.base);
        const Path other(row.other);
        EXPECT_EQ(base.IsAncestorOf(other, false), row.ancestor);
        EXPECT_EQ(base.IsAncestorOf(other, true), row.strictAncestor);
        Path out("stale");
        // The relative text is what follows the base and one separator: base "C:\" and "C:\a\b\c"
        // give "a\b\c".
        EXPECT_EQ(other.GetRelativePathFrom(base, out), row.relative != nullptr);
        EXPECT_STREQ(out.GetText(), row.relative ? row.relative : "stale");
    }
}

// A part matches only as the last whole components of a complete path, compared without case.
// Trailing separators must agree, a relative complete path ("a\b\c") never matches, and neither
// does a part that carries a drive spec.
TEST(PathRelations, TrailingParts)
{
    struct Row {
        const char* part;
        const char* complete;
        bool expected;
    };
    const Row rows[] = {
        {"b\\c", "C:\\a\\b\\c", true},      {"c", "C:\\a\\b\\c", true},
        {"B\\c", "C:\\a\\b\\c", true},      {"a\\c", "C:\\a\\b\\c", false},
        {"b\\c\\", "C:\\a\\b\\c", false},   {"b\\c", "C:\\a\\b\\c\\", false},
        {"C:\\b\\c", "C:\\a\\b\\c", false}, {"b\\c", "a\\b\\c", false},
        {"c:", "C:\\a\\c:", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.part << " of " << row.complete);
        Path part;
        part = row.part;
        EXPECT_EQ(part.IsTrailingPartOf(Path(row.complete)), row.expected);
    }
}

// Depth counts levels below the root: "C:\" and "C:\a" are both 1, "C:\a\b" is 2, and a trailing
// separator adds one ("C:\a\" is 2). Texts without a root separator ("C:", "a\b", "") are 0.
// GetLeadingLevels keeps text up to the given level: "C:\a\b\c" with 2 gives "C:\a\b", a count
// past the depth gives the whole text, and 0 gives "".
TEST(PathRelations, DepthAndLeadingLevels)
{
    const DepthRow rows[] = {
        {"C:\\", 1, 1, "C:\\"},
        {"C:\\", 1, 2, "C:\\"},
        {"C:\\a", 1, 1, "C:\\a"},
        {"C:\\a\\b", 2, 1, "C:\\a"},
        {"C:\\a\\", 2, 2, "C:\\a\\"},
        {"C:\\a\\b\\c", 3, 2, "C:\\a\\b"},
        {"C:\\a\\b\\c", 3, 9, "C:\\a\\b\\c"},
        {"C:\\a\\b\\c", 3, 0, ""},
        {"\\\\server\\share", 1, 1, "\\\\server\\share"},
        {"\\\\server\\share\\a", 1, 1, "\\\\server\\share\\a"},
        {"\\\\server\\share\\a\\b", 2, 1, "\\\\server\\share\\a"},
        {"\\\\server\\share\\a\\", 2, 1, "\\\\server\\share\\a"},
        {"\\a\\b", 2, 1, "\\a"},
        {"C:", 0, 1, ""},
        {"a\\b", 0, 1, ""},
        {"", 0, 1, ""},
    };
    for (const DepthRow& row : rows)
        ExpectLevels(row);
}

// "\x83\x5C" is a single character whose second byte has the value of '\'. Each expectation holds
// only if that byte is stepped over with its character. For example, in "C:\a\x83\x5C\..\b" the
// whole component "a\x83\x5C" is cancelled by "..", leaving "C:\b".
TEST_F(Cp932PathRelations, TrailByte5CIsNeverASeparator)
{
    const DotsRow dots[] = {
        {"C:\\\x83\x5C\\..\\b", "C:\\b", true},
        {"C:\\a\\\x83\x5C\\.\\b", "C:\\a\\\x83\x5C\\b", true},
        {"C:\\a\\\x83\x5C\\..", "C:\\a\\", true},
        {"C:\\a\x83\x5C\\..\\b", "C:\\b", true},
        {"\x83\x5C\\..\\..\\b", "..\\b", false},
    };
    for (const DotsRow& row : dots)
        ExpectDots(row);
    const DepthRow levels[] = {
        {"C:\\\x83\x5C\\b", 2, 1, "C:\\\x83\x5C"},
        {"C:\\a\x83\x5C", 1, 1, "C:\\a\x83\x5C"},
    };
    for (const DepthRow& row : levels)
        ExpectLevels(row);
    Path head;
    EXPECT_TRUE(Path("C:\\\x83\x5C\\b\\c").StripMatchingTail(Path("b\\c"), head));
    EXPECT_STREQ(head.GetText(), "C:\\\x83\x5C");
    EXPECT_TRUE(Path("C:\\a\\b\x83\x5C").StripMatchingTail(Path("B\x83\x5C"), head));
    EXPECT_STREQ(head.GetText(), "C:\\a");
    // Trail bytes are never folded: these are two characters.
    EXPECT_FALSE(Path("C:\\a\\\x83\x41").StripMatchingTail(Path("\x83\x61"), head));
    Path relative;
    EXPECT_TRUE(Path("C:\\\x83\x5C\\b").GetRelativePathFrom(Path("C:\\\x83\x5C"), relative));
    EXPECT_STREQ(relative.GetText(), "b");
    // The other text extends the last component past the double-byte character, so it is not a
    // descendant.
    EXPECT_FALSE(Path("C:\\\x83\x5C").IsAncestorOf(Path("C:\\\x83\x5Cx"), false));
}
