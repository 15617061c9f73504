// The program the diagnostics tests run under the debug API; what it sends to
// the debugger output is what they check.
//   split   lines and texts of the debug stream around its 200-character area
//   levels  an invalid-argument raise and a warning under the prefix's level
//   decimal-point  the system's decimal point read now (its character code)
#include "DebugStream.h"
#include "DecimalPointLocalizer.h"
#include "QEException.h"
#include "REGISTRY.h"

#include <string>

namespace {

void Say(const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

void SayCaught(const QEException& e)
{
    Say("caught " + std::to_string(e.GetErrorCode()) + " " + std::to_string(e.GetAPIErrorCode()) +
        " " + e.GetDescription());
}

void Split()
{
    OSLockGuard report(GetDebugStreamLock().Section());
    std::ostream& stream = GetDebugStream();
    stream << std::string(199, 'a') << std::endl;
    stream << std::string(450, 'b');
    Say("before the flush");
    stream << std::flush;
    stream << "never sent";
}

void Levels()
{
    try {
        QVRegistry::OpenKeyIfExists(HKEY_LOCAL_MACHINE, nullptr, KEY_READ, false);
    } catch (const QEException& e) {
        SayCaught(e);
    }
    try {
        ReportWarning("watch out", "Child::Warn", 12, "child", "Jan  1 2024", "12:00:00");
        Say("warned");
    } catch (const QEException& e) {
        SayCaught(e);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "split")
        Split();
    else if (mode == "levels")
        Levels();
    else if (mode == "decimal-point")
        Say(std::to_string(DecimalPointLocalizer::GetCurrentSystemSetting()));
    else
        return 2;
    Say("done");
    return 0;
}
