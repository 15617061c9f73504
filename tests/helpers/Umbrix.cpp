// Test helper standing in for the chained installer. Started with no
// arguments it starts a copy of itself and exits, at once or once the event
// "stay" names is set; the copy waits until the first has ended and then
// "delay" ms more (less when the event "go" names is set sooner), takes
// "_OVUmbrixMutex", holds it "hold" ms and lets go. The times and the events
// come from "<program path>.timings" ("delay hold [go [stay]]", default
// "1000 2000").
// The copy records "taken" and, just before letting go, "releasing".
#include "HelperRecord.h"
#include "Waiting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Timings {
    long delay = 1000;
    long hold = 2000;
    char go[MAX_PATH] = {};
    char stay[MAX_PATH] = {};
};

Timings ReadTimings(const char* module)
{
    Timings timings;
    char path[MAX_PATH + 16];
    lstrcpyA(path, module);
    lstrcatA(path, ".timings");
    FILE* file = std::fopen(path, "r");
    if (file) {
        long delay = 0;
        long hold = 0;
        if (std::fscanf(file, "%ld %ld", &delay, &hold) == 2) {
            timings.delay = delay;
            timings.hold = hold;
            if (std::fscanf(file, "%259s", timings.go) != 1)
                timings.go[0] = '\0';
            else if (std::fscanf(file, "%259s", timings.stay) != 1)
                timings.stay[0] = '\0';
        }
        std::fclose(file);
    }
    return timings;
}

int RunCopy(const char* module, DWORD first)
{
    const Timings timings = ReadTimings(module);
    HANDLE started = OpenProcess(SYNCHRONIZE, FALSE, first);
    if (started) {
        WaitForSingleObject(started, kHangLimitMs);
        CloseHandle(started);
    }
    HANDLE go = timings.go[0] ? OpenEventA(SYNCHRONIZE, FALSE, timings.go) : nullptr;
    if (go) {
        WaitForSingleObject(go, static_cast<DWORD>(timings.delay));
        CloseHandle(go);
    } else {
        Sleep(static_cast<DWORD>(timings.delay));
    }
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "_OVUmbrixMutex");
    if (!mutex || WaitForSingleObject(mutex, kHangLimitMs) != WAIT_OBJECT_0)
        return 1;
    AppendTimeRecord("taken");
    Sleep(static_cast<DWORD>(timings.hold));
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
    if (const char* copy = std::strstr(arguments, "--copy "))
        return RunCopy(module, static_cast<DWORD>(std::strtoul(copy + 7, nullptr, 10)));

    char line[MAX_PATH + 32];
    std::snprintf(line, sizeof line, "\"%s\" --copy %lu", module, static_cast<unsigned long>(GetCurrentProcessId()));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(module, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return 2;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    AppendTimeRecord("started");
    const Timings timings = ReadTimings(module);
    HANDLE stay = timings.stay[0] ? OpenEventA(SYNCHRONIZE, FALSE, timings.stay) : nullptr;
    if (stay) {
        WaitForSingleObject(stay, kHangLimitMs);
        CloseHandle(stay);
    }
    return 0;
}
