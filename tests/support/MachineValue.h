// A text value below HKEY_LOCAL_MACHINE (the 32-bit view) that a test sets, or
// removes, for its own life: afterwards the value it replaced is put back, or
// the value is removed together with the keys that had to be made for it.
#pragma once

#include "WinSys.h"

#include <string>
#include <vector>

class MachineValue {
public:
    // value null: the value is removed. Throws std::runtime_error when the
    // value can't be written.
    MachineValue(const std::string& subkey, const std::string& name, const char* value);
    ~MachineValue();
    MachineValue(const MachineValue&) = delete;
    MachineValue& operator=(const MachineValue&) = delete;

private:
    void Set(const char* value);
    void Restore();

    std::string m_subkey;
    std::string m_name;
    bool m_touched = false;  // the old value has been read and may be replaced
    bool m_had = false;
    DWORD m_oldType = 0;
    std::vector<BYTE> m_old;
    std::vector<std::string> m_created;  // deepest first
};
