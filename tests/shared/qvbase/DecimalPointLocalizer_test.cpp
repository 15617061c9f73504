/*
 * Tests how a DecimalPointLocalizer takes the system decimal point from the profile value set by
 * ProfileDecimalPoint, and its on/off setting from the configuration files that ConfigSandbox
 * writes or removes. Kinds gathers the points of kinds 1 to 4 into one string, so each row checks
 * all four at once. Any other kind raises -17300.
 */
#include "ConfigSandbox.h"
#include "DecimalPointLocalizer.h"
#include "PathScratch.h"
#include "QEException.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

using Cp932DecimalPoint = RunTimeCodePage932;

namespace {

// The four kinds of a localizer.
std::string Kinds(const DecimalPointLocalizer& localizer)
{
    // In every row below, kinds 3 and 4 give '.' and ','. Kind 2 is the system point, and kind 1
    // is '.' unless the setting is on, in which case kind 1 is the system point as well.
    std::string points;
    for (int kind = 1; kind <= 4; ++kind)
        points += char(localizer.GetLocalizedDecimalPoint(kind));
    return points;
}

}  // namespace

TEST(DecimalPointLocalizer, TheSystemPointIsTheProfilesFirstCharacter)
{
    // With no configuration file the setting is off, so kind 1 stays '.' whatever the profile
    // holds.
    ConfigSandbox::RemoveConfigFiles();
    struct Row {
        const char* profile;  // null: no value
        uint16_t point;
    };
    // Only the first character counts, so "'x" gives the apostrophe. An empty or absent value
    // gives '.'.
    const Row rows[] = {{",", ','}, {"'x", '\''}, {"", '.'}, {nullptr, '.'}, {".", '.'}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile ? row.profile : "(none)");
        ProfileDecimalPoint profile(row.profile);
        EXPECT_EQ(DecimalPointLocalizer::GetCurrentSystemSetting(), row.point);
        DecimalPointLocalizer localizer;
        EXPECT_FALSE(localizer.UsesLocalizedDecimalPoint());
        EXPECT_EQ(Kinds(localizer), std::string(".") + char(row.point) + ".,");
    }
}

TEST(DecimalPointLocalizer, OtherKindsRaise)
{
    DecimalPointLocalizer localizer;
    for (int kind : {0, 5, -1, 1000}) {
        SCOPED_TRACE(kind);
        QEException failure = Raised([&] { localizer.GetLocalizedDecimalPoint(kind); });
        EXPECT_EQ(failure.GetErrorCode(), -17300);
        EXPECT_STREQ(failure.GetDescription(), "Value invalid or out of range.");
    }
}

TEST_F(Cp932DecimalPoint, ADoubleBytePointIsOneCharacterValue)
{
    // Under code page 932 the bytes 0x81 0x44 form one character, which comes back as the single
    // value 0x8144.
    ProfileDecimalPoint profile("\x81\x44");
    EXPECT_EQ(DecimalPointLocalizer::GetCurrentSystemSetting(), 0x8144);
    DecimalPointLocalizer localizer;
    EXPECT_EQ(localizer.GetLocalizedDecimalPoint(2), 0x8144);
}

TEST(DecimalPointLocalizer, TheSettingComesFromQuendralIniElseFromStartupCfgIni)
{
    struct Row {
        const char* quendral;    // null: no file
        const char* startupCfg;  // null: no file
        bool uses;
    };
    // Only "true", in any case, under [Config] turns the setting on. "yes", an empty value,
    // another section and an empty file all leave it off.
    const Row rows[] = {
        {"[Config]\r\nUseLocalizedDecimalPoint=TRUE\r\n", nullptr, true},
        {"[Config]\r\nUseLocalizedDecimalPoint=true\r\n", nullptr, true},
        {"[Config]\r\nUseLocalizedDecimalPoint=False\r\n", nullptr, false},
        {"[Config]\r\nUseLocalizedDecimalPoint=yes\r\n", nullptr, false},
        {"[Config]\r\nUseLocalizedDecimalPoint=\r\n", nullptr, false},
        {"[Other]\r\nUseLocalizedDecimalPoint=True\r\n", nullptr, false},
        {"", nullptr, false},
        // Only an absent Quendral.ini lets StartupCfg.ini be read, and only
        // its section "%StartupCfg".
        {"[Config]\r\n", "[%StartupCfg]\r\nUseLocalizedDecimalPoint=True\r\n", false},
        {nullptr, "[%StartupCfg]\r\nUseLocalizedDecimalPoint=True\r\n", true},
        {nullptr, "[Config]\r\nUseLocalizedDecimalPoint=True\r\n", false},
        {nullptr, nullptr, false},
    };
    ProfileDecimalPoint profile(",");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.quendral ? row.quendral : "(no Quendral.ini)")
                                        << " / "
                                        << (row.startupCfg ? row.startupCfg : "(no StartupCfg.ini)"));
        // Each row starts with no files, so nothing written for an earlier row can decide this
        // one.
        ConfigSandbox::RemoveConfigFiles();
        if (row.quendral)
            ConfigSandbox::WriteConfigFile("Quendral.ini", row.quendral);
        if (row.startupCfg)
            ConfigSandbox::WriteConfigFile("StartupCfg.ini", row.startupCfg);
        DecimalPointLocalizer localizer;
        EXPECT_EQ(localizer.UsesLocalizedDecimalPoint(), row.uses);
        // With the profile ',', the setting on changes kind 1 from '.' to ','. The other kinds
        // stay the same.
        EXPECT_EQ(Kinds(localizer), row.uses ? ",,.," : ".,.,");
    }
    ConfigSandbox::RemoveConfigFiles();
}

TEST(DecimalPointLocalizer, AnUnreadableConfigurationFileFailsTheBuild)
{
    // The binary form with a non-zero word at offset 24.
    std::string binary("QuorvalisBinary\0\0\0\0\0", 20);
    binary += std::string("\x20\0\0\0\x01\0\0\0\x04\0\0\0", 12);
    ConfigSandbox::WriteConfigFile("Quendral.ini", binary);
    // The reader refuses this file, so building the localizer raises -17100. The description names
    // the file that failed.
    QEException failure = Raised([] { DecimalPointLocalizer localizer; });
    ConfigSandbox::RemoveConfigFiles();
    EXPECT_EQ(failure.GetErrorCode(), -17100);
    const std::string description = failure.GetDescription();
    EXPECT_NE(description.find("Quendral.ini"), std::string::npos) << description;
}
