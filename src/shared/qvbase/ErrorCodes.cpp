/*
 * Maps error numbers onto the framework codes and their texts by linear scans of constant tables.
 * kErrorCodes names each framework code and ends with a row whose name is null. The Win32 and
 * toolbox tables pair foreign numbers with framework codes, and a fallback code applies when no
 * row matches. Texts come from the message table: a code's name keys section "QE_ERRORS", toolbox
 * codes key "KRX_TOOLERR" by their absolute value, and Win32 errors use the system's message text.
 */
#include "ErrorCodes.h"

#include "FormatString.h"

namespace {

// Only the codes this system raises are named; a look-up scans from the top.
constexpr ErrorCodeEntry kErrorCodes[] = {
    {QE_OUT_OF_MEMORY, "QE_OUT_OF_MEMORY", 0x8007000E},
    {QE_PROGRAM_ERROR, "QE_PROGRAM_ERROR", 0x80004005},
    {QE_REGISTRY_ACCESS_ERROR, "QE_REGISTRY_ACCESS_ERROR", 0x80040150},
    {QE_REGISTRY_ITEM_NOT_FOUND, "QE_REGISTRY_ITEM_NOT_FOUND", 0x80040152},
    {QE_DLL_NOT_LOADABLE, "QE_DLL_NOT_LOADABLE", 0x0000001F},
    {QE_FUNC_NOT_IN_LIB, "QE_FUNC_NOT_IN_LIB", 0x0000001F},
    {QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE, "QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE", 0x8007000E},
    {QE_UINT32_OVERFLOW, "QE_UINT32_OVERFLOW", 0x80004005},
    {QE_BAD_FILE_FORMAT, "QE_BAD_FILE_FORMAT", 0x80004005},
    {QE_IO_ERROR, "QE_IO_ERROR", 0x80028CA2},
    {QE_UNABLE_TO_OPEN_FILE, "QE_UNABLE_TO_OPEN_FILE", 0x0000006E},
    {QE_BAD_NET_PATH, "QE_BAD_NET_PATH", 0x00000035},
    {QE_DRIVE_NOT_READY, "QE_DRIVE_NOT_READY", 0x00000015},
    {QE_INVALID_PATHNAME, "QE_INVALID_PATHNAME", 0x000000A1},
    {QE_ACCESS_DENIED, "QE_ACCESS_DENIED", 0x80070005},
    {QE_FILE_ALREADY_EXISTS, "QE_FILE_ALREADY_EXISTS", 0x00000050},
    {QE_DISK_FULL, "QE_DISK_FULL", 0x00000070},
    {QE_FILE_NOT_FOUND, "QE_FILE_NOT_FOUND", 0x00000002},
    {QE_SHARING_VIOLATION, "QE_SHARING_VIOLATION", 0x00000020},
    {QE_WRITE_PROTECTED, "QE_WRITE_PROTECTED", 0x00000013},
    {QE_INVALID_DRIVE, "QE_INVALID_DRIVE", 0x0000000F},
    {QE_PATH_NOT_FOUND, "QE_PATH_NOT_FOUND", 0x00000003},
    {QE_UNABLE_TO_OPEN_DIR, "QE_UNABLE_TO_OPEN_DIR", 0x0000006E},
    {QE_INVALID_OR_OUT_OF_RANGE, "QE_INVALID_OR_OUT_OF_RANGE", 0x80070057},
    {QE_TOO_MANY_ITEMS, "QE_TOO_MANY_ITEMS", 0x80004005},
    {QE_UNRECOGNIZED_VALUE, "QE_UNRECOGNIZED_VALUE", 0x80070057},
    {QE_DUPLICATE_ITEM_OR_VALUE, "QE_DUPLICATE_ITEM_OR_VALUE", 0x80070057},
    {QE_UNEXPECTED_TYPE, "QE_UNEXPECTED_TYPE", 0x80020005},
    {QE_TYPE_MISMATCH_ERROR, "QE_TYPE_MISMATCH_ERROR", 0x80020005},
    {QE_INVALID_POINTER, "QE_INVALID_POINTER", 0x80004003},
    {QE_OPERATION_IN_PROGRESS, "QE_OPERATION_IN_PROGRESS", 0x8000000A},
    {QE_OPERATION_FAILED, "QE_OPERATION_FAILED", 0x80004005},
    {QE_UNEXPECTED_SYSTEM_ERROR, "QE_UNEXPECTED_SYSTEM_ERROR", 0x80004005},
    {QE_OPERATION_CANCELED, "QE_OPERATION_CANCELED", 0x80004004},
    {QE_DDE_FAIL, "QE_DDE_FAIL", 0x80004005},
    {QE_NO_FILE_ASSOC, "QE_NO_FILE_ASSOC", 0x80004005},
    {0, nullptr, 0},
};

// from is 64-bit, so one table holds both small Win32 numbers and values above INT32_MAX.
// 0x80070005 is 2147942405, exactly what a uint32 error of that value widens to.
struct CodePair {
    int64_t from;
    int32_t to;
};

// Several numbers share one code: 5, 65 and 0x80070005 all give -17205.
constexpr CodePair kWin32Codes[] = {
    {2, QE_FILE_NOT_FOUND},
    {3, QE_PATH_NOT_FOUND},
    {5, QE_ACCESS_DENIED},
    {65, QE_ACCESS_DENIED},
    {0x80070005, QE_ACCESS_DENIED},
    {8, QE_OUT_OF_MEMORY},
    {14, QE_OUT_OF_MEMORY},
    {0x8007000E, QE_OUT_OF_MEMORY},
    {15, QE_INVALID_DRIVE},
    {19, QE_WRITE_PROTECTED},
    {21, QE_DRIVE_NOT_READY},
    {32, QE_SHARING_VIOLATION},
    {39, QE_DISK_FULL},
    {112, QE_DISK_FULL},
    {53, QE_BAD_NET_PATH},
    {58, QE_BAD_NET_PATH},
    {240, QE_BAD_NET_PATH},
    {80, QE_FILE_ALREADY_EXISTS},
    {183, QE_FILE_ALREADY_EXISTS},
    {110, QE_UNABLE_TO_OPEN_FILE},
    {123, QE_INVALID_PATHNAME},
    {161, QE_INVALID_PATHNAME},
    {1155, QE_NO_FILE_ASSOC},
    {1156, QE_DDE_FAIL},
    {1157, QE_DLL_NOT_LOADABLE},
    {1223, QE_OPERATION_CANCELED},
    {0x80004003, QE_INVALID_POINTER},
    {0x80020005, QE_TYPE_MISMATCH_ERROR},
};

// Only negative codes are listed, so a positive 5021 falls through to the fallback.
constexpr CodePair kToolboxCodes[] = {
    {-5001, QE_UNABLE_TO_OPEN_FILE},
    {-5002, QE_IO_ERROR},
    {-5005, QE_BAD_FILE_FORMAT},
    {-5006, QE_BAD_FILE_FORMAT},
    {-5021, QE_INVALID_OR_OUT_OF_RANGE},
    {-5022, QE_INVALID_OR_OUT_OF_RANGE},
    {-5023, QE_INVALID_OR_OUT_OF_RANGE},
    {-5024, QE_INVALID_OR_OUT_OF_RANGE},
    {-5025, QE_BAD_FILE_FORMAT},
    {-5026, QE_BAD_FILE_FORMAT},
    {-5027, QE_UNRECOGNIZED_VALUE},
    {-5050, QE_OPERATION_IN_PROGRESS},
    {-5051, QE_TOO_MANY_ITEMS},
    {-5052, QE_DUPLICATE_ITEM_OR_VALUE},
    {-5261, QE_OUT_OF_MEMORY},
    {-5262, QE_IO_ERROR},
    {-5263, QE_ACCESS_DENIED},
    {-5264, QE_INVALID_PATHNAME},
    {-5265, QE_DISK_FULL},
};

struct ToolboxKey {
    int32_t absoluteCode;
    const char* key;
};

// Keyed by absolute value, so -5028 and 5028 share "LineTooLong". 5003, 5004, 5028 and 5060 have a
// text here but no row in kToolboxCodes, so their code becomes -17500.
constexpr ToolboxKey kToolboxKeys[] = {
    {5001, "CouldNotOpenFileForReading"},
    {5002, "ErrorReadingFile"},
    {5003, "CouldNotFindUnusedTempFileName"},
    {5004, "CouldNotCreateTempFile"},
    {5005, "IncorrectFileFormat"},
    {5006, "UnexpectedEndOfFile"},
    {5021, "InvalidIntNumber"},
    {5022, "InvalidUIntNumber"},
    {5023, "InvalidDoubleNumber"},
    {5024, "InvalidBooleanValue"},
    {5025, "MissingSection"},
    {5026, "MissingItem"},
    {5027, "UnRecognizedValue"},
    {5028, "LineTooLong"},
    {5050, "OperationInProgress"},
    {5051, "TooManyItems"},
    {5052, "DuplicateItemOrValue"},
    {5060, "PanelNotAChildOfCorrectPanel"},
    {5261, "OutOfMemory"},
    {5262, "IOError"},
    {5263, "AccessDenied"},
    {5264, "InvalidPath"},
    {5265, "DiskFull"},
};

// The only toolbox text that takes an argument; argument 1 receives the limit below.
constexpr int32_t kLineTooLong = 5028;
constexpr int kIniLineLimit = 640;  // the INI text parser's line limit

template <size_t N>
int32_t MapCode(const CodePair (&pairs)[N], int64_t from, int32_t otherwise)
{
    // The scan runs in table order, so the first matching row decides.
    for (const CodePair& pair : pairs) {
        if (pair.from == from)
            return pair.to;
    }
    return otherwise;
}

}  // namespace

