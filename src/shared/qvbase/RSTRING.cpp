#include "RSTRING.h"

namespace {

constexpr StringTableEntry kRows[] = {
    {"ERRORS", "STRING_NOT_IN_TABLE", "String not found in the language resource files"},
    {"QE_ERRORS", "QE_OUT_OF_MEMORY", "Out of memory."},
    {"QE_ERRORS", "QE_UNEXPECTED_SYSTEM_ERROR", "Unexpected Operating System Error."},
    {"QE_ERRORS", "USER_DEFINED_ERR_CODE", "User-defined error code."},
    {"ERR_DESCR", "SPRINTF_FORMATTING_ERROR", "Error occurred formatting the string."},
    {nullptr, nullptr, nullptr},
};

const char* Find(const char* section, const char* key)
{
    for (const StringTableEntry* row = kRows; row->section; ++row) {
        if (BufferString(row->section).Compare(section, true) == 0 &&
            BufferString(row->key).Compare(key, true) == 0)
            return row->text;
    }
    return nullptr;
}

}  // namespace

TableString StringTable::GetString(const char* section, const char* key, const char* defaultText)
{
    const char* text = Find(section, key);
    if (!text)
        text = defaultText;
    if (!text)
        text = Find("ERRORS", "STRING_NOT_IN_TABLE");
    return TableString(new DynamicString(text), true);
}
