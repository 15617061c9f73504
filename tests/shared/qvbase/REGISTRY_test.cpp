/*
 * Tests QVRegistry's value reads, key opening and key holder against real keys: the RegistryKey
 * fixture creates a subkey per process under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE and deletes
 * both in teardown. Catch runs a call and records a thrown QEException's code, system error,
 * description, function and file, or "(nothing raised)", for each test to compare. The Expansion
 * fixtures swap the expander used on REG_EXPAND_SZ values through SetEnvironmentExpanderForTests,
 * steered by file-scope flags and counters that SetUp resets. LongValues reruns this executable
 * filtered to RegistryExpansionChild, which reads one value and writes its outcome back as values
 * under the same subkey.
 */
#include "REGISTRY.h"

#include "ChildProcess.h"
#include "ErrorCodes.h"
#include "QEException.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parent of every run's key; teardown removes it only once no run's key remains under it.
constexpr const char* kTestsKey = "Software\\TarrywickTests";

// A key of this run's own under root, with its values; removed in teardown.
class RegistryKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id makes the key this run's own, so parallel runs do not share values.
        subkey_ = std::string(kTestsKey) + "\\qvbase-registry-" + std::to_string(GetCurrentProcessId());
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            HKEY key = nullptr;
            // A failed create ends the test in SetUp, before its body runs; each root's handle is
            // kept in user_ or machine_.
            ASSERT_EQ(RegCreateKeyExA(root, subkey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            (root == HKEY_CURRENT_USER ? user_ : machine_) = key;
        }
    }
    void TearDown() override
    {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            HKEY key = root == HKEY_CURRENT_USER ? user_ : machine_;
            // Handles are closed first, then the whole tree is deleted; the open that follows must
            // find nothing left in either root.
            if (key)
                RegCloseKey(key);
            RegDeleteTreeA(root, subkey_.c_str());
            RegDeleteKeyA(root, kTestsKey);  // only when nothing else is left in it
            HKEY gone = nullptr;
            EXPECT_EQ(RegOpenKeyExA(root, subkey_.c_str(), 0, KEY_READ, &gone),
                      ERROR_FILE_NOT_FOUND);
        }
    }
    // Writes raw bytes to the user key unless another key is given; size is exactly what is
    // stored, so a string written without its NUL stays without it.
    void Set(const char* name, DWORD type, const void* data, DWORD size, HKEY key = nullptr)
    {
        ASSERT_EQ(RegSetValueExA(key ? key : user_, name, 0, type,
                                 static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }
    void SetText(const char* name, DWORD type, const char* text, HKEY key = nullptr)
    {
        // The stored size includes the NUL, e.g. 5 bytes for "text".
        Set(name, type, text, DWORD(std::strlen(text) + 1), key);
    }
    // The "subkey\value" form that value errors name.
    std::string Item(const char* value) const { return subkey_ + "\\" + value; }

    std::string subkey_;
    HKEY user_ = nullptr;
    HKEY machine_ = nullptr;
};

// Zero codes and empty names mean nothing was thrown; Catch then sets the description to "(nothing
// raised)", so comparing descriptions also reports a missing throw.
struct Raised {
    int code = 0;
    int apiCode = 0;
    std::string description;
    std::string function;
    std::string file;
};

// Only QEException is caught; any other exception reaches the test framework as a failure.
template <typename F>
Raised Catch(F body)
{
    Raised raised;
    try {
        body();
        raised.description = "(nothing raised)";
    } catch (const QEException& e) {
        raised = {e.GetErrorCode(), e.GetAPIErrorCode(), e.GetDescription(), e.GetFunction(),
                  e.GetFile()};
    }
    return raised;
}

// The system's own text for error, which every access-failure description ends with.
std::string SystemText(DWORD error)
{
    DynamicString text;
    GetWin32ErrorText(text, error);
    return text.GetText();
}

// raised is the failure to access the value item names ("subkey\value")
// with the system's error.
void ExpectValueAccessFailure(const Raised& raised, const std::string& item, DWORD error)
{
    EXPECT_EQ(raised.code, QE_REGISTRY_ACCESS_ERROR);
    EXPECT_EQ(raised.apiCode, int(error));
    // The two spaces after the colon are part of the expected format.
    EXPECT_EQ(raised.description, "Failed to access registry value " + item + ":  " + SystemText(error));
}

// The values every read is tried on, and what a string and a number read give.
enum class Outcome { Value, Missing, WrongType, MoreData };

// Per value name, the outcome of a string read and of a number read, with the text or number
// expected when that outcome is Value.
struct ValueRow {
    const char* name;
    Outcome asString;
    const char* text;
    Outcome asNumber;
    uint32_t number;
};

}  // namespace

