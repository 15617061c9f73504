/*
 * Tests validation and structure queries on Path: IsValid and Validate with their nine user-facing
 * error texts, IsComplete, HasDriveSpec, IsUNC and GetNumComponents, GetTopLevel and
 * SkipComponents, the two separator tidies, the component-name helpers, and the IsValidPath
 * function exported from the running module. Rows name their error by key into kErrorTexts, so a
 * failing row shows which check fired first. The last test uses the code page 932 fixture to check
 * that trail bytes are neither separators nor invalid characters.
 */
#include "PATH.h"
#include "QEException.h"
#include "RunTimeCodePage.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using Cp932PathValidation = RunTimeCodePage932;

namespace {

// The texts of the nine validation errors, as users see them.
const std::map<std::string, std::string> kErrorTexts = {
    {"PATH_IS_EMPTY", "Path is empty."},
    {"PATH_SEP_MUST_FOLLOW_DRIVE_SPEC", "Path separator (\\) must follow drive specification."},
    {"PATH_BEGINS_WITH_SEPARATOR",
     "Path begins with separator (\\).\nPaths must begin with drive specification (C:) or "
     "network name (\\\\machine\\C)."},
    {"UNC_PATH_MISSING_NETWORK_NAME", "Path missing network name."},
    {"UNC_PATH_MISSING_DIRECTORY", "Path missing directory name after the network name."},
    {"UNC_PATH_INVALID_NETWORK_NAME", "Path contains invalid network name."},
    {"UNC_PATH_INVALID_SHAREDIR", "Path contains invalid directory name."},
    {"PATH_HAS_EMPTY_COMPONENT", "Path contains two adjacent path separators (\\\\)."},
    {"PATH_HAS_INVALID_CHARS",
     "One or more path components contain invalid characters: (< > | : / \\ \" * ?)."},
};

// One IsValid case; allowWildcards is passed straight through, and error is a key into
// kErrorTexts.
struct ValidityRow {
    const char* text;
    bool allowWildcards;
    const char* error;  // null: valid
};

// The message buffer starts as "untouched", so a valid row proves IsValid leaves it alone. A
// second call without a buffer must give the same verdict.
void ExpectValidity(const ValidityRow& row)
{
    SCOPED_TRACE(testing::Message() << '"' << row.text << "\" wildcards " << row.allowWildcards);
    Path path;
    path = row.text;  // as written
    DynamicString text("untouched");
    const bool valid = path.IsValid(row.allowWildcards, &text);
    EXPECT_EQ(valid, row.error == nullptr);
    if (row.error)
        EXPECT_EQ(text.GetText(), kErrorTexts.at(row.error));
    else
        EXPECT_STREQ(text.GetText(), "untouched");
    EXPECT_EQ(path.IsValid(row.allowWildcards, nullptr), valid);
}

using IsValidPathFunction = BOOL(WINAPI*)(const char*, BOOL);

}  // namespace

