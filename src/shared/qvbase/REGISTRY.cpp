#include "REGISTRY.h"

#include "AnsiCallLimits.h"
#include "DebugStream.h"
#include "ErrorCodes.h"
#include "QEException.h"
#include "RSTRING.h"

#include <atomic>
#include <cstring>

namespace {

constexpr const char* kUnit = "REGISTRY";
constexpr const char* kGetString = "QVRegistry::GetStringValueIfExists";
constexpr const char* kGetNumber = "QVRegistry::GetNumericValueIfExists";
constexpr const char* kOpenKey = "QVRegistry::OpenKeyIfExists";
// A changed environment may grow the text between the size query and the
// expansion; after this many tries the expansion counts as failed.
constexpr int kExpansionTries = 4;

std::atomic<EnvironmentExpander> expanderForTests{nullptr};

EnvironmentExpander Expander()
{
    EnvironmentExpander expander = expanderForTests.load();
    return expander ? expander : ExpandEnvironmentStringsA;
}

// A private copy of an "ERR_DESCR" text, ready for its placeholders.
DynamicString DescriptionText(const char* key)
{
    TableString text = StringTable::GetString("ERR_DESCR", key, nullptr);
    DynamicString copy;
    copy.Assign(*text.GetValue());
    return copy;
}

// "subkey\value", or "value" for an empty subkey.
DynamicString ItemText(const char* subkey, const char* valueName)
{
    DynamicString item(subkey);
    if (!item.IsEmpty())
        item.Append("\\");
    item.Append(valueName ? valueName : "");
    return item;
}

[[noreturn]] void ThrowWithSystemText(const char* key, const String& operand, const char* function,
                                      int32_t code, DWORD error, int line)
{
    DynamicString text = DescriptionText(key);
    text.ReplaceArgument(operand, 1);
    DynamicString systemText;
    GetWin32ErrorText(systemText, error);
    text.ReplaceArgument(systemText, 2);
    ThrowErrorWithText(text, function, code, int(error), kUnit, line, __TIME__);
}

[[noreturn]] void ThrowValueAccess(const char* function, const char* subkey,
                                   const char* valueName, DWORD error, int line)
{
    ThrowWithSystemText("ERROR_ACCESSING_REGISTRY_VALUE", ItemText(subkey, valueName), function,
                        QE_REGISTRY_ACCESS_ERROR, error, line);
}

[[noreturn]] void ThrowWrongType(const char* function, const char* subkey, const char* valueName,
                                 int line)
{
    DynamicString text = DescriptionText("ERROR_REGISTRY_VALUE_HAS_WRONG_TYPE");
    text.ReplaceArgument(ItemText(subkey, valueName), 1);
    ThrowErrorWithText(text, function, QE_REGISTRY_ACCESS_ERROR, 0, kUnit, line, __TIME__);
}

bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The characters of text that no expansion changes: those before its first
// '%' and after its last one (all of them without a '%').
size_t FixedChars(const DynamicString& text)
{
    const char* begin = text.GetText();
    const char* end = begin + text.GetLength();
    const char* first = std::strchr(begin, '%');
    if (!first)
        first = end;
    const char* last = std::strrchr(begin, '%');
    const char* after = last ? last + 1 : end;
    auto chars = [](const char* from, const char* to) {
        return to > from ? AnsiChars(from, size_t(to - from)) : size_t(0);
    };
    return chars(begin, first) + chars(after, end);
}

// value's text with its environment variables expanded. The system's call
// takes and gives at most kAnsiCallMaxChars characters: a longer value is
// refused before the call, and an answer that cannot describe the text in
// the buffer (a cut one, or a size below what no variable can shrink) is a
// failure, never a value.
DynamicString Expand(const DynamicString& value, const char* subkey, const char* valueName)
{
    if (!FitsAnsiCall(value.GetText(), size_t(value.GetLength())))
        ThrowValueAccess(kGetString, subkey, valueName, ERROR_INSUFFICIENT_BUFFER, __LINE__);
    EnvironmentExpander expand = Expander();
    DWORD size = expand(value.GetText(), nullptr, 0);
    if (size == 0)
        ThrowValueAccess(kGetString, subkey, valueName, GetLastError(), __LINE__);
    if (size < FixedChars(value) + 1)
        ThrowValueAccess(kGetString, subkey, valueName, ERROR_INSUFFICIENT_BUFFER, __LINE__);
    for (int attempt = 1;; ++attempt) {
        // A longer text would come back cut.
        if (size > DWORD(kAnsiCallMaxChars) + 1)
            ThrowValueAccess(kGetString, subkey, valueName, ERROR_INSUFFICIENT_BUFFER, __LINE__);
        // The size counts characters: a double-byte character takes more
        // bytes than that.
        const size_t room = AnsiBytesForChars(size) + 2;
        DynamicString expanded;
        expanded.SetBufferSize(int32_t(room + 8), false, true);
        char* buffer = expanded.GetWritableBuffer();
        DWORD written = expand(value.GetText(), buffer, DWORD(room));
        if (written == 0)
            ThrowValueAccess(kGetString, subkey, valueName, GetLastError(), __LINE__);
        if (IsWholeAnsiAnswer(buffer, room, written)) {
            expanded.InvalidateLength();
            return expanded;
        }
        // The text grew since the size was asked for: the buffer holds no
        // finished text. Ask again with the size announced now. Otherwise
        // the text was cut.
        if (written <= size || attempt == kExpansionTries)
            ThrowValueAccess(kGetString, subkey, valueName, ERROR_INSUFFICIENT_BUFFER, __LINE__);
        size = written;
    }
}

// A value name the system takes whole (null names the default value); from
// 65536 bytes on, it would read the value its first bytes name.
bool FitsValueName(const char* valueName)
{
    return !valueName || FitsAnsiCall(valueName);
}

// The value is not there, or no longer: its key may have been deleted by
// another program since it was opened.
bool IsGone(LONG result)
{
    return result == ERROR_FILE_NOT_FOUND || result == ERROR_KEY_DELETED;
}

}  // namespace