TEST_F(RegistryKey, ReadsGiveTheValueOrSayWhyNot)
{
    ASSERT_TRUE(SetEnvironmentVariableA("TW_REG_TEST", "C:\\Expanded"));
    const DWORD dword = 0x12345678;
    const unsigned long long qword = 1;
    const unsigned char twoBytes[2] = {1, 2};
    // Sizes matter against the 4-byte number buffer: "sz" is 5 bytes with its NUL, "sz_one" 2 and
    // "empty" 1.
    Set("dword", REG_DWORD, &dword, 4);
    Set("qword", REG_QWORD, &qword, 8);
    Set("binary", REG_BINARY, twoBytes, 2);
    SetText("sz", REG_SZ, "text");
    Set("sz_without_nul", REG_SZ, "abc", 3);
    SetText("sz_one", REG_SZ, "1");
    SetText("expand", REG_EXPAND_SZ, "%TW_REG_TEST%\\x");
    SetText("sz_percent", REG_SZ, "%TW_REG_TEST%\\x");
    SetText("empty", REG_SZ, "");

    // A number read that does not fit reports ERROR_MORE_DATA before its type is looked at: the
    // 8-byte qword and the 5-byte "sz" raise it, while "sz_one" fits and fails on its type. A
    // string stored without its NUL still reads whole, and only REG_EXPAND_SZ expands the
    // variable.
    const ValueRow rows[] = {
        {"dword", Outcome::WrongType, nullptr, Outcome::Value, 0x12345678},
        {"qword", Outcome::WrongType, nullptr, Outcome::MoreData, 0},
        {"binary", Outcome::WrongType, nullptr, Outcome::WrongType, 0},
        {"sz", Outcome::Value, "text", Outcome::MoreData, 0},
        {"sz_without_nul", Outcome::Value, "abc", Outcome::WrongType, 0},
        {"sz_one", Outcome::Value, "1", Outcome::WrongType, 0},
        {"expand", Outcome::Value, "C:\\Expanded\\x", Outcome::MoreData, 0},
        {"sz_percent", Outcome::Value, "%TW_REG_TEST%\\x", Outcome::MoreData, 0},
        {"empty", Outcome::Value, "", Outcome::WrongType, 0},
        {"missing", Outcome::Missing, nullptr, Outcome::Missing, 0},
    };
    for (const ValueRow& row : rows) {
        SCOPED_TRACE(row.name);
        struct Read {
            Outcome expected;
            const char* function;
            std::function<bool()> call;
        };
        // Sentinels: a read that fails or finds nothing must leave both as they were, as the
        // checks after the loop require.
        StaticString<64> text("untouched");
        uint32_t number = 777;
        const Read reads[] = {
            {row.asString, "QVRegistry::GetStringValueIfExists",
             [&] {
                 return QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(),
                                                           row.name, text, 0);
             }},
            {row.asNumber, "QVRegistry::GetNumericValueIfExists",
             [&] {
                 return QVRegistry::GetNumericValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(),
                                                            row.name, number, 0);
             }},
        };
        for (const Read& read : reads) {
            SCOPED_TRACE(read.function);
            bool found = false;
            // found stays false when the read throws, since the assignment never runs.
            Raised raised = Catch([&] { found = read.call(); });
            switch (read.expected) {
            case Outcome::Value:
            case Outcome::Missing:
                EXPECT_EQ(raised.description, "(nothing raised)");
                EXPECT_EQ(found, read.expected == Outcome::Value);
                break;
            case Outcome::WrongType:
                EXPECT_EQ(raised.code, QE_REGISTRY_ACCESS_ERROR);
                EXPECT_EQ(raised.apiCode, 0);
                EXPECT_EQ(raised.description,
                          "Registry value " + Item(row.name) + " does not have the expected type.");
                break;
            case Outcome::MoreData:
                ExpectValueAccessFailure(raised, Item(row.name), ERROR_MORE_DATA);
                break;
            }
            // Function and file are checked only when something was raised.
            if (read.expected != Outcome::Value && read.expected != Outcome::Missing) {
                EXPECT_EQ(raised.function, read.function);
                EXPECT_EQ(raised.file, "REGISTRY");
            }
        }
        EXPECT_STREQ(text.GetText(), row.asString == Outcome::Value ? row.text : "untouched");
        EXPECT_EQ(number, row.asNumber == Outcome::Value ? row.number : 777u);
    }
}

TEST_F(RegistryKey, AnEmptySubkeyReadsTheRootAndAnEmptyNameTheDefaultValue)
{
    SetText("", REG_SZ, "default text");
    const DWORD dword = 1;
    Set("dword", REG_DWORD, &dword, 4);

    // An empty subkey reopens the root key itself.
    RegistryKeyHolder root = QVRegistry::OpenKeyIfExists(user_, "", KEY_READ, false);
    ASSERT_TRUE(root);
    EXPECT_NE(root.Get(), user_);  // a handle of its own

    DynamicString text;
    EXPECT_TRUE(QVRegistry::GetStringValueIfExists(user_, "", "", text, 0));
    EXPECT_STREQ(text.GetText(), "default text");
    // With an empty subkey the error names the value alone, "dword", with no leading backslash.
    Raised raised =
        Catch([&] { QVRegistry::GetStringValueIfExists(user_, "", "dword", text, 0); });
    EXPECT_EQ(raised.description, "Registry value dword does not have the expected type.");
}

