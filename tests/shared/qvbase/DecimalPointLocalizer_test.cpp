#include "ConfigSandbox.h"
#include "DecimalPointLocalizer.h"
#include "QEException.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

using Cp932DecimalPoint = RunTimeCodePage932;

namespace {

int RaisedCode(const DecimalPointLocalizer& localizer, int kind)
{
    try {
        localizer.GetLocalizedDecimalPoint(kind);
    } catch (const QEException& failure) {
        return failure.GetErrorCode();
    }
    return 0;
}

// The four kinds of a localizer.
std::string Kinds(const DecimalPointLocalizer& localizer)
{
    std::string points;
    for (int kind = 1; kind <= 4; ++kind)
        points += char(localizer.GetLocalizedDecimalPoint(kind));
    return points;
}

}  // namespace

TEST(DecimalPointLocalizer, TheSystemPointIsTheProfilesFirstCharacter)
{
    ConfigSandbox::RemoveConfigFiles();
    struct Row {
        const char* profile;  // null: no value
        uint16_t point;
    };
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
        EXPECT_EQ(RaisedCode(localizer, kind), -17300);
    }
}

TEST_F(Cp932DecimalPoint, ADoubleBytePointIsOneCharacterValue)
{
    ProfileDecimalPoint profile("\x81\x44");
    EXPECT_EQ(DecimalPointLocalizer::GetCurrentSystemSetting(), 0x8144);
    DecimalPointLocalizer localizer;
    EXPECT_EQ(localizer.GetLocalizedDecimalPoint(2), 0x8144);
}
