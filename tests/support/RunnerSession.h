// One run of the real runner (or launcher) started by a test with an exact
// command line: its process, its "Command Progress" window and log box.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>

class RunnerSession {
public:
    // Starts "<program>" <arguments> (the path in double quotes, one blank).
    RunnerSession(const std::string& program, const std::string& arguments,
                  const std::string& folder = std::string(),
                  const std::string& environment = std::string());

    ChildProcess& Process() { return *m_process; }

    // The progress window, waiting for it at most timeoutMs; null when none.
    HWND Window(int timeoutMs = 30000);

    std::string Log();
    bool IsOkEnabled();

    // Waits until the log holds needle; false after timeoutMs.
    bool WaitForLog(const std::string& needle, int timeoutMs);

    // Waits until the run has finished (OK enabled).
    bool WaitForFinish(int timeoutMs);

    // Presses OK and waits for the program to end.
    bool CloseWithOk(int timeoutMs = 15000);

private:
    std::unique_ptr<ChildProcess> m_process;
    HWND m_window = nullptr;
};

// Command line "1234 1 |F|T|D|"-style argument text for the runner.
std::string RunnerArguments(const std::string& installationFolder,
                            const std::string& tempFolder = "T",
                            const std::string& installationDir = "D",
                            const std::string& leading = "");