void RegistryKeyHolder::Reset(HKEY key) noexcept
{
    if (key_) {
        DWORD lastError = GetLastError();
        RegCloseKey(key_);
        SetLastError(lastError);
    }
    key_ = key;
}

RegistryKeyHolder QVRegistry::OpenKeyIfExists(HKEY root, const char* subkey, REGSAM access,
                                              bool throwIfMissing)
{
    if (!subkey)
        ThrowInvalidArgument("Subkey path cannot be NULL.", kOpenKey, kUnit, __LINE__, __TIME__);
    RegistryKeyHolder holder;
    HKEY key = nullptr;
    // A longer name is refused as the system refuses one: from 65536 bytes
    // on, the system would open the key its first bytes name.
    LONG result = FitsAnsiCall(subkey) ? RegOpenKeyExA(root, subkey, 0, access, &key)
                                       : ERROR_INVALID_PARAMETER;
    if (result == ERROR_SUCCESS) {
        holder.Reset(key);
        return holder;
    }
    if (result == ERROR_FILE_NOT_FOUND) {
        if (!throwIfMissing)
            return holder;
        DynamicString text = DescriptionText("CANT_FIND_REGISTRY_ITEM");
        text.ReplaceArgument(subkey, 1);
        ThrowErrorWithText(text, kOpenKey, QE_REGISTRY_ITEM_NOT_FOUND, 0, kUnit, __LINE__,
                           __TIME__);
    }
    ThrowWithSystemText("ERROR_ACCESSING_REGISTRY_KEY", BufferString(subkey), kOpenKey,
                        QE_REGISTRY_ACCESS_ERROR, DWORD(result), __LINE__);
}

bool QVRegistry::GetStringValueIfExists(HKEY root, const char* subkey, const char* valueName,
                                        String& out, REGSAM extraFlags)
{
    RegistryKeyHolder key = OpenKeyIfExists(root, subkey, KEY_READ | extraFlags, false);
    if (!key)
        return false;
    if (!FitsValueName(valueName))
        ThrowValueAccess(kGetString, subkey, valueName, ERROR_INVALID_PARAMETER, __LINE__);

    // false when the value is not there (or no longer); raises for the rest.
    auto isString = [&](LONG result, DWORD type, int line) {
        if (IsGone(result))
            return false;
        if (result != ERROR_SUCCESS)
            ThrowValueAccess(kGetString, subkey, valueName, DWORD(result), line);
        if (!IsStringType(type))
            ThrowWrongType(kGetString, subkey, valueName, line);
        return true;
    };
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size);
    if (!isString(result, type, __LINE__))
        return false;
    if (size >= DWORD(INT32_MAX))
        ThrowError(nullptr, kGetString, QE_OUT_OF_MEMORY, 0, kUnit, __LINE__, __TIME__);

    // One byte more than the data, so a value stored without its NUL still
    // ends with one.
    DynamicString value;
    value.SetBufferSize(int32_t(size + 1), false, true);
    char* data = value.GetWritableBuffer();
    DWORD read = size;
    result = RegQueryValueExA(key.Get(), valueName, nullptr, &type,
                              reinterpret_cast<BYTE*>(data), &read);
    // A value rewritten meanwhile may have gone or changed its type.
    if (!isString(result, type, __LINE__))
        return false;
    data[read] = '\0';
    value.InvalidateLength();

    if (type == REG_EXPAND_SZ)
        value = Expand(value, subkey, valueName);
    out.Assign(value);
    return true;
}

bool QVRegistry::GetNumericValueIfExists(HKEY root, const char* subkey, const char* valueName,
                                         uint32_t& out, REGSAM extraFlags)
{
    RegistryKeyHolder key = OpenKeyIfExists(root, subkey, KEY_READ | extraFlags, false);
    if (!key)
        return false;
    if (!FitsValueName(valueName))
        ThrowValueAccess(kGetNumber, subkey, valueName, ERROR_INVALID_PARAMETER, __LINE__);
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof number;
    LONG result = RegQueryValueExA(key.Get(), valueName, nullptr, &type,
                                   reinterpret_cast<BYTE*>(&number), &size);
    if (result == ERROR_SUCCESS) {
        if (type != REG_DWORD || size != sizeof number)
            ThrowWrongType(kGetNumber, subkey, valueName, __LINE__);
        out = number;
        return true;
    }
    if (IsGone(result))
        return false;
    ThrowValueAccess(kGetNumber, subkey, valueName, DWORD(result), __LINE__);
}

DynamicString GetRegistryStringWithDefault(const char* subkey, const char* valueName,
                                           const String& defaultValue, REGSAM extraFlags)
{
    DynamicString value;
    if (!QVRegistry::GetStringValueIfExists(HKEY_LOCAL_MACHINE, subkey, valueName, value,
                                            extraFlags))
        value.Assign(defaultValue);
    return value;
}

bool ReadDiagnosticLevel()
{
    uint32_t level = 0;
    if (!QVRegistry::GetNumericValueIfExists(HKEY_LOCAL_MACHINE, kDiagnosticKey,
                                             kDiagnosticValue, level, 0))
        return false;
    DiagnosticLevel.store(int32_t(level));
    return true;
}

EnvironmentExpander SetEnvironmentExpanderForTests(EnvironmentExpander expander)
{
    return expanderForTests.exchange(expander);
}
