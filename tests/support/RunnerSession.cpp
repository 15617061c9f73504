#include "RunnerSession.h"

#include "Waiting.h"
#include "WindowProbe.h"

RunnerSession::RunnerSession(const std::string& program, const std::string& arguments,
                             const std::string& folder, const std::string& environment)
    : m_process(std::make_unique<ChildProcess>(program, "\"" + program + "\" " + arguments, folder,
                                               environment))
{
}

HWND RunnerSession::Window(int timeoutMs)
{
    if (!m_window || !IsWindow(m_window))
        m_window = FindProcessWindow(m_process->Id(), "Command Progress", timeoutMs);
    return m_window;
}

std::string RunnerSession::Log()
{
    HWND window = Window();
    return window ? ReadLogBox(window) : std::string();
}

bool RunnerSession::IsOkEnabled()
{
    HWND window = Window();
    return window && IsWindowEnabled(GetDlgItem(window, IDOK));
}

bool RunnerSession::WaitForLog(const std::string& needle, int timeoutMs)
{
    return WaitUntil([&] { return Log().find(needle) != std::string::npos; }, timeoutMs);
}

bool RunnerSession::WaitForFinish(int timeoutMs)
{
    return WaitUntil([&] { return IsOkEnabled(); }, timeoutMs);
}

bool RunnerSession::CloseWithOk(int timeoutMs)
{
    HWND window = Window(0);
    if (window)
        PressButton(window, IDOK);
    return m_process->WaitForExit(timeoutMs);
}

std::string RunnerArguments(const std::string& installationFolder, const std::string& tempFolder,
                            const std::string& installationDir, const std::string& leading)
{
    return leading + "|" + installationFolder + "|" + tempFolder + "|" + installationDir + "|";
}