TEST_F(RegistryKey, MissingKeysAreNoFailureUnlessAskedFor)
{
    std::string missing = subkey_ + "\\nope";
    // A missing key is false from each call, with the outputs untouched, with the 32-bit view flag
    // as without it.
    EXPECT_FALSE(QVRegistry::OpenKeyIfExists(HKEY_CURRENT_USER, missing.c_str(), KEY_READ, false));
    StaticString<64> text("untouched");
    uint32_t number = 5;
    EXPECT_FALSE(QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, missing.c_str(), "v", text,
                                                    KEY_WOW64_32KEY));
    EXPECT_FALSE(QVRegistry::GetNumericValueIfExists(HKEY_CURRENT_USER, missing.c_str(), "v",
                                                     number, 0));
    EXPECT_STREQ(text.GetText(), "untouched");
    EXPECT_EQ(number, 5u);

    // Passing true as the last argument turns the missing key into QE_REGISTRY_ITEM_NOT_FOUND,
    // with no system error code.
    Raised raised = Catch(
        [&] { QVRegistry::OpenKeyIfExists(HKEY_CURRENT_USER, missing.c_str(), KEY_READ, true); });
    EXPECT_EQ(raised.code, QE_REGISTRY_ITEM_NOT_FOUND);
    EXPECT_EQ(raised.apiCode, 0);
    EXPECT_EQ(raised.description,
              "Item '" + missing + "' could not be found in the system registry.");
    EXPECT_EQ(raised.function, "QVRegistry::OpenKeyIfExists");
}

// Another program may delete the key between the open and the read (an
// uninstaller, or a test tidying up): the value is then missing, not a failure.
TEST_F(RegistryKey, AKeyDeletedWhileItIsReadCountsAsMissing)
{
    std::string churn = subkey_ + "\\churn";
    std::atomic<bool> stop{false};
    // Creates the key with both values and deletes it in a tight loop, so reads land before the
    // create, between the writes or after the delete; it stops at 200000 rounds or when told.
    std::thread remover([&] {
        for (int i = 0; !stop.load() && i < 200000; ++i) {
            HKEY key = nullptr;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, churn.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr) == ERROR_SUCCESS) {
                DWORD one = 1;
                RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                               sizeof one);
                RegSetValueExA(key, "s", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
                RegCloseKey(key);
            }
            RegDeleteKeyA(HKEY_CURRENT_USER, churn.c_str());
        }
    });
    int raised = 0;
    DWORD start = GetTickCount();
    // The reader stops at 20000 reads or about 20 seconds; unsigned subtraction of tick counts
    // stays right across a wrap. A value may be found or missing; only a throw fails, and only the
    // first is reported.
    for (int i = 0; i < 20000 && GetTickCount() - start < 20000; ++i) {
        try {
            uint32_t number = 0;
            StaticString<64> text;
            QVRegistry::GetNumericValueIfExists(HKEY_CURRENT_USER, churn.c_str(), "n", number, 0);
            QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, churn.c_str(), "s", text, 0);
        } catch (const QEException& e) {
            if (raised++ == 0)
                ADD_FAILURE() << "raised " << e.GetErrorCode() << " (system error "
                              << e.GetAPIErrorCode() << ") at read " << i;
        }
    }
    stop = true;
    // The thread is stopped and joined before the check, so it never outlives the fixture's
    // teardown.
    remover.join();
    EXPECT_EQ(raised, 0);
}

TEST_F(RegistryKey, AKeyThatCannotBeOpenedRaisesWithTheSystemText)
{
    // The system rejects this value as a handle with ERROR_INVALID_HANDLE; the open then fails
    // with a key error naming the subkey and the system text.
    HKEY bogus = reinterpret_cast<HKEY>(0x00BAD000);
    Raised raised =
        Catch([&] { QVRegistry::OpenKeyIfExists(bogus, "Some\\Key", KEY_READ, false); });
    EXPECT_EQ(raised.code, QE_REGISTRY_ACCESS_ERROR);
    EXPECT_EQ(raised.apiCode, ERROR_INVALID_HANDLE);
    EXPECT_EQ(raised.description,
              "Failed to access registry key Some\\Key:  " + SystemText(ERROR_INVALID_HANDLE));
    EXPECT_EQ(raised.function, "QVRegistry::OpenKeyIfExists");
    EXPECT_EQ(raised.file, "REGISTRY");

    StaticString<64> text("untouched");
    // The value read raises the same system error and leaves its output untouched.
    raised = Catch([&] { QVRegistry::GetStringValueIfExists(bogus, "Some\\Key", "v", text, 0); });
    EXPECT_EQ(raised.apiCode, ERROR_INVALID_HANDLE);
    EXPECT_STREQ(text.GetText(), "untouched");
}

