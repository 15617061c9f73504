/*
 * Checks the error-code tables from four sides: each named framework code must have its row and
 * its text, and raw values of three other kinds must map onto framework codes or texts. Every test
 * walks a table of rows and names each row with SCOPED_TRACE, so a failing expectation shows which
 * input gave it. The rows after an "Unlisted" or "Unnamed" comment pin down what the look-ups do
 * with values that no table row holds.
 */
#include "ErrorCodes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

TEST(ErrorCodes, EveryRaisedCodeHasItsRowAndText)
{
    struct Row {
        int32_t code;
        const char* name;
        const char* text;
    };
    // For a named row, both the entry's name and its text are checked. For a row without a name,
    // the test checks only that no entry is found and what text GetErrorCodeText still returns.
    const Row rows[] = {
        {-17000, "QE_OUT_OF_MEMORY", "Out of memory."},
        {-17001, "QE_PROGRAM_ERROR", "Program Error."},
        {-17002, "QE_REGISTRY_ACCESS_ERROR", "Could not access system registry."},
        {-17003, "QE_REGISTRY_ITEM_NOT_FOUND", "An item could not be found in system registry."},
        {-17004, "QE_DLL_NOT_LOADABLE", "Could not load DLL or library."},
        {-17005, "QE_FUNC_NOT_IN_LIB", "Could not find function in library."},
        {-17006, "QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE", "Unable to allocate system resource."},
        {-17011, "QE_UINT32_OVERFLOW", "An unsigned 32-bit value has overflowed."},
        {-17100, "QE_BAD_FILE_FORMAT", "Incorrect file format."},
        {-17200, "QE_IO_ERROR", "General I/O Error."},
        {-17201, "QE_UNABLE_TO_OPEN_FILE", "Unable to open file."},
        {-17202, "QE_BAD_NET_PATH", "Bad network path, or network not responding."},
        {-17203, "QE_DRIVE_NOT_READY", "Drive Not Ready Error."},
        {-17204, "QE_INVALID_PATHNAME", "Pathname is invalid."},
        {-17205, "QE_ACCESS_DENIED", "Access Denied."},
        {-17206, "QE_FILE_ALREADY_EXISTS", "File already exists."},
        {-17207, "QE_DISK_FULL", "Disk Full."},
        {-17208, "QE_FILE_NOT_FOUND", "File or directory not found."},
        {-17209, "QE_SHARING_VIOLATION", "Sharing violation."},
        {-17210, "QE_WRITE_PROTECTED", "Disk is write protected."},
        {-17211, "QE_INVALID_DRIVE", "Drive letter is invalid."},
        {-17212, "QE_PATH_NOT_FOUND", "Path not found."},
        {-17215, "QE_UNABLE_TO_OPEN_DIR", "Unable to open directory."},
        {-17300, "QE_INVALID_OR_OUT_OF_RANGE", "Value invalid or out of range."},
        {-17303, "QE_TOO_MANY_ITEMS", "Too many items."},
        {-17304, "QE_UNRECOGNIZED_VALUE", "Unrecognized value."},
        {-17305, "QE_DUPLICATE_ITEM_OR_VALUE", "Duplicate item or value."},
        {-17308, "QE_UNEXPECTED_TYPE", "Specified value does not have the expected type."},
        {-17321, "QE_TYPE_MISMATCH_ERROR",
         "Variable or property types do not match or are not compatible."},
        {-17346, "QE_INVALID_POINTER", "Invalid Pointer."},
        {-17401, "QE_OPERATION_IN_PROGRESS", "Error, operation in progress."},
        {-17500, "QE_OPERATION_FAILED", "Operation Failed."},
        {-17501, "QE_UNEXPECTED_SYSTEM_ERROR", "Unexpected Operating System Error."},
        {-17604, "QE_OPERATION_CANCELED", "Operation Canceled."},
        {-18101, "QE_DDE_FAIL", "The DDE transaction failed."},
        {-18151, "QE_NO_FILE_ASSOC",
         "No application is associated with the given filename extension."},
        // Unnamed codes, and 0: the end row is no match.
        {-1, nullptr, "User-defined error code."},
        {-17999, nullptr, "User-defined error code."},
        {0, nullptr, "User-defined error code."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const ErrorCodeEntry* entry = FindErrorCodeEntry(row.code);
        // ASSERT rather than EXPECT, because a null entry would be dereferenced on the next line.
        if (row.name) {
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(entry->name, row.name);
        } else {
            EXPECT_EQ(entry, nullptr);
        }
        TableString text = GetErrorCodeText(row.code);
        EXPECT_STREQ(text.GetText(), row.text);
        EXPECT_FALSE(text.IsOwned());  // a "QE_ERRORS" row, not the default
    }
}

TEST(ErrorCodes, Win32ErrorsMapOntoFrameworkCodes)
{
    struct Row {
        uint32_t error;
        int32_t code;
    };
    // Several raw values can land on one code: 5, 65 and 0x80070005 all give -17205, the
    // QE_ACCESS_DENIED row of the first test. Any value that is not listed, 0 and 0xFFFFFFFF
    // included, gets -17200, the general I/O error.
    const Row rows[] = {
        {2, -17208},          {3, -17212},          {5, -17205},     {65, -17205},
        {0x80070005, -17205}, {8, -17000},          {14, -17000},    {0x8007000E, -17000},
        {15, -17211},         {19, -17210},         {21, -17203},    {32, -17209},
        {39, -17207},         {112, -17207},        {53, -17202},    {58, -17202},
        {240, -17202},        {80, -17206},         {183, -17206},   {110, -17201},
        {123, -17204},        {161, -17204},        {1155, -18151},  {1156, -18101},
        {1157, -17004},       {1223, -17604},       {0x80004003, -17346},
        {0x80020005, -17321},
        // Unlisted.
        {0, -17200},          {4, -17200},          {31, -17200},    {0x80070002, -17200},
        {0xFFFFFFFF, -17200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(Win32ErrorToErrorCode(row.error), row.code);
    }
}

TEST(ErrorCodes, ToolboxCodesMapOntoFrameworkCodes)
{
    struct Row {
        int32_t toolbox;
        int32_t code;
    };
    // Listed codes may share a target; -5005, -5006, -5025 and -5026 all give -17100. Only 0 maps
    // to 0, and unlisted negatives, positive values and INT_MIN all fall to -17500, the
    // operation-failed code.
    const Row rows[] = {
        {-5001, -17201}, {-5002, -17200}, {-5005, -17100}, {-5006, -17100}, {-5021, -17300},
        {-5022, -17300}, {-5023, -17300}, {-5024, -17300}, {-5025, -17100}, {-5026, -17100},
        {-5027, -17304}, {-5050, -17401}, {-5051, -17303}, {-5052, -17305}, {-5261, -17000},
        {-5262, -17200}, {-5263, -17205}, {-5264, -17204}, {-5265, -17207},
        // 0, unlisted and positive codes.
        {0, 0},          {-5003, -17500}, {-5028, -17500}, {5001, -17500}, {INT_MIN, -17500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.toolbox);
        EXPECT_EQ(ToolboxErrorToErrorCode(row.toolbox), row.code);
    }
}

TEST(ErrorCodes, ToolboxTextsGoByTheAbsoluteCode)
{
    struct Row {
        int32_t toolbox;
        const char* text;
    };
    // The text is chosen by the absolute value, so 5001 and -5001 read alike. 0, the unlisted
    // -5007 and INT_MIN all get the default text, which keeps its trailing space.
    const Row rows[] = {
        {5001, "Could Not Open File For Reading"},
        {-5001, "Could Not Open File For Reading"},
        {-5003, "Could Not Find Unused Temporary File Name"},
        {-5028, "A line in the file was longer than the supported maximum of 640 bytes."},
        {5028, "A line in the file was longer than the supported maximum of 640 bytes."},
        {-5050,
         "Could not perform the requested action because of another operation that is currently "
         "in progress"},
        {-5265, "Disk Full"},
        {0, "No description available. "},
        {-5007, "No description available. "},
        {INT_MIN, "No description available. "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.toolbox);
        // Filled with "old" first, so the check shows that the text replaces what the string held
        // rather than being appended to it.
        StaticString<256> out("old");
        GetToolboxErrorText(row.toolbox, out);
        EXPECT_STREQ(out.GetText(), row.text);
    }
}

TEST(ErrorCodes, Win32TextsComeFromTheSystemOrTheFormat)
{
    // One DynamicString is reused for all three calls, so each call must overwrite the previous
    // text.
    DynamicString text;
    GetWin32ErrorText(text, 31);
    EXPECT_STREQ(text.GetText(), "Cannot load DLL or system device not functioning");

    // A value the system has no text for is written as lower-case hex without leading zeros and
    // ends in a line feed.
    GetWin32ErrorText(text, 0x1234ABC);
    EXPECT_STREQ(text.GetText(), "Win32 error: 0x1234abc\n");

    // The system's own text as it comes, its insert "%1" and line end kept:
    // asked for without leaving the inserts alone, the system would look for
    // an argument list that is not there.
    char expected[1024];
    ASSERT_NE(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_BAD_EXE_FORMAT, 0x400, expected, sizeof expected, nullptr),
              0u);
    // Guards the comparison below: if the system's text had no insert, matching it would not show
    // that GetWin32ErrorText leaves inserts as they are.
    ASSERT_NE(std::strstr(expected, "%1"), nullptr) << expected;
    GetWin32ErrorText(text, ERROR_BAD_EXE_FORMAT);
    EXPECT_STREQ(text.GetText(), expected);
    EXPECT_EQ(text.GetLastChar(), '\n');
}
