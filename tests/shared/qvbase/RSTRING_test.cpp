/*
 * Tests how StringTable::GetString finds message texts by section and key. Matches ignore letter
 * case, and found texts point into one table that is loaded once. A miss gives the table's
 * not-found text, or an owned copy of the caller's default. Other tests check that a copy of a
 * table value can change without touching the table, and how LessNoCase orders folded letters.
 */
#include "RSTRING.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageTable, RowsAreFoundIgnoringCaseWithTheirExactTexts)
{
    struct Row {
        const char* section;
        const char* key;
        const char* text;
    };
    // Sections and keys are in mixed case, as in err_descr next to ERR_DESCR, so each row also
    // checks that the match ignores case. Texts must come back byte for byte, escapes and
    // placeholders included.
    const Row rows[] = {
        {"err_descr", "path_is_empty", "Path is empty."},
        {"ERRORS", "STRING_NOT_IN_TABLE", "String not found in the language resource files"},
        {"QE_ERRORS", "USER_DEFINED_ERR_CODE", "User-defined error code."},
        {"ERR_DESCR", "ERROR_ACCESSING_REGISTRY_KEY", "Failed to access registry key %1:  %2"},
        {"ERR_DESCR", "ERROR_ACCESSING_REGISTRY_VALUE", "Failed to access registry value %1:  %2"},
        {"ERR_DESCR", "PATH_SEP_MUST_FOLLOW_DRIVE_SPEC",
         "Path separator (\\) must follow drive specification."},
        {"ERR_DESCR", "PATH_BEGINS_WITH_SEPARATOR",
         "Path begins with separator (\\).\nPaths must begin with drive specification (C:) or "
         "network name (\\\\machine\\C)."},
        {"ERR_DESCR", "PATH_HAS_EMPTY_COMPONENT",
         "Path contains two adjacent path separators (\\\\)."},
        {"ERR_DESCR", "PATH_HAS_INVALID_CHARS",
         "One or more path components contain invalid characters: (< > | : / \\ \" * ?)."},
        {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_UINT64",
         "XML value on line %2 character %3 is the wrong type. 64-bit Unsigned Integer expected."},
        {"KRX_TOOLERR", "NoDescriptionAvailable", "No description available. "},
        {"krx_toolerr", "LINETOOLONG",
         "A line in the file was longer than the supported maximum of %1 bytes."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        // A default is passed here to show it is ignored when the key is found.
        TableString text = StringTable::GetString(row.section, row.key, "default");
        EXPECT_STREQ(text.GetText(), row.text);
        // Not owned: the result refers to the table's text instead of holding a copy.
        EXPECT_FALSE(text.IsOwned());
        // Loaded once: every look-up points into the same table.
        EXPECT_EQ(StringTable::GetString(row.section, row.key, nullptr).GetValue(),
                  text.GetValue());
    }
}

TEST(MessageTable, MissingTextsFallBackInOrder)
{
    // A missing section, and below a missing key, both give the text stored under
    // ERRORS/STRING_NOT_IN_TABLE when no default is passed.
    TableString noSection = StringTable::GetString("DIRECTORY_ACCESS", "ANY_KEY", nullptr);
    EXPECT_STREQ(noSection.GetText(), "String not found in the language resource files");
    EXPECT_FALSE(noSection.IsOwned());

    TableString noKey = StringTable::GetString("ERR_DESCR", "NO_SUCH_KEY", nullptr);
    EXPECT_STREQ(noKey.GetText(), "String not found in the language resource files");

    {
        TableString withDefault = StringTable::GetString("ERR_DESCR", "NO_SUCH_KEY", "mine");
        EXPECT_STREQ(withDefault.GetText(), "mine");
        // With a default the result owns its own copy, which is freed when withDefault leaves this
        // scope.
        EXPECT_TRUE(withDefault.IsOwned());
    }
    // The copy went with its result; the table did not take it.
    EXPECT_STREQ(StringTable::GetString("ERR_DESCR", "NO_SUCH_KEY", nullptr).GetText(),
                 "String not found in the language resource files");
}

TEST(MessageTable, ChangingACopyLeavesTheTableText)
{
    DynamicString text;
    // Assign copies the table's value, so ReplaceArgument replaces %1 in that copy only.
    text.Assign(*StringTable::GetString("ERR_DESCR", "CANT_FIND_FILE", nullptr).GetValue());
    text.ReplaceArgument("C:\\a.txt", 1);
    EXPECT_STREQ(text.GetText(), "Could not find file 'C:\\a.txt'.");
    EXPECT_STREQ(StringTable::GetString("ERR_DESCR", "CANT_FIND_FILE", nullptr).GetText(),
                 "Could not find file '%1'.");
}

TEST(MessageTable, LessNoCaseFoldsAsciiLetters)
{
    // Strings that are equal after folding are not less in either order.
    EXPECT_FALSE(StringTable::LessNoCase(DynamicString("abc"), DynamicString("ABC")));
    EXPECT_FALSE(StringTable::LessNoCase(DynamicString("ABC"), DynamicString("abc")));
    // A folded prefix sorts before the longer string.
    EXPECT_TRUE(StringTable::LessNoCase(DynamicString("ab"), DynamicString("ABC")));
    // Letters fold to lower case: '_' (0x5F) sorts before 'z', after 'Z'.
    EXPECT_TRUE(StringTable::LessNoCase(DynamicString("a_"), DynamicString("AZ")));
}
