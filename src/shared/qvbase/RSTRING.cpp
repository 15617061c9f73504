/*
 * Loads the built-in rows into the case-ignoring two-level map on the first look-up and answers
 * every later look-up from it. GetTable runs that load at most once: the first caller builds the
 * table under a recursive lock, and an atomic flag, set when the load returns or raises, lets
 * later callers skip the lock. BuildMap copies each row into the map, Find does the
 * section-then-key search, and GetString adds the default and fallback texts. The state shared by
 * these is loadAttempted, loadSettled and the holder's table pointer.
 */
#include "RSTRING.h"

#include "critsect.h"

#include <atomic>

namespace {

// Only rows that this system looks up stand in the table. Keys are unique
// within a section, ignoring case.
constexpr StringTableEntry kRows[] = {
    {"ERRORS", "STRING_NOT_IN_TABLE", "String not found in the language resource files"},

    {"QE_ERRORS", "QE_OUT_OF_MEMORY", "Out of memory."},
    {"QE_ERRORS", "QE_PROGRAM_ERROR", "Program Error."},
    {"QE_ERRORS", "QE_REGISTRY_ACCESS_ERROR", "Could not access system registry."},
    {"QE_ERRORS", "QE_REGISTRY_ITEM_NOT_FOUND", "An item could not be found in system registry."},
    {"QE_ERRORS", "QE_DLL_NOT_LOADABLE", "Could not load DLL or library."},
    {"QE_ERRORS", "QE_FUNC_NOT_IN_LIB", "Could not find function in library."},
    {"QE_ERRORS", "QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE", "Unable to allocate system resource."},
    {"QE_ERRORS", "QE_UINT32_OVERFLOW", "An unsigned 32-bit value has overflowed."},
    {"QE_ERRORS", "QE_BAD_FILE_FORMAT", "Incorrect file format."},
    {"QE_ERRORS", "QE_IO_ERROR", "General I/O Error."},
    {"QE_ERRORS", "QE_UNABLE_TO_OPEN_FILE", "Unable to open file."},
    {"QE_ERRORS", "QE_BAD_NET_PATH", "Bad network path, or network not responding."},
    {"QE_ERRORS", "QE_DRIVE_NOT_READY", "Drive Not Ready Error."},
    {"QE_ERRORS", "QE_INVALID_PATHNAME", "Pathname is invalid."},
    {"QE_ERRORS", "QE_ACCESS_DENIED", "Access Denied."},
    {"QE_ERRORS", "QE_FILE_ALREADY_EXISTS", "File already exists."},
    {"QE_ERRORS", "QE_DISK_FULL", "Disk Full."},
    {"QE_ERRORS", "QE_FILE_NOT_FOUND", "File or directory not found."},
    {"QE_ERRORS", "QE_SHARING_VIOLATION", "Sharing violation."},
    {"QE_ERRORS", "QE_WRITE_PROTECTED", "Disk is write protected."},
    {"QE_ERRORS", "QE_INVALID_DRIVE", "Drive letter is invalid."},
    {"QE_ERRORS", "QE_PATH_NOT_FOUND", "Path not found."},
    {"QE_ERRORS", "QE_UNABLE_TO_OPEN_DIR", "Unable to open directory."},
    {"QE_ERRORS", "QE_INVALID_OR_OUT_OF_RANGE", "Value invalid or out of range."},
    {"QE_ERRORS", "QE_TOO_MANY_ITEMS", "Too many items."},
    {"QE_ERRORS", "QE_UNRECOGNIZED_VALUE", "Unrecognized value."},
    {"QE_ERRORS", "QE_DUPLICATE_ITEM_OR_VALUE", "Duplicate item or value."},
    {"QE_ERRORS", "QE_UNEXPECTED_TYPE", "Specified value does not have the expected type."},
    {"QE_ERRORS", "QE_TYPE_MISMATCH_ERROR",
     "Variable or property types do not match or are not compatible."},
    {"QE_ERRORS", "QE_INVALID_POINTER", "Invalid Pointer."},
    {"QE_ERRORS", "QE_OPERATION_IN_PROGRESS", "Error, operation in progress."},
    {"QE_ERRORS", "QE_OPERATION_FAILED", "Operation Failed."},
    {"QE_ERRORS", "QE_UNEXPECTED_SYSTEM_ERROR", "Unexpected Operating System Error."},
    {"QE_ERRORS", "QE_OPERATION_CANCELED", "Operation Canceled."},
    {"QE_ERRORS", "QE_DDE_FAIL", "The DDE transaction failed."},
    {"QE_ERRORS", "QE_NO_FILE_ASSOC",
     "No application is associated with the given filename extension."},
    {"QE_ERRORS", "USER_DEFINED_ERR_CODE", "User-defined error code."},

    {"ERR_DESCR", "SPRINTF_FORMATTING_ERROR", "Error occurred formatting the string."},
    {"ERR_DESCR", "CANT_FIND_FILE", "Could not find file '%1'."},
    {"ERR_DESCR", "COPY_FILE_FAILED", "Could not copy '%1' to '%2'."},
    {"ERR_DESCR", "MOVE_FILE_FAILED", "Could not move '%1' to '%2'."},
    {"ERR_DESCR", "DELETE_FILE_FAILED", "Could not delete file '%1'."},
    {"ERR_DESCR", "REMOVE_DIR_FAILED", "Could not remove directory '%1'."},
    {"ERR_DESCR", "REMOVE_DIR_FAILED_NON_EMPTY",
     "Could not remove directory '%1' because it is not empty."},
    {"ERR_DESCR", "FILE_ALREADY_EXISTS_WITH_PATHNAME",
     "A file with the pathname '%1' already exists."},
    {"ERR_DESCR", "QE_UNABLE_TO_OPEN_DIR_DESC", "Unable to open directory '%1'."},
    {"ERR_DESCR", "CANT_FIND_REGISTRY_ITEM",
     "Item '%1' could not be found in the system registry."},
    {"ERR_DESCR", "ERROR_ACCESSING_REGISTRY_KEY", "Failed to access registry key %1:  %2"},
    {"ERR_DESCR", "ERROR_REGISTRY_VALUE_HAS_WRONG_TYPE",
     "Registry value %1 does not have the expected type."},
    {"ERR_DESCR", "ERROR_ACCESSING_REGISTRY_VALUE", "Failed to access registry value %1:  %2"},
    {"ERR_DESCR", "QE_CANT_READ_FILE_ELAB", "Error reading from file '%1'."},
    {"ERR_DESCR", "QE_UNABLE_TO_OPEN_FILE_DESC", "Unable to open file '%1'."},
    {"ERR_DESCR", "QE_CANT_WRITE_FILE_ELAB", "Error writing to file '%1'."},
    {"ERR_DESCR", "COMPRESS_OP_FAILED",
     "Unable to perform compression or decompression operation (code: %1)."},
    {"ERR_DESCR", "SYSTEM_ERR_31", "Cannot load DLL or system device not functioning"},
    {"ERR_DESCR", "PATH_IS_EMPTY", "Path is empty."},
    {"ERR_DESCR", "PATH_SEP_MUST_FOLLOW_DRIVE_SPEC",
     "Path separator (\\) must follow drive specification."},
    {"ERR_DESCR", "PATH_BEGINS_WITH_SEPARATOR",
     "Path begins with separator (\\).\n"
     "Paths must begin with drive specification (C:) or network name (\\\\machine\\C)."},
    {"ERR_DESCR", "UNC_PATH_MISSING_NETWORK_NAME", "Path missing network name."},
    {"ERR_DESCR", "UNC_PATH_MISSING_DIRECTORY",
     "Path missing directory name after the network name."},
    {"ERR_DESCR", "UNC_PATH_INVALID_NETWORK_NAME", "Path contains invalid network name."},
    {"ERR_DESCR", "UNC_PATH_INVALID_SHAREDIR", "Path contains invalid directory name."},
    {"ERR_DESCR", "PATH_HAS_EMPTY_COMPONENT",
     "Path contains two adjacent path separators (\\\\)."},
    {"ERR_DESCR", "PATH_HAS_INVALID_CHARS",
     "One or more path components contain invalid characters: (< > | : / \\ \" * ?)."},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_MISSING_EXPECTED_STRING",
     "Missing expected string '%1' on line %2 character %3"},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_MISSING_XML_ELEMENT",
     "Missing XML element '%1' on line %2 character %3"},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_MISSING_XML_ELEMENT_END",
     "Missing XML element end '%1' on line %2 character %3"},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_MISSING_XML_ATTRIBUTE",
     "Missing XML attribute '%1' on line %2 character %3"},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_UNEXPECTED_ATTRIBUTE",
     "Unexpected XML attribute '%1' on line %2 character %3"},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_INT",
     "XML value on line %2 character %3 is the wrong type. Integer expected."},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_UINT",
     "XML value on line %2 character %3 is the wrong type. Unsigned Integer expected."},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_DOUBLE",
     "XML value on line %2 character %3 is the wrong type. Floating point number expected."},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_BOOL",
     "XML value on line %2 character %3 is the wrong type. Boolean value expected."},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_INT64",
     "XML value on line %2 character %3 is the wrong type. 64-bit Integer expected."},
    {"ERR_DESCR", "FILE_FORMAT_ERROR_WRONG_TYPE_UINT64",
     "XML value on line %2 character %3 is the wrong type. 64-bit Unsigned Integer expected."},

    {"KRX_TOOLERR", "CouldNotOpenFileForReading", "Could Not Open File For Reading"},
    {"KRX_TOOLERR", "ErrorReadingFile", "Error Reading From File"},
    {"KRX_TOOLERR", "CouldNotFindUnusedTempFileName", "Could Not Find Unused Temporary File Name"},
    {"KRX_TOOLERR", "CouldNotCreateTempFile", "Could Not Create Temporary File"},
    {"KRX_TOOLERR", "IncorrectFileFormat", "Incorrect File Format"},
    {"KRX_TOOLERR", "UnexpectedEndOfFile", "Unexpected End Of File"},
    {"KRX_TOOLERR", "InvalidIntNumber", "Invalid Integer Number"},
    {"KRX_TOOLERR", "InvalidUIntNumber", "Invalid Unsigned Integer Number"},
    {"KRX_TOOLERR", "InvalidDoubleNumber", "Invalid Floating Point Number"},
    {"KRX_TOOLERR", "InvalidBooleanValue", "Invalid Boolean Value"},
    {"KRX_TOOLERR", "MissingSection", "Missing Section"},
    {"KRX_TOOLERR", "MissingItem", "Missing Item"},
    {"KRX_TOOLERR", "UnRecognizedValue", "Unrecognized Value"},
    {"KRX_TOOLERR", "LineTooLong",
     "A line in the file was longer than the supported maximum of %1 bytes."},
    {"KRX_TOOLERR", "OperationInProgress",
     "Could not perform the requested action because of another operation that is currently in "
     "progress"},
    {"KRX_TOOLERR", "TooManyItems", "Too many items"},
    {"KRX_TOOLERR", "DuplicateItemOrValue", "Duplicate item or value"},
    {"KRX_TOOLERR", "PanelNotAChildOfCorrectPanel", "Panel is not a child panel of the correct panel"},
    {"KRX_TOOLERR", "OutOfMemory", "Out of memory"},
    {"KRX_TOOLERR", "IOError", "I/O Error"},
    {"KRX_TOOLERR", "AccessDenied", "Access Denied"},
    {"KRX_TOOLERR", "InvalidPath", "Invalid Path"},
    {"KRX_TOOLERR", "DiskFull", "Disk Full"},
    {"KRX_TOOLERR", "NoDescriptionAvailable", "No description available. "},

    {nullptr, nullptr, nullptr},
};

