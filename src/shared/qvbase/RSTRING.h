// The message table: the built-in rows {section, key, text} from which every
// foundation text is taken. Sections and keys compare ignoring case; a look-up
// never fails: a missing key gives the caller's default, else the table's
// "not found" text.
//
//   TableString text = StringTable::GetString("ERR_DESCR", "SPRINTF_FORMATTING_ERROR", nullptr);
//   text.GetText();   // "Error occurred formatting the string."
//
// Only the rows the string library reads stand so far, found by a scan. Still
// to be added, without changing these signatures: every other row, the loaded
// table (maps built once on first use, texts shared rather than copied) with
// its fallbacks, and GetTable, BuildMap, Find and LessNoCase.
#pragma once

#include "qestring.h"

struct StringTableEntry {
    const char* section;
    const char* key;
    const char* text;
};

// The result of a look-up. Callers copy the text into a string of their own
// before changing it, and let the result end.
class TableString {
public:
    TableString(DynamicString* text, bool owned) : text_(text), owned_(owned) {}
    TableString(TableString&& other) noexcept : text_(other.text_), owned_(other.owned_)
    {
        other.owned_ = false;
    }
    TableString(const TableString&) = delete;
    TableString& operator=(const TableString&) = delete;
    ~TableString()
    {
        if (owned_)
            delete text_;
    }
    const char* GetText() const { return text_->GetText(); }
    DynamicString* GetValue() const { return text_; }
    bool IsOwned() const { return owned_; }

private:
    DynamicString* text_;
    bool owned_;
};

namespace StringTable {

// defaultText may be null.
TableString GetString(const char* section, const char* key, const char* defaultText);

}  // namespace StringTable
