/*
 * Walks a snapshot of all processes and opens each with the rights the caller gets. It compares
 * each full image path to image, ignoring case. The first match's handle is returned, and each
 * other handle it opened is closed.
 */
#include "RunningProcess.h"

#include <tlhelp32.h>

HANDLE OpenProcessRunning(const std::string& image)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return nullptr;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    HANDLE found = nullptr;
    for (BOOL more = Process32First(snapshot, &entry); more && !found;
         more = Process32Next(snapshot, &entry)) {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE,
                                     FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        char name[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        // The name compared is a full path, so an image given without its folder never matches.
        if (QueryFullProcessImageNameA(process, 0, name, &length) && lstrcmpiA(name, image.c_str()) == 0)
            found = process;
        else
            CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}
