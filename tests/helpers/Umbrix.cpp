// Test helper standing in for the chained installer. Started with no
// arguments it starts a copy of itself and exits at once; the copy waits
// "delay" ms, takes "_OVUmbrixMutex", holds it "hold" ms and lets go. The two
// times come from "<program path>.timings" ("delay hold", default "1000 2000").
// The copy records "taken" and, just before letting go, "releasing".
#include "HelperRecord.h"

#include <cstdio>
#include <cstring>

namespace {

void ReadTimings(const char* module, long& delay, long& hold)
{
    delay = 1000;
    hold = 2000;
    char path[MAX_PATH + 16];
    lstrcpyA(path, module);
    lstrcatA(path, ".timings");
    FILE* file = std::fopen(path, "r");
    if (file) {
        if (std::fscanf(file, "%ld %ld", &delay, &hold) != 2) {
            delay = 1000;
            hold = 2000;
        }
        std::fclose(file);
    }
}

int RunCopy(const char* module)
{
    long delay = 0;
    long hold = 0;
    ReadTimings(module, delay, hold);
    Sleep(static_cast<DWORD>(delay));
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "_OVUmbrixMutex");
    if (!mutex || WaitForSingleObject(mutex, 30000) != WAIT_OBJECT_0)
        return 1;
    AppendTimeRecord("taken");
    Sleep(static_cast<DWORD>(hold));
    AppendTimeRecord("releasing");
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int)
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (std::strstr(arguments, "--copy"))
        return RunCopy(module);

    char line[MAX_PATH + 16];
    std::snprintf(line, sizeof line, "\"%s\" --copy", module);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(module, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return 2;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    AppendTimeRecord("started");
    return 0;
}
