/*
 * Drives one run of the runner: the ChildProcess is started with the program path in quotes, and
 * the progress window is found by its caption. The window is cached and looked up again once it
 * has gone. Reading the log and the state of OK both go through that window. The window waits also
 * end as soon as the process is no longer running.
 */
#include "RunnerSession.h"

#include "Waiting.h"
#include "WindowProbe.h"

#include <stdexcept>

RunnerSession::RunnerSession(const std::string& program, const std::string& arguments,
                             const std::string& folder, const std::string& environment)
    : m_process(std::make_unique<ChildProcess>(program, "\"" + program + "\" " + arguments, folder,
                                               environment))
{
}

HWND RunnerSession::Window()
{
    // The cached window is reused only while IsWindow still knows it.
    if (!m_window || !IsWindow(m_window))
        m_window = WaitForWindow([&] { return FindProcessWindow(m_process->Id(), "Command Progress", 0); });
    return m_window;
}

std::string RunnerSession::Log()
{
    HWND window = Window();
    if (!window) {
        throw std::runtime_error(m_process->IsRunning() ? "the runner shows no progress window"
                                                        : "the runner has ended");
    }
    return ReadLogBox(window);
}

bool RunnerSession::IsOkEnabled()
{
    HWND window = Window();
    return window && IsWindowEnabled(GetDlgItem(window, IDOK));
}

bool RunnerSession::WaitForLog(const std::string& needle)
{
    return WaitUntil([&] { return Log().find(needle) != std::string::npos; }, kHangLimitMs);
}

bool RunnerSession::WaitForFinish()
{
    // The second callable supplies the log text, which lets WaitWhileProgressing tell a run that
    // is still moving from one that has stalled.
    return WaitWhileProgressing([&] { return IsOkEnabled(); }, [&] { return Log(); });
}

HWND RunnerSession::WaitForMessageBox(const std::string& caption)
{
    return WaitForWindow([&] { return FindMessageBox(m_process->Id(), caption, 0); });
}

HWND RunnerSession::WaitForWindow(const std::function<HWND()>& find)
{
    HWND window = nullptr;
    WaitUntil([&] {
        window = find();
        return window || !m_process->IsRunning();
    }, kHangLimitMs);
    return window;
}

bool RunnerSession::CloseWithOk()
{
    // Looks once without waiting, so a run that shows no window still has its exit waited for.
    HWND window = m_window && IsWindow(m_window) ? m_window
                                                 : FindProcessWindow(m_process->Id(), "Command Progress", 0);
    if (window)
        PressButton(window, IDOK);
    return m_process->WaitForExit(kHangLimitMs);
}

std::string RunnerArguments(const std::string& installationFolder, const std::string& tempFolder,
                            const std::string& installationDir, const std::string& leading)
{
    // With only "F" given, the defaults produce "|F|T|D|"; leading goes before the first bar.
    return leading + "|" + installationFolder + "|" + tempFolder + "|" + installationDir + "|";
}