// The last answer of GetString, used when no table exists or a partly loaded table lacks the
// STRING_NOT_IN_TABLE row.
constexpr char kFallbackText[] = "String Not Found In Table";

// Whether loading was attempted, and whether the attempt is over.
bool loadAttempted = false;
// loadAttempted is read and written only under LoadGuard. loadSettled becomes true once the first
// load has returned or raised. Its release store pairs with the acquire load in GetTable, so a
// thread that sees true also sees the final holder.table.
std::atomic<bool> loadSettled{false};

// Guards the first load. Recursive: a failure raised while the table is being
// built looks its own text up on the same thread. A static section, never
// deleted, built on first use.
OSCriticalSection& LoadGuard()
{
    // A function-local static, so it is built on the first call, and C++ makes that construction
    // happen once even when threads race.
    static OSCriticalSection guard(OSCriticalSection::StaticObject{});
    return guard;
}

}  // namespace

bool StringTable::LessNoCase(const DynamicString& a, const DynamicString& b)
{
    // Compare with true ignores case, as NoCaseOrder's overloads do; a negative result means a
    // sorts before b.
    return a.Compare(b, true) < 0;
}

LoadedStringTable* StringTable::GetTable()
{
    LoadedStringTableHolder& holder = GetLoadedStringTableHolder();
    // Once the load is settled the table pointer never changes again, so reading it without the
    // lock is enough.
    if (loadSettled.load(std::memory_order_acquire))
        return holder.table;
    // Threads that arrive while the first load is running wait here until it ends, then return at
    // the check below.
    OSLockGuard guard(LoadGuard().Section());
    // Another thread finished the load meanwhile, or this thread is the one
    // building it: the rows loaded so far answer.
    if (holder.table)
        return holder.table;
    // A table is still null but the load was tried: the first load raised in the allocation below
    // before a table existed. This also answers a look-up made on the loading thread during that
    // failed allocation, so GetString falls back to its fixed text.
    if (loadAttempted)
        return nullptr;
    loadAttempted = true;
    // The destructor runs whether BuildMap returns or raises, so a failed load is settled too and
    // never tried again.
    struct Settle {
        ~Settle() { loadSettled.store(true, std::memory_order_release); }
    } settle;
    // The table is published before it is filled, so a look-up on this same thread during BuildMap
    // reaches the check above and searches the rows loaded so far. If BuildMap raises, those rows
    // stay in the table.
    holder.table = new LoadedStringTable;
    BuildMap(*holder.table);
    return holder.table;
}