// The checks run in order: empty, drive without separator, leading separator, the UNC checks,
// empty component, then invalid characters. So "C:a\\b" reports the drive error, not the empty
// component. Wildcards pass only in the last component ("C:\a*\" fails). Characters that are
// otherwise invalid are accepted only in the component right after one ending in ".gxk", in any
// case. Relative texts pass.
TEST(PathValidation, ChecksRunInOrderAndTheFirstFailureNamesTheError)
{
    const ValidityRow rows[] = {
        {"", false, "PATH_IS_EMPTY"},
        {"C:", false, nullptr},
        {"C:\\", false, nullptr},
        {"C:\\a", false, nullptr},
        {"C:\\a\\", false, nullptr},
        {"C:a", false, "PATH_SEP_MUST_FOLLOW_DRIVE_SPEC"},
        {"C:a\\\\b", false, "PATH_SEP_MUST_FOLLOW_DRIVE_SPEC"},
        {"C:\\\\a", false, "PATH_HAS_EMPTY_COMPONENT"},
        {"C:\\a\\\\b", false, "PATH_HAS_EMPTY_COMPONENT"},
        {"\\dir", false, "PATH_BEGINS_WITH_SEPARATOR"},
        {"\\", false, "PATH_BEGINS_WITH_SEPARATOR"},
        {"\\\\", false, "UNC_PATH_MISSING_NETWORK_NAME"},
        {"\\\\server", false, "UNC_PATH_MISSING_DIRECTORY"},
        {"\\\\server\\", false, "UNC_PATH_MISSING_DIRECTORY"},
        {"\\\\se*ver\\share", true, "UNC_PATH_INVALID_NETWORK_NAME"},
        {"\\\\..\\share", false, "UNC_PATH_INVALID_NETWORK_NAME"},
        {"\\\\server\\..", false, "UNC_PATH_INVALID_SHAREDIR"},
        {"\\\\server\\sh?re", false, "UNC_PATH_INVALID_SHAREDIR"},
        {"\\\\server\\sh?re", true, "UNC_PATH_INVALID_SHAREDIR"},
        {"\\\\server\\\\share", false, "PATH_HAS_EMPTY_COMPONENT"},
        {"\\\\\\share", false, nullptr},  // an empty network name passes
        {"\\\\server\\share", false, nullptr},
        {"\\\\server\\share\\a\\", false, nullptr},
        {"C:\\dir\\*.txt", true, nullptr},
        {"C:\\dir\\*.txt", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\d*r\\a.txt", true, "PATH_HAS_INVALID_CHARS"},
        {"C:\\d*r\\a.txt", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\a*\\", true, "PATH_HAS_INVALID_CHARS"},  // not the last component
        {"C:\\lib\\tools.gxk\\Member:1", false, nullptr},
        {"C:\\lib\\TOOLS.GXK\\a|b", false, nullptr},
        {"a.gxk\\*<>", false, nullptr},
        {"C:\\lib\\tools.gxk\\x\\a|b", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\tools.gxk.bak\\a|b", false, "PATH_HAS_INVALID_CHARS"},
        {"gxk\\a|b", false, "PATH_HAS_INVALID_CHARS"},
        {"a/b", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\a\"b", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\a\rb", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\a\nb", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\a<b>", false, "PATH_HAS_INVALID_CHARS"},
        {"C:\\a:b", false, "PATH_HAS_INVALID_CHARS"},
        {"rel\\x", false, nullptr},
        {"..\\a\\.", false, nullptr},
    };
    for (const ValidityRow& row : rows)
        ExpectValidity(row);
}

// Validate raises the same text IsValid gives, with its own function name and an API error code of
// 0.
TEST(PathValidation, ValidateRaisesInvalidPathnameWithTheErrorText)
{
    Path empty;
    try {
        empty.Validate(false);
        FAIL() << "no raise";
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), -17204);
        EXPECT_STREQ(e.GetDescription(), "Path is empty.");
        EXPECT_STREQ(e.GetFunction(), "PathBase::Validate");
        EXPECT_EQ(e.GetAPIErrorCode(), 0);
    }
    Path wild("C:\\x\\*.txt");
    EXPECT_NO_THROW(wild.Validate(true));
    try {
        wild.Validate(false);
        FAIL() << "no raise";
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), -17204);
        EXPECT_EQ(e.GetDescription(), kErrorTexts.at("PATH_HAS_INVALID_CHARS"));
    }
}

