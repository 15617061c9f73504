/*
 * Moves the configuration folder to a scratch folder, through a machine registry value, for the
 * whole run. The folder's path is kept in a file-level string so the static helpers can reach it.
 * ProfileDecimalPoint saves the profile's decimal point, sets a new one, and later puts the old
 * one back or removes it.
 */
#include "ConfigSandbox.h"

#include "DecimalPointLocalizer.h"
#include "WinSys.h"

namespace {

const char kVersionKey[] = "Software\\Ostrovel\\Quorvalis\\16.0";
const char kCfgLocation[] = "CfgLocation";
const char* const kConfigFiles[] = {"Quendral.ini", "StartupCfg.ini"};

std::string g_folder;

}  // namespace

void ConfigSandbox::SetUp()
{
    folder_ = std::make_unique<ScratchFolder>("cfg");
    g_folder = folder_->Path();
    cfgLocation_ = std::make_unique<MachineValue>(kVersionKey, kCfgLocation, g_folder.c_str());
    if (buildLocalizer_)
        DecimalPointLocalizer::GetInstance();
}

void ConfigSandbox::TearDown()
{
    // The value is reset first, so it no longer names the folder when the folder is removed.
    cfgLocation_.reset();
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
    // The "\x01" default marks a missing entry, telling it apart from an empty one, so only a real
    // earlier value is restored.
    hadPrevious_ = GetProfileStringA("intl", "sDecimal", "\x01", buffer, sizeof buffer) > 0 &&
                   std::string(buffer) != "\x01";
    previous_ = buffer;
    WriteProfileStringA("intl", "sDecimal", value);
}

ProfileDecimalPoint::~ProfileDecimalPoint()
{
    // Writing a null value deletes the entry, so a profile that had none is left without one.
    WriteProfileStringA("intl", "sDecimal", hadPrevious_ ? previous_.c_str() : nullptr);
}
