#include "RegistryValue.h"

#include <cstring>

namespace {

const DWORD kValueBuffer = 260;

class KeyHolder {
public:
    ~KeyHolder()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    HKEY m_key = nullptr;
};

}  // namespace

LONG FindRegistryValue(const char* subkey, const char* valueName, CString& out)
{
    KeyHolder key;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &key.m_key);
    if (result != ERROR_SUCCESS)
        return result;
    // Read by name into a bounded buffer with room for a terminator the value
    // may lack; text of 260 bytes or more gives no value.
    char data[kValueBuffer + 1] = {};
    DWORD size = kValueBuffer;
    result = RegQueryValueExA(key.m_key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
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
