// The message table: the built-in rows {section, key, text} from which every
// foundation text is taken. The rows are loaded once, on the first look-up,
// into a two-level map (section, then key) whose keys compare ignoring case;
// later look-ups are two map searches and return the table's own text.
// A look-up never fails: a missing key gives a copy of the caller's default,
// else the table's "STRING_NOT_IN_TABLE" text, else (no table at all)
// "String Not Found In Table".
//
//   TableString text = StringTable::GetString("err_descr", "path_is_empty", nullptr);
//   text.GetText();                          // "Path is empty."
//   DynamicString mine(*text.GetValue());    // shares; the first change copies
//   mine.ReplaceArgument("x", 1);
//
// Texts hold the numbered placeholders "%1" to "%5" (String::ReplaceArgument).
// Failure contract: a look-up raises only when loading the table or copying
// the default cannot allocate; a load that failed is never tried again (the
// rows loaded before the failure stay in use). A failure raised while the
// table is being built may look its own text up: on the loading thread the
// look-up answers from the rows loaded so far.
#pragma once

#include "qestring.h"

#include <map>

struct StringTableEntry {
    const char* section;
    const char* key;
    const char* text;
};

// The result of a look-up. Callers copy the text into a string of their own
// before changing it (never change *GetValue()), and let the result end.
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
    // True when the text was made for this result (a copy of the default).
    bool IsOwned() const { return owned_; }

private:
    DynamicString* text_;
    bool owned_;
};

namespace StringTable {

// a < b, comparing ignoring case (ASCII letters folded).
bool LessNoCase(const DynamicString& a, const DynamicString& b);

// The maps' order; also searches by const char* without making a string.
struct NoCaseOrder {
    using is_transparent = void;
    bool operator()(const DynamicString& a, const DynamicString& b) const
    {
        return LessNoCase(a, b);
    }
    bool operator()(const DynamicString& a, const char* b) const { return a.Compare(b, true) < 0; }
    bool operator()(const char* a, const DynamicString& b) const { return b.Compare(a, true) > 0; }
};

}  // namespace StringTable

using LoadedStringSection = std::map<DynamicString, DynamicString, StringTable::NoCaseOrder>;
using LoadedStringTable = std::map<DynamicString, LoadedStringSection, StringTable::NoCaseOrder>;

// The holder of the loaded table (ProcessObjects.h): constant, null until the
// first look-up builds the table; at exit it destroys the table when there is
// one, and stays as it is.
struct LoadedStringTableHolder {
    constexpr LoadedStringTableHolder() = default;
    ~LoadedStringTableHolder() { delete table; }
    LoadedStringTableHolder(const LoadedStringTableHolder&) = delete;
    LoadedStringTableHolder& operator=(const LoadedStringTableHolder&) = delete;

    LoadedStringTable* table = nullptr;
};

LoadedStringTableHolder& GetLoadedStringTableHolder();

namespace StringTable {

// The text for (section, key); defaultText may be null.
TableString GetString(const char* section, const char* key, const char* defaultText);
// The loaded table, loading it on the first call; null when the first load
// failed before a table existed.
LoadedStringTable* GetTable();
// Adds every built-in row to table.
void BuildMap(LoadedStringTable& table);
// The loaded text of (section, key), or null.
DynamicString* Find(const char* section, const char* key);

}  // namespace StringTable
