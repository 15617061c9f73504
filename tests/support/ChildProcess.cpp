/*
 * Starts a process through CreateProcessA and keeps only its process handle, closing the thread
 * handle at once; the destructor ends a process that is still running before closing the handle.
 * RunToEnd uses it for commands that must finish within the hang limit, and EnvironmentWith builds
 * the environment block that can be passed to it.
 */
#include "ChildProcess.h"

#include "Waiting.h"

#include <cstring>
#include <stdexcept>
#include <vector>

ChildProcess::ChildProcess(const std::string& application, const std::string& commandLine,
                           const std::string& folder, const std::string& environment)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // CreateProcessA may write into its command line, so it gets a writable, null-terminated copy
    // rather than the string's own buffer.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    std::vector<char> block(environment.begin(), environment.end());
    if (!CreateProcessA(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                        nullptr, FALSE, 0, environment.empty() ? nullptr : block.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        throw std::runtime_error("cannot start " + commandLine + ": error "
                                 + std::to_string(GetLastError()));
    }
    CloseHandle(started.hThread);
    m_process = started.hProcess;
    m_id = started.dwProcessId;
}

ChildProcess::~ChildProcess()
{
    Terminate();
    CloseHandle(m_process);
}

bool ChildProcess::WaitForExit(int timeoutMs)
{
    // The cast turns -1 into INFINITE, so a negative timeoutMs waits without a limit.
    return WaitForSingleObject(m_process, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

bool ChildProcess::IsRunning() const
{
    return WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

DWORD ChildProcess::ExitCode() const
{
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

void ChildProcess::Terminate()
{
    if (IsRunning()) {
        TerminateProcess(m_process, 1);
        // Waits, for no longer than the hang limit, until the process has really ended, so the
        // destructor's CloseHandle comes after the end.
        WaitForSingleObject(m_process, kHangLimitMs);
    }
}

DWORD RunToEnd(const std::string& commandLine, const std::string& folder)
{
    ChildProcess child("", commandLine, folder);
    if (!child.WaitForExit(kHangLimitMs))
        throw std::runtime_error("did not end in time: " + commandLine);
    return child.ExitCode();
}

std::string EnvironmentWith(const std::string& name, const std::string& value)
{
    std::string block;
    char* strings = GetEnvironmentStringsA();
    for (const char* p = strings; *p; p += std::strlen(p) + 1) {
        std::string entry = p;
        // Drops each existing entry for name, compared without case over "name=" so that asking
        // for PATH leaves PATHEXT alone; the new entry goes last, followed by the block's closing
        // null.
        if (_strnicmp(entry.c_str(), (name + "=").c_str(), name.size() + 1) != 0)
            block += entry + '\0';
    }
    FreeEnvironmentStringsA(strings);
    block += name + "=" + value + '\0';
    block += '\0';
    return block;
}