// From 65536 bytes on, the system reads a name as its first bytes: here
// those name this test's key and its value "v", which are never read.
TEST_F(RegistryKey, NamesPast65535BytesNeverReachTheItemOfTheirFirstBytes)
{
    SetText("v", REG_SZ, "first bytes");
    const DWORD one = 1;
    Set("n", REG_DWORD, &one, sizeof one);
    // longKey's first bytes are this test's own key, and longText and longNumber start with "v"
    // and "n", both set above, so a read that reached the item of its first bytes would give
    // "first bytes" or 1 instead of raising.
    const std::string longKey = subkey_ + "\\" + std::string(65535, 'z');
    const std::string longText = "v" + std::string(65536, 'z');
    const std::string longNumber = "n" + std::string(65536, 'z');

    Raised raised = Catch(
        [&] { QVRegistry::OpenKeyIfExists(HKEY_CURRENT_USER, longKey.c_str(), KEY_READ, false); });
    EXPECT_EQ(raised.code, QE_REGISTRY_ACCESS_ERROR);
    EXPECT_EQ(raised.apiCode, ERROR_INVALID_PARAMETER);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing texts of over 65 KB.
    EXPECT_TRUE(raised.description == "Failed to access registry key " + longKey + ":  " +
                                          SystemText(ERROR_INVALID_PARAMETER));

    DynamicString text("untouched");
    uint32_t number = 7;
    const std::function<bool()> reads[] = {
        [&] {
            return QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, longKey.c_str(), "v", text, 0);
        },
        [&] {
            return QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(),
                                                      longText.c_str(), text, 0);
        },
        [&] {
            return QVRegistry::GetNumericValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(),
                                                       longNumber.c_str(), number, 0);
        },
    };
    // Each read raises ERROR_INVALID_PARAMETER, and neither output changes.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("read " + std::to_string(i));
        raised = Catch([&] { reads[i](); });
        EXPECT_EQ(raised.code, QE_REGISTRY_ACCESS_ERROR);
        EXPECT_EQ(raised.apiCode, ERROR_INVALID_PARAMETER);
    }
    EXPECT_STREQ(text.GetText(), "untouched");
    EXPECT_EQ(number, 7u);
}

TEST_F(RegistryKey, ANullSubkeyIsAProgrammingError)
{
    // The description depends on the prefix's diagnostic level: the
    // diagnostics tests check both texts.
    Raised raised =
        Catch([&] { QVRegistry::OpenKeyIfExists(HKEY_CURRENT_USER, nullptr, KEY_READ, false); });
    // A null subkey is a programming error with no system code; function and file still name the
    // opener.
    EXPECT_EQ(raised.code, QE_PROGRAM_ERROR);
    EXPECT_EQ(raised.apiCode, 0);
    EXPECT_EQ(raised.function, "QVRegistry::OpenKeyIfExists");
    EXPECT_EQ(raised.file, "REGISTRY");
}

TEST_F(RegistryKey, StringsWithADefaultReadTheMachineKey)
{
    // The value exists only under the machine key, so finding it shows
    // GetRegistryStringWithDefault reads there; a missing value and a missing key both give the
    // fallback.
    SetText("present", REG_SZ, "machine text", machine_);
    DynamicString fallback("fallback");
    EXPECT_STREQ(GetRegistryStringWithDefault(subkey_.c_str(), "present", fallback, 0).GetText(),
                 "machine text");
    EXPECT_STREQ(GetRegistryStringWithDefault(subkey_.c_str(), "absent", fallback, 0).GetText(),
                 "fallback");
    std::string missing = subkey_ + "\\nope";
    EXPECT_STREQ(GetRegistryStringWithDefault(missing.c_str(), "present", fallback, 0).GetText(),
                 "fallback");
}

