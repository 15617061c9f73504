// The product's configuration folder of the built-in version ("CfgLocation"
// of "Software\Ostrovel\Quorvalis\16.0") moved to a scratch folder for the
// whole test program, and the profile's decimal point ("sDecimal" of "intl")
// set for one test. Both are put back as they were. Programs using them take
// the ctest lock "registry".
#pragma once

#include "MachineValue.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A program registers one in a test file:
//   testing::Environment* const sandbox =
//       testing::AddGlobalTestEnvironment(new ConfigSandbox(true));
// With buildLocalizer the process's decimal-point localizer is built at once,
// from the empty folder and the prefix's own decimal point, before any test
// changes them.
class ConfigSandbox : public ::testing::Environment {
public:
    explicit ConfigSandbox(bool buildLocalizer) : buildLocalizer_(buildLocalizer) {}
    void SetUp() override;
    void TearDown() override;

    // The scratch configuration folder; "" before SetUp.
    static std::string Folder();
    // Writes name (such as "Quendral.ini") into the folder.
    static void WriteConfigFile(const std::string& name, const std::string& content);
    static void RemoveConfigFiles();

private:
    bool buildLocalizer_;
    std::unique_ptr<ScratchFolder> folder_;
    std::unique_ptr<MachineValue> cfgLocation_;
};

// Sets the profile's "sDecimal" (a null value removes it) until the object goes.
class ProfileDecimalPoint {
public:
    explicit ProfileDecimalPoint(const char* value);
    ~ProfileDecimalPoint();
    ProfileDecimalPoint(const ProfileDecimalPoint&) = delete;
    ProfileDecimalPoint& operator=(const ProfileDecimalPoint&) = delete;

private:
    std::string previous_;
    bool hadPrevious_;
};
