#include "ConfigSandbox.h"

#include "DecimalPointLocalizer.h"
#include "WinSys.h"

namespace {

const char kVersionKey[] = "Software\\Ostrovel\\Quorvalis\\16.0";
const char kCfgLocation[] = "CfgLocation";
const char* const kConfigFiles[] = {"Quendral.ini", "StartupCfg.ini"};

std::string g_folder;

bool ReadValue(HKEY root, const char* subkey, const char* name, std::string& out)
{
    char buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegGetValueA(root, subkey, name, RRF_RT_REG_SZ, &type, buffer, &size) != ERROR_SUCCESS)
        return false;
    out = buffer;
    return true;
}

void WriteValue(HKEY root, const char* subkey, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD(value.size() + 1));
    RegCloseKey(key);
}

void DeleteValue(HKEY root, const char* subkey, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

}  // namespace

void ConfigSandbox::SetUp()
{
    folder_ = std::make_unique<ScratchFolder>("cfg");
    g_folder = folder_->Path();
    hadPrevious_ = ReadValue(HKEY_LOCAL_MACHINE, kVersionKey, kCfgLocation, previous_);
    WriteValue(HKEY_LOCAL_MACHINE, kVersionKey, kCfgLocation, g_folder);
    if (buildLocalizer_)
        DecimalPointLocalizer::GetInstance();
}

void ConfigSandbox::TearDown()
{
    if (hadPrevious_)
        WriteValue(HKEY_LOCAL_MACHINE, kVersionKey, kCfgLocation, previous_);
    else
        DeleteValue(HKEY_LOCAL_MACHINE, kVersionKey, kCfgLocation);
    EXPECT_TRUE(folder_->Remove()) << g_folder;
    folder_.reset();
    g_folder.clear();
}

std::string ConfigSandbox::Folder()
{
    return g_folder;
}

void ConfigSandbox::WriteConfigFile(const std::string& name, const std::string& content)
{
    WriteFileText(g_folder + "\\" + name, content);
}

void ConfigSandbox::RemoveConfigFiles()
{
    for (const char* name : kConfigFiles)
        DeleteFileA((g_folder + "\\" + name).c_str());
}

ProfileDecimalPoint::ProfileDecimalPoint(const char* value)
{
    char buffer[64] = {};
    hadPrevious_ = GetProfileStringA("intl", "sDecimal", "\x01", buffer, sizeof buffer) > 0 &&
                   std::string(buffer) != "\x01";
    previous_ = buffer;
    WriteProfileStringA("intl", "sDecimal", value);
}

ProfileDecimalPoint::~ProfileDecimalPoint()
{
    WriteProfileStringA("intl", "sDecimal", hadPrevious_ ? previous_.c_str() : nullptr);
}