TEST_F(RegistryKey, TheHolderOwnsOneKey)
{
    RegistryKeyHolder first = QVRegistry::OpenKeyIfExists(HKEY_CURRENT_USER, subkey_.c_str(),
                                                          KEY_READ, false);
    ASSERT_TRUE(first);
    HKEY key = first.Get();
    // Moving leaves the source empty and the target holding the same handle.
    RegistryKeyHolder second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), key);

    // Release hands the key back without closing it and empties the holder.
    HKEY released = second.Release();
    EXPECT_FALSE(second);
    EXPECT_EQ(RegQueryInfoKeyA(released, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);  // still open

    // A holder built from null is empty; Reset then adopts released, with nothing to close.
    RegistryKeyHolder holder(nullptr);
    EXPECT_FALSE(holder);
    holder.Reset(released);
    RegistryKeyHolder other = QVRegistry::OpenKeyIfExists(HKEY_CURRENT_USER, subkey_.c_str(),
                                                          KEY_READ, false);
    SetLastError(1234);
    holder.Reset(other.Release());  // closes the first key, keeping the error
    EXPECT_EQ(GetLastError(), 1234u);
    // Reset closed released, so querying it now fails; other is empty and holder closes its key at
    // scope end.
    EXPECT_NE(RegQueryInfoKeyA(released, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

// --- Expanding REG_EXPAND_SZ values when the environment changes meanwhile ---

namespace {

// Counts every expander call, size queries included.
int expandCalls = 0;
int growingCalls = 0;  // buffer calls that pretend the text grew
// Makes each call with a buffer fail with ERROR_NOT_ENOUGH_MEMORY.
bool failBufferCall = false;

// A null buffer is a size query and always gets the true answer; a buffer call can fail, or fill
// the room and answer size + 100, as if a variable grew between the calls.
DWORD WINAPI ChangingExpander(LPCSTR text, LPSTR buffer, DWORD size)
{
    ++expandCalls;
    if (buffer && failBufferCall) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (buffer && growingCalls > 0) {
        --growingCalls;
        std::memset(buffer, '#', size);  // not a finished text
        return size + 100;
    }
    return ExpandEnvironmentStringsA(text, buffer, size);
}

// SetUp gives every test the "expand" value and its variable, clears the counters and installs
// ChangingExpander; TearDown puts the previous expander back before the base class deletes the
// key.
class Expansion : public RegistryKey {
protected:
    void SetUp() override
    {
        RegistryKey::SetUp();
        ASSERT_TRUE(SetEnvironmentVariableA("TW_REG_TEST", "C:\\Expanded"));
        SetText("expand", REG_EXPAND_SZ, "%TW_REG_TEST%\\x");
        expandCalls = 0;
        growingCalls = 0;
        failBufferCall = false;
        previous_ = SetEnvironmentExpanderForTests(ChangingExpander);
    }
    void TearDown() override
    {
        SetEnvironmentExpanderForTests(previous_);
        RegistryKey::TearDown();
    }
    EnvironmentExpander previous_ = nullptr;
};

}  // namespace

TEST_F(Expansion, ATextThatGrewIsExpandedAgain)
{
    // One pretended growth: the reader asks again with the larger room and gets the real text.
    growingCalls = 1;
    DynamicString text("untouched");
    EXPECT_TRUE(QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(), "expand",
                                                   text, 0));
    EXPECT_STREQ(text.GetText(), "C:\\Expanded\\x");
    EXPECT_EQ(expandCalls, 3);  // size, the grown answer, the expansion
}

TEST_F(Expansion, AFailedOrNeverSettlingExpansionRaises)
{
    struct Row {
        bool fail;
        int growing;
        DWORD apiCode;
    };
    // A failing buffer call raises with its own system error; 100 growths outlast the reader's
    // retries, which end in ERROR_INSUFFICIENT_BUFFER. The output stays untouched either way.
    const Row rows[] = {{true, 0, ERROR_NOT_ENOUGH_MEMORY}, {false, 100, ERROR_INSUFFICIENT_BUFFER}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.apiCode);
        failBufferCall = row.fail;
        growingCalls = row.growing;
        DynamicString text("untouched");
        Raised raised = Catch([&] {
            QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(), "expand", text,
                                               0);
        });
        ExpectValueAccessFailure(raised, Item("expand"), row.apiCode);
        EXPECT_STREQ(text.GetText(), "untouched");
    }
}

namespace {

// The answer the system gives for a value past 65535 bytes: the size of its
// first (length - 65536) bytes, and those bytes expanded.
DWORD WINAPI CuttingExpander(LPCSTR text, LPSTR buffer, DWORD size)
{
    // Takes the first 9 bytes, "C:\Folder" of the value below, and returns 10, their count with a
    // NUL; lstrcpynA writes at most size - 1 characters and a NUL.
    const std::string start(text, 9);
    if (buffer)
        lstrcpynA(buffer, start.c_str(), int(size));
    return DWORD(start.size() + 1);
}

}  // namespace

TEST_F(Expansion, AnAnswerBelowWhatNoVariableCanShrinkIsACutText)
{
    SetEnvironmentExpanderForTests(CuttingExpander);
    // Outside the variable the value has 10 characters, "C:\Folder\", which no expansion removes;
    // an answer of 10 counts only 9 characters and the NUL, so the text was cut and the read
    // raises ERROR_INSUFFICIENT_BUFFER.
    SetText("cut", REG_EXPAND_SZ, "C:\\Folder\\%TW_REG_TEST%");
    DynamicString text("untouched");
    Raised raised = Catch([&] {
        QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(), "cut", text, 0);
    });
    EXPECT_EQ(raised.code, QE_REGISTRY_ACCESS_ERROR);
    EXPECT_EQ(raised.apiCode, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(text.GetText(), "untouched");
}

