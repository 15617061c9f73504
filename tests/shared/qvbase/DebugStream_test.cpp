/*
 * Runs the debug-stream child program in each of its modes through RunCollectingDebugOutput and
 * compares the messages it sends with expected lists, in which an entry ending in '*' matches by
 * prefix. The DiagnosticLevelValue fixture clears the machine-wide diagnostic-level value before
 * each test. Each row then sets the value, and TearDown puts back the saved value and deletes any
 * keys SetUp created. The level tests start a new child for each row, so every row's value is read
 * by a fresh process. The last test reads the level in this test process instead, where a first
 * read that found no value is not repeated by GetDiagnosticLevel.
 */
#include "DebugOutputMonitor.h"

#include "BuildPaths.h"
#include "ConfigSandbox.h"
#include "DebugStream.h"
#include "ErrorCodes.h"
#include "REGISTRY.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Child(const char* mode)
{
    // The child's path is quoted so that a path with spaces stays one argument. The mode follows
    // it and becomes argv[1], which the child's main switches on.
    return "\"" + WindowsPathOf(DEBUG_STREAM_CHILD) + "\" " + mode;
}

// Expected messages; one ending in '*' matches any message that begins with
// the text before it.
void ExpectMessages(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    // The sizes are checked first, and ASSERT leaves the function on a mismatch, so the loop below
    // never indexes past expected. The first message received is printed to show which output
    // actually came.
    ASSERT_EQ(got.size(), expected.size()) << "first message: "
                                           << (got.empty() ? "(none)" : got.front());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "message " << i << ": " << got[i]);
        const std::string& want = expected[i];
        // For "  line:  *" the first 9 characters of got[i] are compared with want without its
        // '*', so "  line:  42\n" matches. A shorter got[i] compares unequal. An empty want is
        // compared exactly.
        if (!want.empty() && want.back() == '*')
            EXPECT_EQ(got[i].compare(0, want.size() - 1, want, 0, want.size() - 1), 0);
        else
            EXPECT_EQ(got[i], want);
    }
}

}  // namespace

TEST(DebugStream, TextIsSentAtEachFlushAndInPiecesOfItsArea)
{
    std::vector<std::string> got = RunCollectingDebugOutput(Child("split"));
    // "a" times 199 plus the newline fill the 200-character area, which goes out at endl. The 450
    // 'b's arrive while being written as 200, 1, 200 and 1. The remaining 48 arrive only at the
    // flush, after the child's own "before the flush": 200+1+200+1+48 = 450.
    ExpectMessages(got, {
                            std::string(199, 'a') + "\n",  // fills the area exactly
                            std::string(200, 'b'),
                            "b",
                            std::string(200, 'b'),
                            "b",
                            "before the flush",
                            std::string(48, 'b'),
                            "done",  // the unflushed text is lost at exit
                        });
}

namespace {

// The prefix-wide "DiagnosticLevel" value: set per row, put back afterwards.
class DiagnosticLevelValue : public ::testing::Test {
protected:
    // Each level of the key path is created or opened in turn. Only the key equal to
    // kDiagnosticKey is kept open, and the others are closed at once. The existing value is saved
    // and then deleted, so every test starts with no value.
    void SetUp() override
    {
        std::string path;
        for (const char* part : {"Software\\Ostrovel", "\\Quorvalis", "\\16.0"}) {
            path += part;
            DWORD disposition = 0;
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                      KEY_ALL_ACCESS, nullptr, &key, &disposition),
                      ERROR_SUCCESS);
            // Inserted at the front, so the deepest key this call created comes first.
            // RegDeleteKeyA cannot delete a key that still has subkeys, so that order lets
            // TearDown remove them.
            if (disposition == REG_CREATED_NEW_KEY)
                created_.insert(created_.begin(), path);
            if (path == kDiagnosticKey)
                key_ = key;
            else
                RegCloseKey(key);
        }
        DWORD size = sizeof original_;
        hadValue_ = RegQueryValueExA(key_, kDiagnosticValue, nullptr, &originalType_, original_,
                                     &size) == ERROR_SUCCESS;
        // The query sets size to the value's length in bytes, at most the 256 of original_.
        // TearDown writes back exactly that many bytes.
        originalSize_ = size;
        RegDeleteValueA(key_, kDiagnosticValue);
    }
    // Restores the saved value with its type and length, or removes whatever value a row left.
    // Then it deletes only the keys SetUp created.
    void TearDown() override
    {
        if (hadValue_)
            RegSetValueExA(key_, kDiagnosticValue, 0, originalType_, original_, originalSize_);
        else
            RegDeleteValueA(key_, kDiagnosticValue);
        RegCloseKey(key_);
        for (const std::string& path : created_)
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());  // only ours, deepest first
    }
    void Set(DWORD type, const std::vector<BYTE>& data)
    {
        // REG_NONE in a row means "no value", so the value is deleted rather than written. ASSERT
        // in this void helper only returns from Set.
        if (type == REG_NONE)
            RegDeleteValueA(key_, kDiagnosticValue);
        else
            ASSERT_EQ(RegSetValueExA(key_, kDiagnosticValue, 0, type, data.data(),
                                     DWORD(data.size())),
                      ERROR_SUCCESS);
    }

    HKEY key_ = nullptr;
    std::vector<std::string> created_;
    bool hadValue_ = false;
    DWORD originalType_ = 0;
    BYTE original_[256];
    DWORD originalSize_ = 0;
};

