/*
 * Gives tests a shell folder's path and the product folder below it, and two cleanup guards:
 * RegistryEdits deletes every HKEY_LOCAL_MACHINE key it recorded, last first, and
 * ProductFolderGuard removes the maker's folder tree only when it did not exist at construction.
 */
#include "ProductFolderFixtures.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

const char kRegistration[] = "Software\\Classes\\CLSID\\{5D0A7C31-8E42-4F19-B6A3-27C9E1F04B85}";

}  // namespace

std::string ShellFolder(int csidl)
{
    char folder[MAX_PATH] = {};
    // The result code is ignored; folder starts zeroed, so a call that writes nothing yields an
    // empty string.
    SHGetFolderPathA(nullptr, csidl, nullptr, 0, folder);
    return folder;
}

std::string ProductFolder(int csidl, const std::string& version)
{
    return ShellFolder(csidl) + "\\Ostrovel\\Quorvalis " + version;
}

RegistryEdits::~RegistryEdits()
{
    for (auto it = m_keys.rbegin(); it != m_keys.rend(); ++it)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, it->c_str());
}

void RegistryEdits::Set(const std::string& subkey, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    // On failure the assertion returns from Set early, so the key is neither recorded nor closed.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    m_keys.push_back(subkey);
}

void RegistryEdits::RegisterEngine(const std::string& module)
{
    // Recorded before Set records its InprocServer32 child, so the reverse-order destructor
    // removes the child first; RegDeleteKeyA cannot delete a key that still has subkeys.
    m_keys.push_back(kRegistration);
    Set(std::string(kRegistration) + "\\InprocServer32", "", module);
}

ProductFolderGuard::ProductFolderGuard(int csidl)
    : m_maker(ShellFolder(csidl) + "\\Ostrovel"), m_existed(FileExists(m_maker))
{
}

ProductFolderGuard::~ProductFolderGuard()
{
    if (!m_existed)
        RemoveTree(m_maker);
}
