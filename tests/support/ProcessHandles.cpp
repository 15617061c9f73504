/*
 * Counts the handles of a process with GetProcessHandleCount. Only when that call fails or reports
 * zero does it walk the system handle table from NtQuerySystemInformation, counting the entries
 * whose process id matches.
 */
#include "ProcessHandles.h"

#include <vector>

namespace {

// The system handle table (SystemHandleInformation, class 16), one entry
// per open handle of every process.
struct HandleEntry {
    ULONG processId;
    BYTE objectType;
    BYTE flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};

struct HandleTable {
    ULONG count;
    HandleEntry entries[1];
};

using QuerySystemInformation = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

const ULONG kSystemHandleInformation = 16;
const LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

int CountInHandleTable(DWORD processId)
{
    auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return -1;
    // Starts at 64 KiB. On a length mismatch the buffer doubles, or grows to the reported size
    // plus 4096 when that is larger, for at most 16 tries.
    std::vector<char> buffer(1 << 16);
    for (int attempt = 0; attempt < 16; ++attempt) {
        ULONG needed = 0;
        LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kInfoLengthMismatch) {
            buffer.resize(buffer.size() * 2 > needed ? buffer.size() * 2 : needed + 4096);
            continue;
        }
        if (status != 0)
            return -1;
        // A status of 0 means the buffer holds the entry count followed by that many entries.
        const HandleTable* table = reinterpret_cast<const HandleTable*>(buffer.data());
        int count = 0;
        for (ULONG i = 0; i < table->count; ++i) {
            if (table->entries[i].processId == processId)
                ++count;
        }
        return count;
    }
    return -1;
}

}  // namespace

int ProcessHandleCount(HANDLE process)
{
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count > 0)
        return static_cast<int>(count);
    return CountInHandleTable(GetProcessId(process));
}
