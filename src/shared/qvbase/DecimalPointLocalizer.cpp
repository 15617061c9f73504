/*
 * Provides the process's single DecimalPointLocalizer, built on first request by double-checked
 * locking and deleted at exit by a function-local holder. Building it records the system decimal
 * point from the profile's intl section and reads the configured UseLocalizedDecimalPoint setting.
 * GetLocalizedDecimalPoint then picks a character by kind from those two values or from fixed
 * ones.
 */
#include "DecimalPointLocalizer.h"

#include "DirectoryGetter.h"
#include "ErrorCodes.h"
#include "INIOBJ.h"
#include "MbcsChars.h"
#include "QEException.h"
#include "WinSys.h"
#include "critsect.h"

#include <atomic>

namespace {

const char kSource[] = "DecimalPointLocalizer";

// Guards the building of the instance; constant, so usable at any time.
CriticalSection creationLock;

// Owns the instance and deletes it at exit.
struct InstanceHolder {
    std::atomic<DecimalPointLocalizer*> instance{nullptr};
    ~InstanceHolder() { delete instance.load(); }
};

InstanceHolder& Holder()
{
    static InstanceHolder holder;
    return holder;
}

}  // namespace

DecimalPointLocalizer* DecimalPointLocalizer::GetInstance()
{
    InstanceHolder& holder = Holder();
    // A lock-free fast path: the acquire load pairs with the release store below, so a non-null
    // pointer always refers to a fully built object.
    DecimalPointLocalizer* instance = holder.instance.load(std::memory_order_acquire);
    if (instance)
        return instance;
    CriticalSectionGuard guard(&creationLock);
    // Read again under the lock, because another thread may have built the instance between the
    // first check and taking the lock.
    instance = holder.instance.load(std::memory_order_acquire);
    if (!instance) {
        // A constructor that raises frees the memory and stores nothing.
        instance = new DecimalPointLocalizer;
        holder.instance.store(instance, std::memory_order_release);
    }
    return instance;
}

uint16_t DecimalPointLocalizer::GetCurrentSystemSetting()
{
    // Room for a two-byte character and its terminator.
    char value[3] = {};
    // A missing or empty entry copies nothing and returns 0, given the "" default.
    if (GetProfileStringA("intl", "sDecimal", "", value, sizeof value) == 0) {
        ReportWarning("couldn't get system decimal point",
                      "DecimalPointLocalizer::GetCurrentSystemSetting", __LINE__, kSource, __DATE__,
                      __TIME__);
        return '.';
    }
    const uint16_t point = MultiByte::LeadBytes().CharValue(value);
    // A character value of 0 also falls back to '.'.
    return point ? point : '.';
}

DecimalPointLocalizer::DecimalPointLocalizer()
{
    systemDecimalPoint_ = GetCurrentSystemSetting();
    ReadConfiguredSetting();
}

uint16_t DecimalPointLocalizer::GetLocalizedDecimalPoint(int kind) const
{
    // Kind 1 follows the configured setting, 2 always gives the system point, 3 and 4 are fixed;
    // any other kind raises -17300.
    switch (kind) {
    case 1:
        return useLocalizedDecimalPoint_ ? systemDecimalPoint_ : '.';
    case 2:
        return systemDecimalPoint_;
    case 3:
        return '.';
    case 4:
        return ',';
    default:
        ThrowError(nullptr, "DecimalPointLocalizer::GetLocalizedDecimalPoint",
                   QE_INVALID_OR_OUT_OF_RANGE, 0, kSource, __LINE__, __TIME__);
    }
}

void DecimalPointLocalizer::ReadConfiguredSetting()
{
    DirectoryGetter folders;
    Path path;
    folders.GetQuendralIniPath(path);
    const char* section = "Config";
    // The Config section of the Quendral ini is preferred. Failing that file, the %StartupCfg
    // section of the start-up ini is used, and with neither file the setting stays off.
    if (!path.FileExists()) {
        section = "%StartupCfg";
        folders.GetStartupCfgIniPath(path);
        if (!path.FileExists())
            return;
    }
    IniObj settings(path);
    // A missing or blank item, or a value other than "True" or "False",
    // leaves the setting off.
    bool value = false;
    if (settings.Get(section, "UseLocalizedDecimalPoint", value))
        useLocalizedDecimalPoint_ = value;
}