void StringTable::BuildMap(LoadedStringTable& table)
{
    NoCaseOrder less;
    // The row with a null section ends the table.
    for (const StringTableEntry* row = kRows; row->section; ++row) {
        // lower_bound gives the first section not before this one; the second test tells whether
        // it is an equal one. Example: for the second "QE_ERRORS" row, it finds the "QE_ERRORS"
        // section, and since less("QE_ERRORS", "QE_ERRORS") is false, that section is reused. For
        // the very first row the map is empty, so end() is returned and a new section is added.
        auto section = table.lower_bound(row->section);
        if (section == table.end() || less(row->section, section->first))
            section = table.emplace_hint(section, DynamicString(row->section),
                                         LoadedStringSection());
        // Every copy is made before the map changes, so a failed copy leaves
        // the rows loaded so far intact and searchable.
        DynamicString text(row->text);
        LoadedStringSection& keys = section->second;
        // NoCaseOrder is transparent, so the search takes the const char* key without building a
        // DynamicString.
        auto key = keys.lower_bound(row->key);
        // A key already present (equal ignoring case) has its text replaced, so the later row
        // wins.
        if (key != keys.end() && !less(row->key, key->first))
            key->second = text;
        else
            keys.emplace_hint(key, DynamicString(row->key), text);
    }
}

