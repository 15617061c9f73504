/*
 * Sets or removes one value below HKEY_LOCAL_MACHINE in the 32-bit view, and undoes that later.
 * Set creates each missing key level and notes the new ones, then saves the old value before
 * changing it. Restore runs from the destructor, and from a constructor that throws. It writes the
 * saved value back or removes the value, then deletes the created keys.
 */
#include "MachineValue.h"

#include <cstring>
#include <stdexcept>

namespace {

const REGSAM kView = KEY_WOW64_32KEY;

class OpenKey {
public:
    explicit OpenKey(HKEY key) : m_key(key) {}
    ~OpenKey() { RegCloseKey(m_key); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return m_key; }

private:
    HKEY m_key;
};

HKEY CreateKey(const std::string& subkey, DWORD* disposition)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | kView,
                        nullptr, &key, disposition)
        != ERROR_SUCCESS)
        throw std::runtime_error("cannot create HKLM\\" + subkey);
    return key;
}

}  // namespace

MachineValue::MachineValue(const std::string& subkey, const std::string& name, const char* value)
    : m_subkey(subkey), m_name(name)
{
    try {
        Set(value);
    } catch (...) {
        Restore();
        throw;
    }
}

MachineValue::~MachineValue()
{
    Restore();
}

void MachineValue::Set(const char* value)
{
    // Each missing level is made on its own, so that only those go afterwards.
    for (size_t at = 0; at != std::string::npos;) {
        // Each pass takes the text up to the next backslash after the previous one, so "A\\B\\C"
        // gives "A", then "A\\B", then the whole string once find returns npos, which also ends
        // the loop.
        at = m_subkey.find('\\', at + 1);
        std::string level = m_subkey.substr(0, at);
        DWORD disposition = 0;
        RegCloseKey(CreateKey(level, &disposition));
        // Inserting at the front keeps the list deepest first, because a key can only be deleted
        // after its subkeys.
        if (disposition == REG_CREATED_NEW_KEY)
            m_created.insert(m_created.begin(), level);
    }
    OpenKey key(CreateKey(m_subkey, nullptr));
    DWORD size = 0;
    // The first query only learns the type and size; the second reads the data into a buffer of
    // that size.
    if (RegQueryValueExA(key.Get(), m_name.c_str(), nullptr, &m_oldType, nullptr, &size) == ERROR_SUCCESS) {
        m_old.resize(size);
        m_had = RegQueryValueExA(key.Get(), m_name.c_str(), nullptr, &m_oldType, m_old.data(), &size)
            == ERROR_SUCCESS;
        m_old.resize(size);
    }
    // From here on, Restore rewrites the saved value, or removes the value when none was saved,
    // even if the change below fails.
    m_touched = true;
    LONG result = value ? RegSetValueExA(key.Get(), m_name.c_str(), 0, REG_SZ,
                                         reinterpret_cast<const BYTE*>(value),
                                         static_cast<DWORD>(std::strlen(value) + 1))
                        : RegDeleteValueA(key.Get(), m_name.c_str());
    // Removing a value that was never there counts as success.
    if (result != ERROR_SUCCESS && !(result == ERROR_FILE_NOT_FOUND && !value))
        throw std::runtime_error("cannot change " + m_name + " in HKLM\\" + m_subkey);
}

void MachineValue::Restore()
{
    HKEY key = nullptr;
    if (m_touched && RegOpenKeyExA(HKEY_LOCAL_MACHINE, m_subkey.c_str(), 0, KEY_SET_VALUE | kView, &key)
                         == ERROR_SUCCESS) {
        if (m_had)
            RegSetValueExA(key, m_name.c_str(), 0, m_oldType, m_old.data(), static_cast<DWORD>(m_old.size()));
        else
            RegDeleteValueA(key, m_name.c_str());
        RegCloseKey(key);
    }
    for (const std::string& level : m_created)
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, level.c_str(), kView, 0);
}
