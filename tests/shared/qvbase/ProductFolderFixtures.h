// Fixtures for the product-folder tests: registry values of
// HKEY_LOCAL_MACHINE set for one test, and the maker's folder below a shell
// folder removed afterwards when the test made it.
#pragma once

#include "DirectoryGetter.h"

#include <string>
#include <vector>

std::string ShellFolder(int csidl);
// <shell folder>\Ostrovel\Quorvalis <version>
std::string ProductFolder(int csidl, const std::string& version = kDefaultVersionName);

// Registry values of HKEY_LOCAL_MACHINE the test sets; their keys are
// removed afterwards, the last set first.
class RegistryEdits {
public:
    RegistryEdits() = default;
    ~RegistryEdits();
    RegistryEdits(const RegistryEdits&) = delete;
    RegistryEdits& operator=(const RegistryEdits&) = delete;
    void Set(const std::string& subkey, const char* name, const std::string& value);
    // The engine's registration: the default value of InprocServer32.
    void RegisterEngine(const std::string& module);

private:
    std::vector<std::string> m_keys;
};

// The folders below a shell folder that the getter makes for the product:
// removed afterwards when the test made them.
class ProductFolderGuard {
public:
    explicit ProductFolderGuard(int csidl);
    ~ProductFolderGuard();
    ProductFolderGuard(const ProductFolderGuard&) = delete;
    ProductFolderGuard& operator=(const ProductFolderGuard&) = delete;

private:
    std::string m_maker;
    bool m_existed;
};
