// Read-only registry access (QVRegistry): open a key, or read a string or a
// 32-bit number, only if it exists. Each call opens and closes its own key
// through a RegistryKeyHolder; nothing is kept between calls. Also the
// once-only reader of the process-wide DiagnosticLevel (DebugStream.h).
//
//   DynamicString folder;
//   if (QVRegistry::GetStringValueIfExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrovel\\Common\\Installer",
//                                          "OVDIR", folder, 0)) ...
//   GetRegistryStringWithDefault("Software\\Ostrovel\\Quorvalis\\16.0", "CfgLocation",
//                                GetEmptyBufferString(), 0);   // "" when absent
//
// The item of a value failure is "subkey\value" ("value" for an empty subkey).
// Failure contract: a missing key or value is never a failure of an IfExists
// operation (it returns false, the output untouched), nor is a key that another
// program deletes between the open and the read; the output changes only
// on success. Raised (QEException, file "REGISTRY"):
//   null subkey                         -17001 "Subkey path cannot be NULL."
//   key missing with throwIfMissing     -17003 "Item '<subkey>' could not be found in the system registry."
//   key cannot be opened otherwise      -17002 "Failed to access registry key <subkey>:  <system text>", API error
//   value cannot be read                -17002 "Failed to access registry value <item>:  <system text>", API error
//   value of an unexpected type or size -17002 "Registry value <item> does not have the expected type."
// A subkey or value name past the system's limit (32767 characters or more)
// raises the key- or value-access failure with ERROR_INVALID_PARAMETER, as
// the system answers for such a name.
// An environment expansion of a REG_EXPAND_SZ value that fails raises the
// value-access failure with the system error; a value the system's expansion
// cannot take (32767 characters or more) or whose expansion it would give
// cut (32767 characters or more) raises it with ERROR_INSUFFICIENT_BUFFER.
#pragma once

#include "qestring.h"

#include <cstddef>
#include <cstdint>

// The single owner of an open registry key; moves, never copies.
class RegistryKeyHolder {
public:
    RegistryKeyHolder() = default;
    RegistryKeyHolder(std::nullptr_t) {}
    RegistryKeyHolder(RegistryKeyHolder&& other) noexcept : key_(other.Release()) {}
    RegistryKeyHolder& operator=(RegistryKeyHolder&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    RegistryKeyHolder(const RegistryKeyHolder&) = delete;
    RegistryKeyHolder& operator=(const RegistryKeyHolder&) = delete;
    ~RegistryKeyHolder() { Reset(nullptr); }

    HKEY Get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    // Hands the key back without closing it; the holder is left empty.
    HKEY Release()
    {
        HKEY key = key_;
        key_ = nullptr;
        return key;
    }
    // Closes the key held (keeping GetLastError), then takes key.
    void Reset(HKEY key) noexcept;

private:
    HKEY key_ = nullptr;
};

namespace QVRegistry {

// Opens subkey below root. An empty subkey opens a new handle to root. A key
// that does not exist gives an empty holder, or raises -17003 with
// throwIfMissing.
RegistryKeyHolder OpenKeyIfExists(HKEY root, const char* subkey, REGSAM access,
                                  bool throwIfMissing);
// A REG_SZ or REG_EXPAND_SZ value (the latter expanded) under KEY_READ |
// extraFlags (0, KEY_WOW64_32KEY or KEY_WOW64_64KEY). An empty value name
// reads the key's default value; a value stored without its terminating NUL
// is read whole.
bool GetStringValueIfExists(HKEY root, const char* subkey, const char* valueName, String& out,
                            REGSAM extraFlags);
// A REG_DWORD value of exactly four bytes. A longer value of any type raises
// the value-access failure (ERROR_MORE_DATA), a shorter one or another type
// of at most four bytes the wrong-type failure.
bool GetNumericValueIfExists(HKEY root, const char* subkey, const char* valueName,
                             uint32_t& out, REGSAM extraFlags);

}  // namespace QVRegistry

// The string value under HKEY_LOCAL_MACHINE, or a copy of defaultValue when
// the key or the value does not exist. Raised failures pass through.
DynamicString GetRegistryStringWithDefault(const char* subkey, const char* valueName,
                                           const String& defaultValue, REGSAM extraFlags);

// The diagnostic key: HKEY_LOCAL_MACHINE, in the view of the running program.
constexpr const char* kDiagnosticKey = "Software\\Ostrovel\\Quorvalis\\16.0";
constexpr const char* kDiagnosticValue = "DiagnosticLevel";

// Reads "DiagnosticLevel" as GetNumericValueIfExists does; when found stores
// it into DiagnosticLevel and returns true. Missing: false, the level kept.
bool ReadDiagnosticLevel();

// The expansion behind REG_EXPAND_SZ values (ExpandEnvironmentStringsA's
// shape). Tests install one that changes or fails; null restores the
// system's. Returns the one it replaces.
using EnvironmentExpander = DWORD(WINAPI*)(LPCSTR text, LPSTR buffer, DWORD size);
EnvironmentExpander SetEnvironmentExpanderForTests(EnvironmentExpander expander);