// GetNumComponents counts the root as one ("C:\" is 1, "C:\a\b" is 3); a trailing separator adds
// none ("C:\a\" is 2). It returns -1 for an invalid text, even a complete one such as "\x". A
// digit before the colon is not a drive spec.
TEST(PathValidation, Structure)
{
    struct Row {
        const char* text;
        bool complete;
        bool drive;
        bool unc;
        int components;
    };
    const Row rows[] = {
        {"C:\\x", true, true, false, 2},
        {"\\x", true, false, false, -1},  // complete, not valid
        {"\\\\server\\share", true, false, true, 1},
        {"\\\\server\\share\\a", true, false, true, 2},
        {"\\\\server\\share\\a\\b\\", true, false, true, 3},
        {"C:", false, true, false, 1},
        {"C:x", false, true, false, -1},
        {"x\\y", false, false, false, 2},
        {"", false, false, false, -1},
        {"C:\\", true, true, false, 1},
        {"C:\\a\\b", true, true, false, 3},
        {"C:\\a\\", true, true, false, 2},
        {"C:\\a\\\\b", true, true, false, -1},
        {"1:\\x", false, false, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Path path;
        path = row.text;
        EXPECT_EQ(path.IsComplete(), row.complete);
        EXPECT_EQ(path.HasDriveSpec(), row.drive);
        EXPECT_EQ(path.IsUNC(), row.unc);
        EXPECT_EQ(path.GetNumComponents(), row.components);
    }
}

// GetTopLevel is a character index. For complete texts it points just past the root: "C:\" gives 3
// and "\\server\share\x" gives 15, i.e. 2+6+1+5+1. For relative texts it points past the first
// component and its separator ("dir\x" gives 4), or to the end when there is none.
TEST(PathValidation, TopLevelAndComponentSteps)
{
    struct Row {
        const char* text;
        int topLevel;
    };
    const Row rows[] = {
        {"C:", 2},
        {"C:\\", 3},
        {"C:\\dir\\x", 3},
        {"C:x", 3},
        {"\\dir\\x", 1},
        {"dir\\x", 4},
        {"dir", 3},
        {"", 0},
        {"\\\\server\\share\\x", 15},
        {"\\\\server\\share", 14},
        {"\\\\server\\", 9},
        {"\\\\\\share", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Path path;
        path = row.text;
        EXPECT_EQ(path.GetTopLevel(), row.topLevel);
    }
    // Like GetLeadingComponents, a UNC text with no separator after the server name raises.
    try {
        Path("\\\\server").GetTopLevel();
        FAIL() << "no raise";
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), -17001);
        EXPECT_STREQ(e.GetFunction(), "PathBase::GetTopLevel");
    }

    // SkipComponents takes a start index and a count, and sets length to the characters the count
    // covers from start, separators included. From 3, just past "C:\", a count of 3 spans
    // "ab\c\d". Asking for more components than remain returns false, and here length still holds
    // the previous 6. A count of 0 gives 0, and -1 fails.
    Path path("C:\\ab\\c\\d");
    int length = -1;
    EXPECT_TRUE(path.SkipComponents(3, 2, length));
    EXPECT_EQ(length, 5);  // "ab\" and "c\"
    EXPECT_TRUE(path.SkipComponents(3, 3, length));
    EXPECT_EQ(length, 6);
    EXPECT_FALSE(path.SkipComponents(3, 4, length));
    EXPECT_EQ(length, 6);
    EXPECT_TRUE(path.SkipComponents(3, 0, length));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(path.SkipComponents(3, -1, length));
}