DynamicString* StringTable::Find(const char* section, const char* key)
{
    LoadedStringTable* table = GetTable();
    if (!table)
        return nullptr;
    // The search ignores case, so "err_descr" finds the "ERR_DESCR" section.
    auto inSection = table->find(section);
    if (inSection == table->end())
        return nullptr;
    auto text = inSection->second.find(key);
    if (text == inSection->second.end())
        return nullptr;
    // std::map nodes do not move when later entries are added, so this pointer stays valid for as
    // long as the table exists.
    return &text->second;
}

TableString StringTable::GetString(const char* section, const char* key, const char* defaultText)
{
    // Built on the first call and kept until exit; results point at it without owning it.
    static DynamicString fallback(kFallbackText, false);
    // The result points at the table's own text and does not own it, so the text is never deleted
    // by the result.
    if (DynamicString* text = Find(section, key))
        return TableString(text, false);
    // The copy belongs to the result, whose destructor deletes it; an allocation failure here
    // raises to the caller.
    if (defaultText)
        return TableString(new DynamicString(defaultText), true);
    // With no table there is no row to search. A table whose load failed early may lack this row,
    // and then the fixed text below answers.
    if (GetTable()) {
        if (DynamicString* text = Find("ERRORS", "STRING_NOT_IN_TABLE"))
            return TableString(text, false);
    }
    return TableString(&fallback, false);
}
