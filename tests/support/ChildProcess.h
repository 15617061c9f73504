// A process a test starts with an exact command line. The test owns it: a
// process still running when the object goes is ended (by its handle).
#pragma once

#include "WinSys.h"

#include <string>

class ChildProcess {
public:
    // CreateProcessA(application or null, commandLine, ...) in folder (empty:
    // the test's own). environment: a block "A=1\0B=2\0\0" or empty to inherit.
    // Throws std::runtime_error when the start fails.
    ChildProcess(const std::string& application, const std::string& commandLine,
                 const std::string& folder = std::string(),
                 const std::string& environment = std::string());
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process; }

    // True when the process ended within timeoutMs.
    bool WaitForExit(int timeoutMs);
    bool IsRunning() const;
    DWORD ExitCode() const;
    void Terminate();

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// Starts the command line with no application name; runs it to its end
// and gives its exit code; throws on start failure or when it has not ended
// by the hang limit.
DWORD RunToEnd(const std::string& commandLine, const std::string& folder = std::string());

// The current environment with name set to value (for ChildProcess).
std::string EnvironmentWith(const std::string& name, const std::string& value);