namespace {

// What an expansion leaves in the buffer (room bytes) and the count it
// returns, given the true text.
using Lie = DWORD (*)(LPSTR buffer, DWORD room, const std::string& expanded);
// The lie in use and the number of buffer calls it answered; CheckLies sets both for each row.
Lie lie = nullptr;
int lyingCalls = 0;

// The true size first, then for every buffer call the lie's answer.
DWORD WINAPI LyingExpander(LPCSTR text, LPSTR buffer, DWORD size)
{
    // The true expansion, "C:\Expanded\x", fits in 256 bytes; its length answers the size query
    // honestly, so the reader sizes its room from the truth.
    char expanded[256];
    const DWORD length = ExpandEnvironmentStringsA(text, expanded, sizeof expanded);
    if (!buffer)
        return length;
    ++lyingCalls;
    return lie(buffer, size, expanded);
}

class LyingExpansion : public Expansion {
protected:
    // Each answer's count lies within the room, and none describes the text
    // left in the buffer.
    void CheckLies()
    {
        struct Row {
            const char* what;
            Lie lie;
        };
        // For the 14-character text, a filled room holds no NUL at all; a count of 14 leaves out
        // the NUL the buffer has and 16 overstates it; "abc" with 2 or 10 matches neither its 3
        // characters nor their NUL; an empty text with 15 claims characters that are not there.
        const Row rows[] = {
            {"the room filled, no NUL, the true count",
             [](LPSTR buffer, DWORD room, const std::string& expanded) {
                 std::memset(buffer, '#', room);
                 return DWORD(expanded.size() + 1);
             }},
            {"the room filled, no NUL, the room",
             [](LPSTR buffer, DWORD room, const std::string&) {
                 std::memset(buffer, '#', room);
                 return room;
             }},
            {"the text without its NUL, then the room filled",
             [](LPSTR buffer, DWORD room, const std::string& expanded) {
                 std::memset(buffer, '#', room);
                 std::memcpy(buffer, expanded.data(), expanded.size());
                 return DWORD(expanded.size() + 1);
             }},
            {"the text, its length",
             [](LPSTR buffer, DWORD, const std::string& expanded) {
                 std::memcpy(buffer, expanded.c_str(), expanded.size() + 1);
                 return DWORD(expanded.size());
             }},
            {"the text, its length + 2",
             [](LPSTR buffer, DWORD, const std::string& expanded) {
                 std::memcpy(buffer, expanded.c_str(), expanded.size() + 1);
                 return DWORD(expanded.size() + 2);
             }},
            {"\"abc\", 2",
             [](LPSTR buffer, DWORD, const std::string&) {
                 std::memcpy(buffer, "abc", 4);
                 return DWORD(2);
             }},
            {"\"abc\", 10",
             [](LPSTR buffer, DWORD, const std::string&) {
                 std::memcpy(buffer, "abc", 4);
                 return DWORD(10);
             }},
            {"\"\", 1 + the text's length",
             [](LPSTR buffer, DWORD, const std::string& expanded) {
                 buffer[0] = '\0';
                 return DWORD(expanded.size() + 1);
             }},
            // Neither its characters nor its bytes in either code page.
            {"two double-byte characters, 4",
             [](LPSTR buffer, DWORD, const std::string&) {
                 std::memcpy(buffer, "\x82\xa0\x82\xa0", 5);
                 return DWORD(4);
             }},
        };
        SetEnvironmentExpanderForTests(LyingExpander);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            lie = row.lie;
            lyingCalls = 0;
            DynamicString text("untouched");
            Raised raised = Catch([&] {
                QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(), "expand",
                                                   text, 0);
            });
            // At least one buffer call reached the lie, so the raise comes from checking its
            // answer, not from an earlier step.
            EXPECT_GE(lyingCalls, 1);
            ExpectValueAccessFailure(raised, Item("expand"), ERROR_INSUFFICIENT_BUFFER);
            EXPECT_STREQ(text.GetText(), "untouched");
        }
    }
};

using Cp932LyingExpansion = LyingExpansion;

}  // namespace

TEST_F(LyingExpansion, AnAnswerThatDoesNotDescribeTheBufferRaises)
{
    CheckLies();
}

// The room is twice the count here: more lies fit within it.
TEST_F(Cp932LyingExpansion, AnAnswerThatDoesNotDescribeTheBufferRaises)
{
    // Meaningful only when the process's ANSI code page is 932; otherwise the test stops here.
    ASSERT_EQ(GetACP(), 932u);
    CheckLies();
}

namespace {

DWORD announcedSize = 0;  // the size query's answer
DWORD wholeCount = 0;     // of the text written when the room takes it, NUL included
// Set once a buffer call wrote the whole text, so a refused size is shown never to reach the
// expander with room for it.
bool wroteWhole = false;

// A whole text of wholeCount - 1 'e' when the room takes it; in a smaller
// room, the answer of a text that grew to it.
DWORD WINAPI OversizeExpander(LPCSTR, LPSTR buffer, DWORD size)
{
    if (!buffer)
        return announcedSize;
    // A room smaller than wholeCount gets no text and the whole count, which the reader takes as
    // growth and asks again.
    if (size < wholeCount) {
        std::memset(buffer, '#', size);
        return wholeCount;
    }
    std::memset(buffer, 'e', wholeCount - 1);
    buffer[wholeCount - 1] = '\0';
    wroteWhole = true;
    return wholeCount;
}

}  // namespace