// RemoveTrailingSeparator drops one separator but leaves a lone root ("C:\", "\"); "x\\\" loses
// only one. RemoveRepeatedSeparators collapses runs to one, except that a leading pair is kept
// ("\\") and a longer leading run shrinks to the pair ("\\\server" to "\\server").
TEST(PathValidation, SeparatorTidies)
{
    struct Row {
        const char* text;
        const char* withoutTrailing;
        const char* withoutRepeated;
    };
    const Row rows[] = {
        {"C:\\a\\", "C:\\a", "C:\\a\\"},
        {"C:\\a\\\\", "C:\\a\\", "C:\\a\\"},
        {"C:\\", "C:\\", "C:\\"},
        {"\\", "\\", "\\"},
        {"", "", ""},
        {"a\\", "a", "a\\"},
        {"\\\\", "\\", "\\\\"},
        {"\\\\server", "\\\\server", "\\\\server"},
        {"\\\\\\server", "\\\\\\server", "\\\\server"},
        {"C:\\a\\\\\\b", "C:\\a\\\\\\b", "C:\\a\\b"},
        {"x\\\\\\", "x\\\\", "x\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Path trailing;
        trailing = row.text;
        trailing.RemoveTrailingSeparator();
        EXPECT_STREQ(trailing.GetText(), row.withoutTrailing);
        Path repeated;
        repeated = row.text;
        repeated.RemoveRepeatedSeparators();
        EXPECT_STREQ(repeated.GetText(), row.withoutRepeated);
    }
}

// With true, HasOnlyValidPathChars also allows "*" and "?", but "|" never passes.
// IsValidComponentName rejects "." and ".." and wildcards, but accepts "..." and the empty name.
TEST(PathValidation, ComponentNames)
{
    EXPECT_TRUE(HasOnlyValidPathChars(BufferString("a.txt"), false));
    EXPECT_FALSE(HasOnlyValidPathChars(BufferString("a*.txt"), false));
    EXPECT_TRUE(HasOnlyValidPathChars(BufferString("a*.t?t"), true));
    EXPECT_FALSE(HasOnlyValidPathChars(BufferString("a|b"), true));
    EXPECT_TRUE(HasOnlyValidPathChars(BufferString(""), false));
    EXPECT_TRUE(IsValidComponentName(BufferString("...")));
    EXPECT_FALSE(IsValidComponentName(BufferString(".")));
    EXPECT_FALSE(IsValidComponentName(BufferString("..")));
    EXPECT_FALSE(IsValidComponentName(BufferString("a?")));
    EXPECT_TRUE(IsValidComponentName(BufferString("")));
}

// GetModuleHandleA(nullptr) is the running test executable, so IsValidPath must be exported from
// it. The decorated stdcall name and ordinal 8 must resolve to the same address. The cast goes
// through void* to turn FARPROC into the typed function pointer.
TEST(PathValidation, ExportAnswersInProcess)
{
    HMODULE self = GetModuleHandleA(nullptr);
    const FARPROC byName = GetProcAddress(self, "_IsValidPath@8");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, GetProcAddress(self, MAKEINTRESOURCEA(8)));
    auto isValidPath = reinterpret_cast<IsValidPathFunction>(reinterpret_cast<void*>(byName));

    // 259 bytes plus the terminating null fits 260; one more byte makes the text fail.
    const std::string longest = "C:\\" + std::string(256, 'a');  // 259 bytes
    const std::string tooLong = longest + "b";                   // 260 bytes
    struct Row {
        const char* text;
        BOOL allowWildcards;
        BOOL expected;
    };
    // Unlike Path::IsValid, which rejects "C:a", the export accepts the drive-relative "c:dir".
    const Row rows[] = {
        {nullptr, FALSE, FALSE},
        {"", FALSE, FALSE},
        {"c:", FALSE, TRUE},  // normalised to "c:\"
        {"c:dir", FALSE, TRUE},
        {longest.c_str(), FALSE, TRUE},
        {tooLong.c_str(), FALSE, FALSE},
        {"C:\\dir\\*.txt", TRUE, TRUE},
        {"C:\\dir\\*.txt", 2, TRUE},  // any non-zero value allows them
        {"C:\\dir\\*.txt", FALSE, FALSE},
        {"a/b", FALSE, FALSE},
        {"\\\\server", FALSE, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << (row.text ? row.text : "(null)") << ' ' << row.allowWildcards);
        EXPECT_EQ(isValidPath(row.text, row.allowWildcards), row.expected);
    }
}

TEST_F(Cp932PathValidation, TrailBytesAreNeitherSeparatorsNorInvalidCharacters)
{
    // Trail bytes 0x5C ('\') and 0x7C ('|') inside double-byte characters.
    const ValidityRow rows[] = {
        {"C:\\\x83\x5C", false, nullptr},
        {"C:\\\x83\x5C\\x", false, nullptr},
        {"C:\\\x83\x7C", false, nullptr},
        {"\\\\\x83\x5C\\\x83\x5C", false, nullptr},
        {"C:\\a\x83\x5C\\\\b", false, "PATH_HAS_EMPTY_COMPONENT"},
        {"C:\\\x83\x5C|", false, "PATH_HAS_INVALID_CHARS"},
    };
    for (const ValidityRow& row : rows)
        ExpectValidity(row);
    // Three components: the root, the double-byte name and "b".
    EXPECT_EQ(Path("C:\\\x83\x5C\\b").GetNumComponents(), 3);
    // "\\" is two characters and the double-byte character is one; the separator brings the count
    // to 4, so "s" starts at 5.
    EXPECT_EQ(Path("\\\\\x83\x5C\\s").GetTopLevel(), 5);  // characters
    Path path;
    path = "C:\\\x83\x5C\\\\b\\";
    path.RemoveRepeatedSeparators();
    // The trail byte does not join the separator run; only the real double separator collapses.
    EXPECT_STREQ(path.GetText(), "C:\\\x83\x5C\\b\\");
    path.RemoveTrailingSeparator();
    EXPECT_STREQ(path.GetText(), "C:\\\x83\x5C\\b");
    EXPECT_TRUE(HasOnlyValidPathChars(BufferString("\x83\x5C\x83\x7C"), false));
}
