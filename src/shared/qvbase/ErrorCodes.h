// The framework error codes: negative numbers from -17000 to -18700, each
// named by a row {code, name, equivalent HRESULT}; the name keys the code's
// text in section "QE_ERRORS" of the message table.
//
//   GetErrorCodeText(-17000).GetText()   // "Out of memory."
//   GetErrorCodeText(-1).GetText()       // "User-defined error code."
//
// Only the rows the string library raises stand so far. Still to be added,
// without changing these signatures: the other rows and the mappings of
// system and toolbox errors with their texts.
#pragma once

#include "RSTRING.h"

#include <cstdint>

constexpr int32_t QE_OUT_OF_MEMORY = -17000;
constexpr int32_t QE_UNEXPECTED_SYSTEM_ERROR = -17501;

struct ErrorCodeEntry {
    int32_t code;
    const char* name;
    uint32_t hresult;
};

// The row of code, or null.
const ErrorCodeEntry* FindErrorCodeEntry(int32_t code);
// The text of code; an unnamed code gives the text of "USER_DEFINED_ERR_CODE".
TableString GetErrorCodeText(int32_t code);
