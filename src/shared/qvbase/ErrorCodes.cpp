#include "ErrorCodes.h"

namespace {

constexpr ErrorCodeEntry kErrorCodes[] = {
    {QE_OUT_OF_MEMORY, "QE_OUT_OF_MEMORY", 0x8007000E},
    {QE_UNEXPECTED_SYSTEM_ERROR, "QE_UNEXPECTED_SYSTEM_ERROR", 0x80004005},
    {0, nullptr, 0},
};

}  // namespace

const ErrorCodeEntry* FindErrorCodeEntry(int32_t code)
{
    for (const ErrorCodeEntry* row = kErrorCodes; row->name; ++row) {
        if (row->code == code)
            return row;
    }
    return nullptr;
}

TableString GetErrorCodeText(int32_t code)
{
    const ErrorCodeEntry* row = FindErrorCodeEntry(code);
    return StringTable::GetString("QE_ERRORS", row ? row->name : "USER_DEFINED_ERR_CODE",
                                  "Internal Error, error code string not in table");
}