const ErrorCodeEntry* FindErrorCodeEntry(int32_t code)
{
    // A null name ends the scan, so the end row's code 0 never matches.
    for (const ErrorCodeEntry* row = kErrorCodes; row->name; ++row) {
        if (row->code == code)
            return row;
    }
    return nullptr;
}

TableString GetErrorCodeText(int32_t code)
{
    const ErrorCodeEntry* row = FindErrorCodeEntry(code);
    // An unnamed code, such as -1 or 0, reads the text of "USER_DEFINED_ERR_CODE".
    return StringTable::GetString("QE_ERRORS", row ? row->name : "USER_DEFINED_ERR_CODE",
                                  "Internal Error, error code string not in table");
}

int32_t Win32ErrorToErrorCode(uint32_t error)
{
    // error widens to int64 without sign extension, so 0x80070005 meets its row. An unlisted
    // number, such as 9999, gives -17200.
    return MapCode(kWin32Codes, error, QE_IO_ERROR);
}

int32_t ToolboxErrorToErrorCode(int32_t toolboxCode)
{
    // 0 means no error and is passed through; without this check it would become -17500.
    if (toolboxCode == 0)
        return 0;
    return MapCode(kToolboxCodes, toolboxCode, QE_OPERATION_FAILED);
}

void GetToolboxErrorText(int32_t toolboxCode, String& out)
{
    // In 64 bits: the absolute value of the lowest int32 does not fit in one.
    int64_t absolute = toolboxCode < 0 ? -int64_t(toolboxCode) : toolboxCode;
    // Kept when no row matches. For example, -2147483648 becomes 2147483648, which is in no row.
    const char* key = "NoDescriptionAvailable";
    // There is no break: the keys are distinct, so at most one row matches.
    for (const ToolboxKey& row : kToolboxKeys) {
        if (row.absoluteCode == absolute)
            key = row.key;
    }
    {
        TableString text = StringTable::GetString("KRX_TOOLERR", key, nullptr);
        out.Assign(text.GetText());
    }
    // For -5028 the absolute value is 5028, so argument 1 of the text becomes 640.
    if (absolute == kLineTooLong)
        out.ReplaceArgument(kIniLineLimit, 1);
}

void GetWin32ErrorText(String& out, uint32_t error)
{
    // ERROR_GEN_FAILURE (31) is answered from the message table without asking the system.
    if (error == ERROR_GEN_FAILURE) {
        TableString text = StringTable::GetString("ERR_DESCR", "SYSTEM_ERR_31", nullptr);
        out.Assign(text.GetText());
        return;
    }
    char buffer[1024];
    // FORMAT_MESSAGE_IGNORE_INSERTS returns messages with %1-style inserts unexpanded, since no
    // arguments are passed. The call returns the character count, or 0 on failure.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0x400, buffer, sizeof buffer, nullptr) == 0)
        FormatString(buffer, sizeof buffer, "Win32 error: 0x%x\n", error);
    out.Assign(buffer);
}
