// One run of the real runner (or launcher) started by a test with an exact
// command line: its process, its "Command Progress" window and log box.
//
// Every wait here is for something that must happen: it ends when that
// happens, when the program has ended without it, or at the hang limit
// (Waiting.h).
#pragma once

#include "ChildProcess.h"

#include <functional>
#include <memory>
#include <string>

class RunnerSession {
public:
    // Starts "<program>" <arguments> (the path in double quotes, one blank).
    RunnerSession(const std::string& program, const std::string& arguments,
                  const std::string& folder = std::string(),
                  const std::string& environment = std::string());

    ChildProcess& Process() { return *m_process; }

    // The progress window, waiting for it; null when none came.
    HWND Window();

    // The log box's text. Throws std::runtime_error when there is no window
    // or its box cannot be read (WindowText).
    std::string Log();
    bool IsOkEnabled();

    // Waits until the log holds needle.
    bool WaitForLog(const std::string& needle);

    // Waits until the run has finished (OK enabled): however many commands
    // it runs, it fails only when the log stays the same for the hang limit.
    bool WaitForFinish();

    // A visible message box of the run with that caption, waiting for it;
    // null when none came.
    HWND WaitForMessageBox(const std::string& caption);

    // Presses OK (when there is a window) and waits for the program to end.
    bool CloseWithOk();

private:
    // A window of the runner as find() gives it (null for none yet), waited
    // for up to the hang limit and no longer than the runner runs.
    HWND WaitForWindow(const std::function<HWND()>& find);

    std::unique_ptr<ChildProcess> m_process;
    HWND m_window = nullptr;
};

// Command line "1234 1 |F|T|D|"-style argument text for the runner.
std::string RunnerArguments(const std::string& installationFolder,
                            const std::string& tempFolder = "T",
                            const std::string& installationDir = "D",
                            const std::string& leading = "");
