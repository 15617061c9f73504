#include "RegistryValue.h"

#include "QEException.h"
#include "REGISTRY.h"

#include <cstring>

namespace {
const DWORD kValueBuffer = 260;
}

LONG FindRegistryValue(const char* subkey, const char* valueName, CString& out)
{
    RegistryKeyHolder key;
    try {
        key = QVRegistry::OpenKeyIfExists(HKEY_LOCAL_MACHINE, subkey, KEY_READ, false);
    } catch (const QEException& failure) {
        return failure.GetAPIErrorCode() != 0 ? failure.GetAPIErrorCode() : ERROR_ACCESS_DENIED;
    }
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    LONG result;
    // Read by name into a bounded buffer with room for a terminator the value
    // may lack; text of 260 bytes or more gives no value.
    char data[kValueBuffer + 1] = {};
    DWORD size = kValueBuffer;
    result = RegQueryValueExA(key.Get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    if (result != ERROR_SUCCESS)
        return result;
    data[size < kValueBuffer ? size : kValueBuffer] = '\0';
    if (std::strlen(data) >= kValueBuffer)
        return ERROR_MORE_DATA;
    out = data;
    return ERROR_SUCCESS;
}

bool IsWow64()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}
