// The framework error codes: negative numbers from -17000 to -18700, each
// named by a row {code, name, equivalent HRESULT}; the name keys the code's
// text in section "QE_ERRORS" of the message table. Also the mappings of
// Win32 errors and of the C toolbox's codes (-5001 to -5265) onto framework
// codes, and the texts of both.
//
//   GetErrorCodeText(-17208).GetText()   // "File or directory not found."
//   GetErrorCodeText(-1).GetText()       // "User-defined error code."
//   Win32ErrorToErrorCode(5)             // -17205, as for 0x80070005
//   ToolboxErrorToErrorCode(-5021)       // -17300; 0 => 0, unlisted => -17500
//   GetToolboxErrorText(-5028, out)      // "... maximum of 640 bytes."
//   GetWin32ErrorText(out, 0x1234567)    // "Win32 error: 0x1234567\n" (no system text)
//
// Failure contract: nothing here raises for an unknown code; only the growth
// of out can raise (-17000).
#pragma once

#include "RSTRING.h"

#include <cstdint>

constexpr int32_t QE_OUT_OF_MEMORY = -17000;
constexpr int32_t QE_PROGRAM_ERROR = -17001;
constexpr int32_t QE_REGISTRY_ACCESS_ERROR = -17002;
constexpr int32_t QE_REGISTRY_ITEM_NOT_FOUND = -17003;
constexpr int32_t QE_DLL_NOT_LOADABLE = -17004;
constexpr int32_t QE_FUNC_NOT_IN_LIB = -17005;
constexpr int32_t QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE = -17006;
constexpr int32_t QE_UINT32_OVERFLOW = -17011;
constexpr int32_t QE_BAD_FILE_FORMAT = -17100;
constexpr int32_t QE_IO_ERROR = -17200;
constexpr int32_t QE_UNABLE_TO_OPEN_FILE = -17201;
constexpr int32_t QE_BAD_NET_PATH = -17202;
constexpr int32_t QE_DRIVE_NOT_READY = -17203;
constexpr int32_t QE_INVALID_PATHNAME = -17204;
constexpr int32_t QE_ACCESS_DENIED = -17205;
constexpr int32_t QE_FILE_ALREADY_EXISTS = -17206;
constexpr int32_t QE_DISK_FULL = -17207;
constexpr int32_t QE_FILE_NOT_FOUND = -17208;
constexpr int32_t QE_SHARING_VIOLATION = -17209;
constexpr int32_t QE_WRITE_PROTECTED = -17210;
constexpr int32_t QE_INVALID_DRIVE = -17211;
constexpr int32_t QE_PATH_NOT_FOUND = -17212;
constexpr int32_t QE_UNABLE_TO_OPEN_DIR = -17215;
constexpr int32_t QE_INVALID_OR_OUT_OF_RANGE = -17300;
constexpr int32_t QE_TOO_MANY_ITEMS = -17303;
constexpr int32_t QE_UNRECOGNIZED_VALUE = -17304;
constexpr int32_t QE_DUPLICATE_ITEM_OR_VALUE = -17305;
constexpr int32_t QE_UNEXPECTED_TYPE = -17308;
constexpr int32_t QE_TYPE_MISMATCH_ERROR = -17321;
constexpr int32_t QE_INVALID_POINTER = -17346;
constexpr int32_t QE_OPERATION_IN_PROGRESS = -17401;
constexpr int32_t QE_OPERATION_FAILED = -17500;
constexpr int32_t QE_UNEXPECTED_SYSTEM_ERROR = -17501;
constexpr int32_t QE_OPERATION_CANCELED = -17604;
constexpr int32_t QE_DDE_FAIL = -18101;
constexpr int32_t QE_NO_FILE_ASSOC = -18151;

struct ErrorCodeEntry {
    int32_t code;
    const char* name;
    uint32_t hresult;
};

// The row of code, or null (also for 0: the end row is no match).
const ErrorCodeEntry* FindErrorCodeEntry(int32_t code);
// The text of code; an unnamed code gives the text of "USER_DEFINED_ERR_CODE".
TableString GetErrorCodeText(int32_t code);

// The framework code of a Win32 error or COM result; unlisted => -17200.
int32_t Win32ErrorToErrorCode(uint32_t error);
// The framework code of a toolbox code: 0 => 0; unlisted (positive ones
// included) => -17500.
int32_t ToolboxErrorToErrorCode(int32_t toolboxCode);
// out := the "KRX_TOOLERR" text of the code's absolute value ("No description
// available. " for an unknown one).
void GetToolboxErrorText(int32_t toolboxCode, String& out);
// out := the system's text of error, with its line end as the system gives
// it; 31 takes the table's own text without asking the system.
void GetWin32ErrorText(String& out, uint32_t error);
