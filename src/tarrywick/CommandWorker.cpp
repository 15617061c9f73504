#include "CommandWorker.h"

#include "AnsiCallLimits.h"
#include "CWinApp.h"
#include "CommandLineTokenizer.h"
#include "CustCmdsBaseFolder.h"
#include "CustomCommandsSettings.h"
#include "DistKitCommand.h"
#include "ErrorPrompt.h"
#include "HandleHolder.h"
#include "NamedMutexes.h"
#include "PathMacroTable.h"
#include "ProcessWatch.h"
#include "ProgramSearch.h"
#include "ProgressLog.h"
#include "QEException.h"
#include "RunnerMessageBox.h"
#include "SystemErrorText.h"
#include "SystemRestart.h"
#include "TarrywickDlg.h"
#include "UmbrixDetection.h"

#include <new>

namespace {

struct RunState {
    CTarrywickDlg* dialog;
    STARTUPINFOA startup;
    CString invoking;
    CString completedExitCode;
    CString completedNoExitCode;
};

// Logging never changes the course of a run: a line that can't be built for
// lack of memory is dropped.
void Log(const RunState& run, const CString& text)
{
    try {
        AppendProgressText(text, run.dialog);
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
}

void Log(const RunState& run, const CString& first, const CString& second)
{
    try {
        Log(run, first + second);
    } catch (const CMemoryException&) {
    }
}

void LogCompletion(const RunState& run, bool gotCode, int code)
{
    try {
        if (!gotCode) {
            Log(run, run.completedNoExitCode);
            return;
        }
        CString line;
        line.Format(run.completedExitCode, code);
        Log(run, line);
    } catch (const CMemoryException&) {
    }
}

// Logs a command that could not be started, with the code and its text;
// without a window, asks whether to go on. True when the run is to stop.
bool ReportFailure(const RunState& run, int error, const CString& errorText, const CString& command,
                   int index, int count)
{
    CString message;
    message.Format(GetFormat(runner_text::ErrorMessage), error, command.GetString(),
                   errorText.GetString());
    CString title = GetText(runner_text::ErrorTitle);
    Log(run, message);
    if (!run.dialog)
        return AskContinueAfterError(message, title, index, count);
    return false;
}

// Prepares, starts and watches one command. True when the run is to stop.
bool RunCommand(RunState& run, CString command, int index, int count)
{
    CString found;
    if (NeedsPathSearch(command))
        found = ResolveCommandExecutable(command);
    ConvertDistKitSetupCommand(command);
    // The chained installer is known by a command that is nothing but its
    // file's path: tested before the found path is quoted.
    bool chained = IsUmbrixExecutable(command);
    QuoteFoundProgram(command, found);

    CString commandLine = command;
    PROCESS_INFORMATION started = {};
    // A line past the system's limit is refused as the system refuses one:
    // from 65536 bytes on, the system would start the line's first bytes.
    BOOL ok = FALSE;
    DWORD error = ERROR_INVALID_PARAMETER;
    if (FitsAnsiCall(commandLine.GetString(), static_cast<size_t>(commandLine.GetLength()))) {
        ok = CreateProcessA(nullptr, commandLine.GetBuffer(commandLine.GetLength()), nullptr,
                            nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr,
                            &run.startup, &started);
        error = GetLastError();
    }
    if (!ok)
        return ReportFailure(run, static_cast<int>(error), SystemErrorText(error), command, index, count);

    HandleHolder process(started.hProcess);
    HandleHolder thread(started.hThread);
    Log(run, run.invoking, command);
    thread.Close();
    if (chained)
        WaitForUmbrixMutexTaken();
    bool gotCode = false;
    int code = WaitForProcessExit(process.Get(), gotCode);
    WaitForMsiExecuteMutex();
    WaitForUmbrixMutexFree();
    process.Close();
    LogCompletion(run, gotCode, code);
    return false;
}

// Runs step. A foundation failure or a memory failure inside it is reported
// like a failed start of command: with the foundation's code and description,
// or ERROR_NOT_ENOUGH_MEMORY and its text. False after such a failure, with
// stop set when the run is to stop there.
template <class Step>
bool RunReportingFailure(const RunState& run, const CString& command, int index, int count, bool& stop,
                         Step step)
{
    int error = ERROR_NOT_ENOUGH_MEMORY;
    bool described = false;
    CString description;
    try {
        step();
        return true;
    } catch (const QEException& failure) {
        error = failure.GetErrorCode();
        try {
            description = failure.GetDescription();
            described = true;
        } catch (...) {
        }
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    try {
        if (!described)
            description = SystemErrorText(static_cast<DWORD>(error));
        stop = ReportFailure(run, error, description, command, index, count);
    } catch (...) {
        stop = false;
    }
    return false;
}

void AskForRestart()
{
    CString message = GetText(runner_text::RebootMessage);
    CString title = GetText(runner_text::RebootTitle);
    if (ShowMessageBox(message, title, MB_YESNO | MB_SYSTEMMODAL) == IDYES)
        RebootSystem();
}

// Everything before the first command: the command line, the macros, the
// commands, the wait for the parent installer, the raise and the texts.
void Prepare(RunState& run, CStringArray& commands, bool& reboot, int& count)
{
    CWinApp* app = AfxGetApp();
    CommandLineTokenizer reader(app ? app->m_lpCmdLine : "");

    bool found = false;
    int parentId = reader.GetNextInteger(found);
    HandleHolder parent;
    if (found && parentId != 0)
        parent.Reset(OpenParentProcess(static_cast<DWORD>(parentId)));

    int rebootFlag = reader.GetNextInteger(found);
    reboot = found && rebootFlag != 0;

    CString installationFolder = reader.GetField(0);
    CString tempFolder = reader.GetField(1);
    CString installationDir = reader.GetField(2);
    CustCmdsBaseFolder = installationFolder;

    PathMacroTable table(installationFolder, tempFolder, installationDir);
    count = ReadCustomCommands(commands, reboot, table);

    if (count > 0) {
        Log(run, GetText(runner_text::Waiting));
        bool gotCode = false;
        WaitForProcessExit(parent.Get(), gotCode);
        WaitForUmbrixMutexFree();
        Log(run, GetText(runner_text::Complete));
    }
    if (run.dialog)
        run.dialog->RaiseWindow();
    parent.Close();

    run.invoking = GetText(runner_text::Invoking);
    run.completedExitCode = GetFormat(runner_text::CompletedExitCode);
    run.completedNoExitCode = GetText(runner_text::CompletedNoExitCode);
}

void Run(CTarrywickDlg* dialog)
{
    RunState run = {dialog, {}, CString(), CString(), CString()};
    run.startup.cb = sizeof run.startup;
    run.startup.dwFlags = STARTF_USESHOWWINDOW;
    run.startup.wShowWindow = SW_SHOWNORMAL;

    CStringArray commands;
    bool reboot = false;
    int count = 0;
    bool stop = false;
    // A failure before the commands is reported on no command; only the
    // finish step follows it.
    if (!RunReportingFailure(run, CString(), 0, 1, stop, [&] { Prepare(run, commands, reboot, count); }))
        return;

    // A failure inside the preparation or start of a command is reported like
    // a failed start; the run goes on as after one.
    for (int i = 0; i < count && !stop; ++i) {
        const CString& command = commands[i];
        RunReportingFailure(run, command, i, count, stop,
                            [&] { stop = RunCommand(run, command, i, count); });
    }

    if (reboot)
        AskForRestart();
}

}  // namespace

UINT RunCustomCommands(LPVOID param)
{
    CTarrywickDlg* dialog = static_cast<CTarrywickDlg*>(param);
    try {
        Run(dialog);
    } catch (...) {
        // Nothing is left to report it with; the window must still be closable.
    }
    if (dialog)
        dialog->EnableFinishControls();
    return 0;
}