// These are the lines of the exception report sent for the child's OpenKeyIfExists call with a
// null subkey, one message per line. The line number and compilation time vary and are matched by
// prefix.
std::vector<std::string> Report(const std::string& description)
{
    return {
        description + "\n",
        "Error Code: -17001\n",
        "Where raised:  \n",
        "  function:  QVRegistry::OpenKeyIfExists\n",
        "  file:  REGISTRY\n",
        "  line:  *",
        "  compilation time:  *",
        "\n",
        "Where caught:  Debugging When Exception Constructed\n",
    };
}

// Uses the system's own text for the error, so the expected message matches whatever language the
// system reports in.
std::string SystemText(DWORD error)
{
    DynamicString text;
    GetWin32ErrorText(text, error);
    return text.GetText();
}

}  // namespace

TEST_F(DiagnosticLevelValue, WarningsAndInvalidArgumentTextsFollowTheLevel)
{
    const std::string item = std::string(kDiagnosticKey) + "\\" + kDiagnosticValue;
    const std::string off = "Program Error.";
    const std::string on = "Subkey path cannot be NULL.";
    const std::string wrongType =
        "caught -17002 0 Registry value " + item + " does not have the expected type.";
    // A REG_QWORD value of 8 bytes does not fit the 4-byte DWORD read. The read fails with
    // ERROR_MORE_DATA, 234, which appears as the API code.
    const std::string moreData = "caught -17002 234 Failed to access registry value " + item +
                                 ":  " + SystemText(ERROR_MORE_DATA);
    struct Row {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        bool levelOn;
        std::string readFailure;  // the level cannot be read: raised instead
    };
    // Among these rows only the DWORD 1 turns the level on. 0xFFFFFFFF counts as off, and the
    // string and QWORD forms cannot be read as the level.
    const Row rows[] = {
        {"absent", REG_NONE, {}, false, ""},
        {"0", REG_DWORD, {0, 0, 0, 0}, false, ""},
        {"1", REG_DWORD, {1, 0, 0, 0}, true, ""},
        {"top bit set", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, false, ""},
        {"REG_SZ \"1\"", REG_SZ, {'1', 0}, false, wrongType},
        {"REG_QWORD 1", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, false, moreData},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Set(row.type, row.data);
        std::vector<std::string> expected;
        // A failed read raises inside both of the child's calls. Each catch then prints the read
        // failure, so neither the report nor "warned" is sent.
        if (!row.readFailure.empty()) {
            // The read flag stays clear, so the warning reads again.
            expected = {row.readFailure, row.readFailure};
        } else {
            const std::string& text = row.levelOn ? on : off;
            expected = Report(text);  // written at any level
            expected.push_back("caught -17001 0 " + text);
            if (row.levelOn) {
                expected.push_back(
                    "WARNING! 'watch out' Line 12 in function Child::Warn in file child\n");
                expected.push_back("Compilation Date: Jan  1 2024 Compilation Time: 12:00:00\n");
            }
            expected.push_back("warned");
        }
        expected.push_back("done");
        ExpectMessages(RunCollectingDebugOutput(Child("levels")), expected);
    }
}

// SetUp removed the value, so the first read in this process finds none. Setting the value
// afterwards changes nothing until ReadDiagnosticLevel is called.
TEST_F(DiagnosticLevelValue, AMissingLevelIsNotLookedForAgain)
{
    EXPECT_EQ(GetDiagnosticLevel(), 0);  // this program's first read
    Set(REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(GetDiagnosticLevel(), 0);
    // Reading it explicitly stores the value.
    EXPECT_TRUE(ReadDiagnosticLevel());
    EXPECT_EQ(GetDiagnosticLevel(), 1);
}

TEST_F(DiagnosticLevelValue, AMissingSystemDecimalPointIsAWarning)
{
    // With no decimal point in the profile, the child falls back to '.'. It sends a warning before
    // the result only when the level is 1.
    ProfileDecimalPoint none(nullptr);
    for (bool levelOn : {false, true}) {
        SCOPED_TRACE(levelOn);
        Set(REG_DWORD, {BYTE(levelOn), 0, 0, 0});
        std::vector<std::string> expected;
        if (levelOn) {
            expected = {"WARNING! 'couldn't get system decimal point' Line *",
                        "Compilation Date: *"};
        }
        expected.insert(expected.end(), {"46", "done"});  // '.'
        ExpectMessages(RunCollectingDebugOutput(Child("decimal-point")), expected);
    }
}
