#include "DebugOutputMonitor.h"

#include "Waiting.h"
#include "WinSys.h"

#include <stdexcept>

namespace {

constexpr DWORD kBufferSize = 4096;  // the sender's process id, then its text

// The monitor's three objects; gone with the object, so no sender is kept
// waiting for a monitor that no longer reads.
class Monitor {
public:
    Monitor()
    {
        bufferReady_ = Create(CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY"));
        dataReady_ = Create(CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY"));
        mapping_ = Create(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             kBufferSize, "DBWIN_BUFFER"));
        view_ = static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
        if (!view_)
            throw std::runtime_error("cannot map the debug-output buffer");
    }
    ~Monitor()
    {
        if (view_)
            UnmapViewOfFile(view_);
        for (HANDLE handle : {mapping_, dataReady_, bufferReady_}) {
            if (handle)
                CloseHandle(handle);
        }
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // Lets the next sender write, then waits up to waitMs for its message.
    // The buffer is offered once per message: offered again while a sender
    // is writing, it would let the sender's next message overwrite this one
    // before it is read.
    bool Next(DWORD waitMs, DWORD& processId, std::string& text)
    {
        if (!offered_) {
            SetEvent(bufferReady_);
            offered_ = true;
        }
        if (WaitForSingleObject(dataReady_, waitMs) != WAIT_OBJECT_0)
            return false;
        offered_ = false;
        processId = *reinterpret_cast<const DWORD*>(view_);
        const char* start = view_ + sizeof(DWORD);
        size_t length = 0;
        while (length < kBufferSize - sizeof(DWORD) && start[length])
            ++length;
        text.assign(start, length);
        return true;
    }

private:
    HANDLE Create(HANDLE handle)
    {
        if (!handle || GetLastError() == ERROR_ALREADY_EXISTS) {
            if (handle)
                CloseHandle(handle);
            throw std::runtime_error("another debug-output monitor is running");
        }
        return handle;
    }

    HANDLE bufferReady_ = nullptr;
    HANDLE dataReady_ = nullptr;
    HANDLE mapping_ = nullptr;
    const char* view_ = nullptr;
    bool offered_ = false;
};

}  // namespace

std::vector<std::string> RunCollectingDebugOutput(const std::string& commandLine)
{
    Monitor monitor;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        throw std::runtime_error("cannot start " + commandLine);
    CloseHandle(process.hThread);

    std::vector<std::string> messages;
    DWORD start = GetTickCount();
    for (;;) {
        // Every message of a process that has ended was sent before its end:
        // once the end is seen, the messages still waiting are read without
        // waiting for more.
        const bool ended = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
        DWORD sender = 0;
        std::string text;
        if (monitor.Next(ended ? 0 : 100, sender, text)) {
            if (sender == process.dwProcessId)
                messages.push_back(text);
            continue;
        }
        if (ended)
            break;
        if (GetTickCount() - start > DWORD(kHangLimitMs)) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, kHangLimitMs);
            CloseHandle(process.hProcess);
            throw std::runtime_error("no end within the time limit: " + commandLine);
        }
    }
    CloseHandle(process.hProcess);
    return messages;
}
