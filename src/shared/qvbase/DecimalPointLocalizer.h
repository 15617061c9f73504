// DecimalPointLocalizer: the one process-wide object that knows the system's
// decimal point (the first character of the profile value "sDecimal" of
// section "intl"; a double-byte character as lead byte * 256 + trail byte)
// and whether the product is configured to use it ("UseLocalizedDecimalPoint"
// in section "Config" of the configuration folder's "Quendral.ini" or, when
// that file is absent, in section "%StartupCfg" of its "StartupCfg.ini").
//
// Decimal-point kinds:
//   1  the system's point when the setting is "True", else '.'
//   2  the system's point, whatever the setting
//   3  '.'
//   4  ','
//
//   DecimalPointLocalizer::GetDecimalPoint(3)   // '.'
//
// Neither value changes after construction: the running process does not see
// a change of the regional settings or of the file.
//
// Failure contract: another kind raises -17300. Building the instance raises
// what reading the configuration raises (the folders, an unreadable file);
// no instance is then kept and the next use tries again.
#pragma once

#include <cstdint>

class DecimalPointLocalizer {
public:
    // The process-wide instance, built on first use (once, also when two
    // threads ask first together).
    static DecimalPointLocalizer* GetInstance();
    static uint16_t GetDecimalPoint(int kind) { return GetInstance()->GetLocalizedDecimalPoint(kind); }
    // The system's decimal point read now: '.' when the value is empty, and
    // with the warning "couldn't get system decimal point" when it is missing.
    static uint16_t GetCurrentSystemSetting();

    // Reads the system's point and the configured setting as they are now.
    // GetInstance builds the process's one; tests build their own.
    DecimalPointLocalizer();

    uint16_t GetLocalizedDecimalPoint(int kind) const;
    bool UsesLocalizedDecimalPoint() const { return useLocalizedDecimalPoint_; }

private:
    void ReadConfiguredSetting();

    bool useLocalizedDecimalPoint_ = false;
    uint16_t systemDecimalPoint_ = '.';
};