// A text past 32766 characters is refused before it is asked for, even when
// the answer would be whole.
TEST_F(Expansion, ASizePastTheCallsLimitIsNeverAskedFor)
{
    struct Row {
        DWORD announced;
        DWORD whole;
        bool expands;
    };
    // 32767 counts 32766 characters and the NUL, so it expands; 32768 and more are refused with no
    // buffer call. Announcing 100, the buffer call answers the whole count, and that second size
    // is held to the same limit.
    const Row rows[] = {
        {32767, 32767, true},  // 32766 characters
        {32768, 32768, false},
        {40000, 40000, false},
        {100, 32767, true},    // grew to the most
        {100, 32768, false},   // grew past it
    };
    SetEnvironmentExpanderForTests(OversizeExpander);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.announced) + ", then " + std::to_string(row.whole));
        announcedSize = row.announced;
        wholeCount = row.whole;
        wroteWhole = false;
        DynamicString text("untouched");
        Raised raised = Catch([&] {
            QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey_.c_str(), "expand", text,
                                               0);
        });
        if (row.expands) {
            EXPECT_EQ(raised.description, "(nothing raised)");
            // Comparing with == prints only the length on failure, not a text of up to 32766
            // bytes.
            EXPECT_TRUE(std::string(text.GetText()) == std::string(row.whole - 1, 'e'))
                << text.GetLength() << " bytes";
            continue;
        }
        // A refused size never reached a buffer call with room enough, and nothing was written to
        // the output.
        EXPECT_FALSE(wroteWhole);
        ExpectValueAccessFailure(raised, Item("expand"), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_TRUE(std::string(text.GetText()) == "untouched") << text.GetLength() << " bytes";
    }
}

// --- Long REG_EXPAND_SZ values, each read in a child run of this program ---
// The system's expansion takes and gives at most 32766 characters; a longer
// value once made the call fault, so a fault here ends only the child.

namespace {

// Set for the child: "<subkey>|<value name>" of the value it reads.
constexpr const char* kChildItem = "TW_REG_EXPANSION_CHILD";

void SetChildValue(HKEY key, const char* name, DWORD type, const void* data, DWORD size)
{
    // The result is not checked; a value that was never written reads back as missing in the
    // parent.
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
}

std::string ReadBytes(HKEY key, const char* name)
{
    // A failed size query, such as for a missing value, gives "(none)"; otherwise the bytes are
    // read and cut to the size the second query reports.
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return "(none)";
    std::string bytes(size, '\0');
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&bytes[0]), &size);
    bytes.resize(size);
    return bytes;
}

DWORD ReadNumber(HKEY key, const char* name)
{
    // A missing or unreadable value leaves 0xFFFFFFFF as the result.
    DWORD number = 0xFFFFFFFF;
    DWORD size = sizeof number;
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size);
    return number;
}

// The value names the child writes: three numbers, then the description and text as raw bytes.
const char* const kChildResults[] = {"child.found", "child.code", "child.api", "child.description",
                                     "child.text"};

// What the child's read gave; exitCode is the child's (0: it ran to its end).
struct ChildRead {
    DWORD exitCode = 0;
    DWORD found = 0;
    int code = 0;
    int apiCode = 0;
    std::string description;
    std::string text;
};

}  // namespace

// Not a test of its own: the body of the child that LongValues starts.
TEST(RegistryExpansionChild, ReadsTheValueItIsGiven)
{
    char item[1024];
    // Only a run started by LongValues has the variable; a length of 0, or one that fills the
    // buffer, skips.
    const DWORD length = GetEnvironmentVariableA(kChildItem, item, sizeof item);
    if (length == 0 || length >= sizeof item)
        GTEST_SKIP() << "only as a child of the long-value tests";
    // Split at the first '|': the subkey before it, the value name after.
    const std::string subkey(item, std::strchr(item, '|'));
    const std::string name = std::strchr(item, '|') + 1;

    DynamicString text("untouched");
    bool found = false;
    Raised raised = Catch([&] {
        found = QVRegistry::GetStringValueIfExists(HKEY_CURRENT_USER, subkey.c_str(),
                                                   name.c_str(), text, 0);
    });
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    // found, the code and the system error go out as DWORDs; a read that raised nothing leaves
    // code and system error 0.
    const DWORD numbers[] = {found, DWORD(raised.code), DWORD(raised.apiCode)};
    for (int i = 0; i < 3; ++i)
        SetChildValue(key, kChildResults[i], REG_DWORD, &numbers[i], sizeof numbers[i]);
    // REG_BINARY keeps the exact bytes and length with no NUL added, so ReadBytes in the parent
    // gives back the very text.
    SetChildValue(key, "child.description", REG_BINARY, raised.description.data(),
                  DWORD(raised.description.size()));
    SetChildValue(key, "child.text", REG_BINARY, text.GetText(), DWORD(text.GetLength()));
    RegCloseKey(key);
}

