/*
 * Tests FindRegistryValue against a key of its own under HKEY_LOCAL_MACHINE, so writing there must
 * be allowed. The key is named after the process id, created in SetUp and removed, together with
 * its parent, in TearDown. The cases check that the value name matches regardless of case and of
 * an earlier long value, that texts of 260 bytes or more give no value, and that a miss leaves the
 * output untouched.
 */
#include "RegistryValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A key of its own below HKEY_LOCAL_MACHINE, removed afterwards.
class RegistryValueTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the keys of test processes that run at the same time apart.
        m_subkey = "SOFTWARE\\TarrywickTests\\" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, m_subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &m_key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegCloseKey(m_key);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_subkey.c_str());
        // RegDeleteKeyA does not delete a key that still has subkeys, so the parent stays while
        // another process's key is under it.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TarrywickTests");
    }
    void Set(const char* name, const std::string& data, DWORD type = REG_SZ)
    {
        // The bytes are written as given, so the value has a terminator only when the data ends in
        // '\0'.
        ASSERT_EQ(RegSetValueExA(m_key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    LONG Find(const char* name, CString& out) { return FindRegistryValue(m_subkey.c_str(), name, out); }

    std::string m_subkey;
    HKEY m_key = nullptr;
};

}  // namespace

TEST_F(RegistryValueTest, FindsAValueByNameWhateverComesBeforeIt)
{
    // A 600-byte value is written ahead of OVDIR, and the lookup uses the lower-case name "ovdir".
    Set("AAAA", std::string(600, 'a') + '\0');
    Set("OVDIR", std::string("C:\\Ostrovel") + '\0');
    CString out;
    EXPECT_EQ(Find("ovdir", out), ERROR_SUCCESS);
    EXPECT_STREQ(out, "C:\\Ostrovel");
}

TEST_F(RegistryValueTest, TextOf260BytesOrMoreGivesNoValue)
{
    struct Row {
        const char* what;
        std::string data;
        bool found;
    } rows[] = {
        {"259 and a terminator", std::string(259, 'x') + '\0', true},
        {"260 without a terminator", std::string(260, 'x'), false},
        {"260 and a terminator", std::string(260, 'x') + '\0', false},
        {"short without a terminator", std::string("abc"), true},
        {"empty", std::string(1, '\0'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Set("Value", row.data);
        CString out("untouched");
        LONG result = Find("Value", out);
        // When found, out holds the data up to its first '\0'; otherwise out must still read
        // "untouched".
        EXPECT_EQ(result == ERROR_SUCCESS, row.found);
        if (row.found)
            EXPECT_EQ(std::string(out), row.data.substr(0, row.data.find('\0')));
        else
            EXPECT_STREQ(out, "untouched");
    }
}

TEST_F(RegistryValueTest, MissingKeysAndValuesAreNotFound)
{
    CString out("untouched");
    EXPECT_NE(Find("Missing", out), ERROR_SUCCESS);
    EXPECT_NE(FindRegistryValue("SOFTWARE\\No\\Such\\Key", "OVDIR", out), ERROR_SUCCESS);
    EXPECT_STREQ(out, "untouched");
}
