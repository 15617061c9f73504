// The process's decimal-point localizer is built by each of these tests: ctest
// runs each in a process of its own.
#include "ConfigSandbox.h"
#include "DecimalPointLocalizer.h"
#include "PathScratch.h"
#include "QEException.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

namespace {

testing::Environment* const sandbox = testing::AddGlobalTestEnvironment(new ConfigSandbox(false));

int RaisedCode(const std::function<void()>& action)
{
    return Raised(action).GetErrorCode();
}

// The binary form with a non-zero word at offset 24: the INI reader refuses it.
std::string UnreadableIni()
{
    std::string binary("QuorvalisBinary\0\0\0\0\0", 20);
    return binary + std::string("\x20\0\0\0\x01\0\0\0\x04\0\0\0", 12);
}

}  // namespace

TEST(DecimalPointFirstUse, AFailedBuildIsTriedAgainByTheNextUse)
{
    ProfileDecimalPoint profile(",");
    ConfigSandbox::WriteConfigFile("Quendral.ini", UnreadableIni());
    double value = 0.0;
    EXPECT_EQ(RaisedCode([&] { DynamicString("1.5").ToDouble(value); }), -17100);
    EXPECT_EQ(RaisedCode([] { DecimalPointLocalizer::GetInstance(); }), -17100);
    DynamicString kept("kept");
    EXPECT_EQ(RaisedCode([&] { kept.Append(0.5, 1, "%.1f"); }), -17100);
    EXPECT_STREQ(kept.GetText(), "kept");

    ConfigSandbox::WriteConfigFile("Quendral.ini", "[Config]\r\nUseLocalizedDecimalPoint=True\r\n");
    DynamicString text;
    text.Append(0.5, 1, "%.1f");
    EXPECT_STREQ(text.GetText(), "0,5");
    DecimalPointLocalizer* instance = DecimalPointLocalizer::GetInstance();
    EXPECT_TRUE(instance->UsesLocalizedDecimalPoint());

    // Built once: later changes of the file and the profile are not seen.
    ConfigSandbox::RemoveConfigFiles();
    ProfileDecimalPoint changed(".");
    EXPECT_EQ(DecimalPointLocalizer::GetInstance(), instance);
    EXPECT_EQ(DecimalPointLocalizer::GetDecimalPoint(1), ',');
    EXPECT_EQ(DecimalPointLocalizer::GetDecimalPoint(2), ',');
}

TEST(DecimalPointFirstUse, ErrnoLeftByTheBuildDoesNotFailTheFirstParse)
{
    // The INI reader leaves ERANGE behind for a continuation number it
    // cannot read.
    ConfigSandbox::WriteConfigFile(
        "Quendral.ini", "[Config]\r\nUseLocalizedDecimalPoint=False\r\nNote Line99999999999=x\r\n");
    errno = 0;
    { DecimalPointLocalizer probe; }
    ASSERT_EQ(errno, ERANGE);

    double value = 0.0;
    int charsUsed = 0;
    EXPECT_TRUE(DynamicString("1.5").ToDouble(value, charsUsed));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(charsUsed, 3);
    ConfigSandbox::RemoveConfigFiles();
}

TEST(DecimalPointFirstUse, ThreadsAskingFirstTogetherGetOneInstance)
{
    std::atomic<bool> go{false};
    std::vector<DecimalPointLocalizer*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            seen[i] = DecimalPointLocalizer::GetInstance();
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (DecimalPointLocalizer* instance : seen)
        EXPECT_EQ(instance, seen[0]);
    EXPECT_NE(seen[0], nullptr);
}