namespace {

class LongValues : public RegistryKey {
protected:
    // The value "long": count times unit, then "%TW_REG_LONG%" with the
    // variable set to variableLength times 'v'; read in a child.
    ChildRead Read(size_t count, const std::string& unit, size_t variableLength)
    {
        std::string value;
        for (size_t i = 0; i < count; ++i)
            value += unit;
        value += "%TW_REG_LONG%";
        EXPECT_TRUE(SetEnvironmentVariableA("TW_REG_LONG", std::string(variableLength, 'v').c_str()));
        Set("long", REG_EXPAND_SZ, value.c_str(), DWORD(value.size() + 1));
        // Results of an earlier row are deleted first, so a child that dies before writing leaves
        // them missing, not stale.
        for (const char* name : kChildResults)
            RegDeleteValueA(user_, name);

        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, sizeof self);
        // Reruns this executable with a filter that selects only the child test, with the item
        // variable naming this run's "long" value.
        ChildProcess child(self,
                           "\"" + std::string(self) +
                               "\" --gtest_filter=RegistryExpansionChild.ReadsTheValueItIsGiven",
                           std::string(), EnvironmentWith(kChildItem, subkey_ + "|long"));
        ChildRead read;
        // kHangLimitMs bounds the wait; a child that does not end is a failure, and its results
        // are read anyway.
        EXPECT_TRUE(child.WaitForExit(kHangLimitMs)) << "the child did not end";
        read.exitCode = child.ExitCode();
        read.found = ReadNumber(user_, "child.found");
        read.code = int(ReadNumber(user_, "child.code"));
        read.apiCode = int(ReadNumber(user_, "child.api"));
        read.description = ReadBytes(user_, "child.description");
        read.text = ReadBytes(user_, "child.text");
        return read;
    }

    struct Row {
        size_t count;           // of the unit before the variable
        size_t variableLength;  // of the variable's value
        bool expands;
    };

    void Check(const Row& row, const std::string& unit)
    {
        SCOPED_TRACE(std::to_string(row.count) + " units, a variable of " +
                     std::to_string(row.variableLength));
        const ChildRead read = Read(row.count, unit, row.variableLength);
        // A nonzero exit code means the child ended early, for instance by a fault inside the
        // expansion, or failed its own assertion.
        ASSERT_EQ(read.exitCode, 0u) << std::hex << "the child ended with 0x" << read.exitCode;
        if (row.expands) {
            std::string expected;
            for (size_t i = 0; i < row.count; ++i)
                expected += unit;
            expected += std::string(row.variableLength, 'v');
            // Only the first 100 bytes of the description are compared, so an unexpected message
            // prints briefly.
            EXPECT_EQ(read.description.substr(0, 100), "(nothing raised)");
            EXPECT_EQ(read.found, 1u);
            EXPECT_TRUE(read.text == expected)
                << read.text.size() << " bytes instead of " << expected.size();
            return;
        }
        // A refused value raises ERROR_INSUFFICIENT_BUFFER and leaves the output untouched.
        EXPECT_EQ(read.code, QE_REGISTRY_ACCESS_ERROR);
        EXPECT_EQ(read.apiCode, ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(read.description, "Failed to access registry value " + Item("long") + ":  " +
                                        SystemText(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_TRUE(read.text == "untouched") << "a text of " << read.text.size() << " bytes";
    }
};

using Cp932LongValues = LongValues;

}  // namespace

// "%TW_REG_LONG%" is 13 characters: 32753 'q' before it make a value of
// 32766 characters, the most the expansion takes.
TEST_F(LongValues, ExpandWholeOrRaise)
{
    // 32000 + 13 stays within the limit and 32754 + 13 = 32767 passes it; 65536 units make the
    // stored value itself longer than 65535 bytes.
    const Row rows[] = {
        {32000, 3, true},
        {32753, 3, true},
        {32754, 3, false},
        {40000, 3, false},
        {65536, 3, false},
        {10, 32756, true},   // expands to 32766 characters
        {11, 32756, false},  // 32767: the system would cut it
    };
    for (const Row& row : rows)
        Check(row, "q");
}

// Double-byte characters count once in the expansion's limits, and the
// expanded text takes two bytes for each.
TEST_F(Cp932LongValues, ExpandWholeOrRaise)
{
    ASSERT_EQ(GetACP(), 932u);
    // The limit counts characters, not bytes: 32754 double-byte units are 65508 bytes plus 13, yet
    // are refused as 32767 characters, while 100 units are 200 bytes and expand.
    const Row rows[] = {
        {1, 3, true},
        {100, 3, true},
        {32753, 3, true},  // 65519 bytes
        {32754, 3, false},
        {10, 32756, true},  // 32766 characters, 32776 bytes
        {11, 32756, false},
    };
    for (const Row& row : rows)
        Check(row, "\x82\xa0");
}
