/*
 * Builds seeded random cases and runs each one through the real programs. A case holds an argument
 * text, a CustCmds.ini text and a choice between the launcher and a direct start of the runner.
 * Each Lane copies the runner and the helpers into a scratch folder of its own. MakeInput turns a
 * seed into an Input, and RunCase writes the settings, starts the programs and hands the runner to
 * DriveRunner, which answers its windows until it ends or the hang limit passes. Run starts one
 * thread per lane; the threads take case indexes from a shared counter and add their faults to
 * shared figures.
 */
#include "ProcessSampleCases.h"

#include "BuildPaths.h"
#include "CWinApp.h"
#include "ChildProcess.h"
#include "CommandLineTokenizer.h"
#include "RandomFormats.h"
#include "RunningProcess.h"
#include "ScratchFolder.h"
#include "TrapText.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <cstdio>
#include <vector>

namespace {

// DriveRunner waits this long for the runner to end on each pass, so the runner's windows are
// scanned about every 50 ms.
const int kPollMs = 50;
// Command lines stay below the system's limit of 32767 characters.
const size_t kArgumentLimit = 30000;
// Commands and texts run past the system's limits (a command line, the log
// box, a message box's text) now and then.
const size_t kCommandLimit = 40000;

const std::vector<std::string> kArgumentPieces = {
    "|", "|", "||", " |", "| ", "-", "-5 ", "1234 ", "0 ", "1 ", " 12abc", "\"", "\" ", "\x83|",
    "\x83\x7C|", "\x81\x40", "\t",
};
// Leading texts placed before the fields: nothing, zeros, a negative, a non-number, a value past
// 32-bit int, both int bounds and blanks. They feed the leading integer that WithoutLiveParent
// reads.
const std::vector<std::string> kLeads = {
    "", "0 ", "0 0 ", "0 1 ", "-5 0 ", "12abc ", "99999999999 ", "- 7 ", "2147483647 -2147483648 ", " \t",
};
// ShowsWindow hides the window only for a non-empty value equal to FALSE ignoring case, so "false"
// hides it while "", "NO" and "TRUE" show it. An empty entry leaves the key out.
const std::vector<std::string> kShowDialog = {
    "", "ShowDialog=FALSE\r\n", "ShowDialog=false\r\n", "ShowDialog=TRUE\r\n", "ShowDialog=\r\n",
    "ShowDialog=NO\r\n",
};
// An empty entry leaves the Reboot key out of the file.
const std::vector<std::string> kReboot = {"", "", "Reboot=TRUE\r\n", "Reboot=true\r\n"};
// Keys written into the [Strings] section, each with a random text or a random printf format as
// its value.
const std::vector<std::string> kTextKeys = {
    "WaitingMsg", "CompleteMsg", "InvokingMsg", "CompletedExitCode", "CompletedNoExitCode",
    "errorMsg", "errorTitle", "ContinueRunningMsg", "rebootMsg", "rebootTitle",
};
const std::vector<std::string> kCommandPieces = {
    "<WinDir>", "<windir>", "<Temp>", "<InstallationDir>", "<InstallerDir>", "<Bad>", "<", ">",
    "\"", " /q", "setup.exe", "%d", "%s",
};

// Returns the text unchanged when it is limit bytes or fewer, else its first limit bytes.
std::string Cut(std::string text, size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// Filled in by Visit. processId is the input; progress and boxes are the results. When several
// dialogs have item 1000, progress keeps the last one visited.
struct WindowsOf {
    DWORD processId;
    HWND progress;
    std::vector<HWND> boxes;
};

// EnumWindows callback. It always returns TRUE so every top-level window is visited.
BOOL CALLBACK Visit(HWND window, LPARAM param)
{
    WindowsOf* found = reinterpret_cast<WindowsOf*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Windows of other processes, hidden windows and windows outside the standard dialog class
    // "#32770" are passed over.
    if (owner != found->processId || !IsWindowVisible(window) || ClassNameOf(window) != "#32770")
        return TRUE;
    // The progress window is the dialog with the log box; any other is a
    // message box (whatever the settings call it).
    if (GetDlgItem(window, 1000))
        found->progress = window;
    else
        found->boxes.push_back(window);
    return TRUE;
}

// Answers the runner's questions with No (or OK), presses OK once the run has
// finished, and waits for the end. "" when all went as promised.
std::string DriveRunner(HANDLE process, DWORD processId, bool expectWindow)
{
    // seenWindow: the progress dialog was found at least once. finished: its OK was seen enabled
    // and was pressed.
    bool seenWindow = false;
    bool finished = false;
    DWORD start = GetTickCount();
    while (WaitForSingleObject(process, kPollMs) == WAIT_TIMEOUT) {
        // The unsigned subtraction gives the right elapsed time even across a GetTickCount
        // wrap-around. On timeout the runner is killed and waited for, so it no longer holds the
        // lane's files when the next case starts.
        if (GetTickCount() - start > static_cast<DWORD>(kHangLimitMs)) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, kHangLimitMs);
            // The window showed but its OK never became enabled, so the hang is reported as the
            // unfinished finish step.
            if (seenWindow && !finished)
                return "hang: OK was not enabled within " + std::to_string(kHangLimitMs) + " ms";
            return "hang: the runner did not end within " + std::to_string(kHangLimitMs) + " ms";
        }
        // Rebuilt on every pass, so only the windows open now are pressed.
        WindowsOf windows = {processId, nullptr, {}};
        EnumWindows(&Visit, reinterpret_cast<LPARAM>(&windows));
        // Each message box gets No when it has that button, else OK.
        for (HWND box : windows.boxes)
            PressButton(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
        if (windows.progress) {
            seenWindow = true;
            // The finished flag makes OK get pressed only once, the first time it is seen enabled.
            if (!finished && IsWindowEnabled(GetDlgItem(windows.progress, IDOK))) {
                finished = true;
                PressButton(windows.progress, IDOK);
            }
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    char text[64];
    // For example, exit code 255 is written as "0x000000FF".
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    // The timeout path has already returned, so any nonzero code here is the runner's own exit
    // status.
    if (code != 0)
        return std::string("crash: the runner ended with ") + text;
    if (seenWindow && !finished)
        return "unfinished: the window closed before its finish step";
    if (expectWindow && !seenWindow)
        return "unfinished: the runner ended without showing its window";
    return std::string();
}

// Whether the runner started with these arguments shows its window: what it
// reads of "ShowDialog", read the same way.
bool ShowsWindow(const std::string& arguments)
{
    // The "x " is a dummy program name that AfxSkipProgramName drops, so the tokenizer starts at
    // the arguments. Its field 0 names the folder whose Setup\\CustCmds.ini is read.
    CString folder = CommandLineTokenizer(AfxSkipProgramName(("x " + arguments).c_str())).GetField(0);
    std::string path = std::string(folder.GetString()) + "\\Setup\\CustCmds.ini";
    char value[1024] = {};
    DWORD read = GetPrivateProfileStringA("CustomCommands", "ShowDialog", "", value, sizeof value,
                                          path.c_str());
    // A missing key or "ShowDialog=" gives read 0, so the window counts as shown.
    return !(read != 0 && CString(value).CompareNoCase("FALSE") == 0);
}

// A parent id that names a running process makes the runner wait for it, as
// it must: such a text is given a parent id 0 first.
std::string WithoutLiveParent(const std::string& arguments)
{
    CommandLineTokenizer reader(AfxSkipProgramName(("x " + arguments).c_str()));
    bool found = false;
    // Reads the leading integer. For example, "0 1 ..." gives 0 and the text is returned
    // unchanged.
    int parent = reader.GetNextInteger(found);
    if (!found || parent == 0)
        return arguments;
    // If that id can be opened, "0 " is put in front. For example, "4 |..." becomes "0 4 |...", so
    // the parent id read is 0.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(parent));
    if (!process)
        return arguments;
    CloseHandle(process);
    return "0 " + arguments;
}

}  // namespace

// One lane of the sample: its folders and programs.
struct ProcessSample::Lane {
    Lane()
    {
        // RunCase writes CustCmds.ini into installation\\Setup, next to this copy of the runner.
        // Each lane therefore uses only its own files.
        CopyFileTo(build_paths::TarrywickProbe(), runner);
        CopyFileTo(build_paths::Recorder(), recorder);
        CopyFileTo(build_paths::Sleeper(), sleeper);
    }
    Input MakeInput(uint32_t seed) const;
    // "" when the programs kept their promises; else the fault, beginning
    // with "crash", "hang" or "unfinished".
    std::string RunCase(const Input& input) const;

    // Members are initialised in this order, so root exists before the paths built from it. The
    // constructor body runs after all of them.
    ScratchFolder root{"sample"};
    std::string installation = root / "inst";
    std::string runner = installation + "\\Setup\\Tarrywick.exe";
    std::string recorder = root / "tools\\rec.exe";
    std::string sleeper = root / "tools\\sleep.exe";
};

// With lanes at 0 or below there are no lanes, so Run starts no thread and returns zero figures.
ProcessSample::ProcessSample(int lanes)
{
    for (int i = 0; i < lanes; ++i)
        m_lanes.push_back(std::make_unique<Lane>());
}

// Defined here, where Lane is a complete type, because the unique_ptr<Lane> members need the full
// type to destroy it.
ProcessSample::~ProcessSample() = default;

ProcessSample::Input ProcessSample::Lane::MakeInput(uint32_t seed) const
{
    // Every choice is drawn from random in a fixed order, so a seed always gives the same Input.
    // Adding or reordering draws changes the case of every seed.
    TrapText random(seed);
    Input input;
    input.throughLauncher = random.OneIn(3);

    std::string field0 = installation;
    // Case 0 replaces the folder field with random pieces, and case 1 adds a trailing backslash.
    // All other values keep the real installation folder.
    switch (random.Below(6)) {
    case 0:
        field0 = random.Text(kArgumentPieces, 4, 0);
        break;
    case 1:
        field0 += "\\";
        break;
    default:
        break;
    }
    // Either one random text, or the layout lead, text, "|", folder, "|", text, "|", text, "|",
    // text.
    if (random.OneIn(6)) {
        input.arguments = random.Text(kArgumentPieces, 16, 20, 0);
    } else {
        input.arguments = random.Pick(kLeads) + random.Text(kArgumentPieces, 2, 0) + "|" + field0 + "|"
            + random.Text(kArgumentPieces, 3, 20, 0) + "|" + random.Text(kArgumentPieces, 3, 20, 0) + "|"
            + random.Text(kArgumentPieces, 3, 0);
    }
    // Kept under kArgumentLimit, so the command line stays within the system's limit.
    input.arguments = Cut(input.arguments, kArgumentLimit);

    std::string commands;
    int count = random.Below(5);
    for (int i = 0; i < count; ++i) {
        std::string command;
        switch (random.Below(6)) {
        case 0:
            // The recorder path is quoted here. In case 3 it is unquoted and the pieces follow
            // with no blank, so the name runs into its arguments. Case 2 names a program in a
            // folder that does not exist.
            command = "\"" + recorder + "\" " + random.Text(kCommandPieces, 6, 30, 3);
            break;
        case 1:
            // The sleeper gets a random duration and any int as its exit code, taken from Next.
            command = "\"" + sleeper + "\" ms=" + std::to_string(random.Below(300))
                + " exit=" + std::to_string(static_cast<int>(random.Next()));
            break;
        case 2:
            command = "\"Z:\\tw-no such folder\\x.exe\" " + random.Text(kCommandPieces, 4, 0);
            break;
        case 3:
            command = recorder + random.Text(kCommandPieces, 4, 0);
            break;
        default:
            command = random.Text(kCommandPieces, 8, 20, 5);
            break;
        }
        // Sometimes the number is i + 1. For example, i = 0 can write Commands_1 and i = 1 then
        // writes Commands_1 again, so Commands_0 is missing and a key is repeated.
        commands += "Commands_" + std::to_string(random.OneIn(8) ? i + 1 : i) + "="
            + Cut(command, kCommandLimit) + "\r\n";
    }
    std::string strings;
    // Half the time there is no [Strings] section at all.
    int overrides = random.OneIn(2) ? random.Below(4) : 0;
    for (int i = 0; i < overrides; ++i) {
        std::string value = random.OneIn(2) ? RandomFormat(random) : random.Text(kCommandPieces, 8, 30, 3);
        strings += random.Pick(kTextKeys) + "=" + Cut(value, kCommandLimit) + "\r\n";
    }
    input.settings = "[CustomCommands]\r\n" + random.Pick(kShowDialog) + random.Pick(kReboot) + commands;
    if (!strings.empty())
        input.settings += "[Strings]\r\n" + strings;
    // Now and then random "=", brackets and line ends are appended after all sections.
    if (random.OneIn(8))
        input.settings += random.Text({"=", "[", "]", "\r\n"}, 8, 0);
    return input;
}

std::string ProcessSample::Lane::RunCase(const Input& input) const
{
    // Written first, because ShowsWindow reads this file.
    WriteFileText(installation + "\\Setup\\CustCmds.ini", input.settings);
    // The adjusted text is what gets run. The fault report in RunLane prints input.arguments as it
    // was before this change.
    const std::string arguments = WithoutLiveParent(input.arguments);
    const bool window = ShowsWindow(arguments);
    const std::string folder = root.Path();

    if (!input.throughLauncher) {
        // Each program starts with the lane's root as its current folder.
        ChildProcess started(runner, "\"" + runner + "\" " + arguments, folder);
        return DriveRunner(started.Handle(), started.Id(), window);
    }
    std::string duvir = build_paths::Duvir();
    ChildProcess launcher(duvir, "\"" + duvir + "\" " + arguments, folder);
    // The launcher is waited for first. The runner it may have started is then found by its path
    // in this lane.
    if (!launcher.WaitForExit(kHangLimitMs))
        return "hang: the launcher did not end within " + std::to_string(kHangLimitMs) + " ms";
    DWORD code = launcher.ExitCode();
    // Only this lane starts its own copy of the runner.
    HANDLE child = OpenProcessRunning(runner);
    // The launcher's accepted exit codes are 0 and -1. Any other code is reported after the runner
    // handle is released.
    if (code != 0 && code != static_cast<DWORD>(-1)) {
        if (child)
            CloseHandle(child);
        char text[64];
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
        return std::string("crash: the launcher ended with ") + text;
    }
    if (!child)
        return std::string();  // nothing started, or it has already ended
    // GetProcessId supplies the id that Visit matches windows against.
    std::string fault = DriveRunner(child, GetProcessId(child), window);
    CloseHandle(child);
    return fault;
}

namespace {

// Shared by all lane threads. next and figures change only under lock, while cases and firstSeed
// stay fixed once the threads start.
struct SampleRun {
    int cases;
    uint32_t firstSeed;
    CRITICAL_SECTION lock;
    int next = 0;
    ProcessSampleFigures figures;
};

// One per thread. Run fills the whole starts vector before creating any thread, so no later
// push_back can move the elements the threads point at.
struct LaneStart {
    SampleRun* run;
    const ProcessSample::Lane* lane;
};

DWORD WINAPI RunLane(void* param)
{
    LaneStart* start = static_cast<LaneStart*>(param);
    SampleRun& run = *start->run;
    for (;;) {
        EnterCriticalSection(&run.lock);
        // Taking the index under the lock gives each case index to exactly one thread. A thread
        // leaves once the indexes run past cases.
        int index = run.next++;
        LeaveCriticalSection(&run.lock);
        if (index >= run.cases)
            break;
        // For example, firstSeed 1 and index 23 give seed 24. The unsigned sum wraps past the top
        // of uint32_t.
        uint32_t seed = run.firstSeed + static_cast<uint32_t>(index);
        ProcessSample::Input input = start->lane->MakeInput(seed);
        std::string fault;
        // An exception from RunCase becomes an "unfinished" fault, and the thread goes on to its
        // next case.
        try {
            fault = start->lane->RunCase(input);
        } catch (const std::exception& failure) {
            fault = std::string("unfinished: ") + failure.what();
        }
        // Counting and printing happen under one lock, so the reports of different lanes do not
        // interleave.
        EnterCriticalSection(&run.lock);
        ++run.figures.cases;
        if (!fault.empty()) {
            // Faults are counted by their prefix, so any text other than "crash..." or "hang...",
            // exception texts included, counts as unfinished.
            if (fault.compare(0, 5, "crash") == 0)
                ++run.figures.crashes;
            else if (fault.compare(0, 4, "hang") == 0)
                ++run.figures.hangs;
            else
                ++run.figures.unfinished;
            std::printf("ProcessSample: %s at seed %lu (%s)\n    arguments: %s\n    CustCmds.ini: %s\n",
                        fault.c_str(), static_cast<unsigned long>(seed),
                        input.throughLauncher ? "duvir" : "Tarrywick", Printable(input.arguments, 600).c_str(),
                        Printable(input.settings, 600).c_str());
            std::fflush(stdout);
        }
        LeaveCriticalSection(&run.lock);
    }
    return 0;
}

}  // namespace

ProcessSampleFigures ProcessSample::Run(int cases, uint32_t firstSeed)
{
    // Lives on this stack frame, and every thread is joined before it goes.
    SampleRun run;
    run.cases = cases;
    run.firstSeed = firstSeed;
    InitializeCriticalSection(&run.lock);
    DWORD start = GetTickCount();
    std::vector<LaneStart> starts;
    for (auto& lane : m_lanes)
        starts.push_back({&run, lane.get()});
    std::vector<HANDLE> threads;
    for (LaneStart& laneStart : starts) {
        // If a thread cannot be created, the other lanes take its cases, since indexes come from
        // the shared counter.
        HANDLE thread = CreateThread(nullptr, 0, RunLane, &laneStart, 0, nullptr);
        if (thread)
            threads.push_back(thread);
    }
    // Every wait of a case has its bound: the lanes end.
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    // Deleted only after every thread has ended, because the threads enter this lock.
    DeleteCriticalSection(&run.lock);
    // The elapsed time is printed in seconds, so for example 12345 ms prints as 12.3.
    std::printf("ProcessSample: cases %d, crashes %d, hangs %d, unfinished windows %d (%.1f s)\n",
                run.figures.cases, run.figures.crashes, run.figures.hangs, run.figures.unfinished,
                (GetTickCount() - start) / 1000.0);
    std::fflush(stdout);
    return run.figures;
}
