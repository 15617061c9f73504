// Times the runner side by side with its baselines, in one run on one Wine
// prefix: medians of several repetitions, ratios.
//   bench-driver <Tarrywick.exe> <baseline.exe> <noop.exe> <scratch folder> [row [repetitions]]
// With row, only the rows whose name holds that text are run; repetitions
// replaces each row's own count.
#include "BenchClock.h"
#include "WinSys.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRepetitions = 5;
const int kWindowRepetitions = 3;
const int kCommands = 50;
const int kWindowCommands = 200;
const double kRunLimitSeconds = 600;
// The log box's cap, and the bytes of argument of each command of the row
// whose log passes it four times.
const int kLogLimit = 32766;
const int kPastTheCapArgument = 200;

struct Watch {
    DWORD processId;
    double finished;  // when the runner's window let OK be pressed, or 0
};

// Presses OK in a visible dialog of the process whose OK button is enabled:
// the finished "Command Progress" window (noting the time) or a message box.
BOOL CALLBACK PressOk(HWND window, LPARAM param)
{
    Watch& watch = *reinterpret_cast<Watch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != watch.processId || !IsWindowVisible(window))
        return TRUE;
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    HWND ok = GetDlgItem(window, IDOK);
    if (std::string(className) != "#32770" || !ok || !IsWindowEnabled(ok))
        return TRUE;
    char caption[32] = {};
    GetWindowTextA(window, caption, sizeof caption);
    if (std::string(caption) == "Command Progress" && watch.finished == 0)
        watch.finished = Seconds();
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    return TRUE;
}

// Runs the command line to its end, pressing OK wherever the program offers
// it; returns the seconds until the run was over (the process ended or, with
// the runner's window, OK could be pressed), or -1.
double Time(const std::string& commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    std::string line = commandLine;
    double start = Seconds();
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return -1;
    CloseHandle(started.hThread);
    Watch watch = {started.dwProcessId, 0};
    DWORD wait = WAIT_TIMEOUT;
    while (Seconds() - start < kRunLimitSeconds) {
        wait = WaitForSingleObject(started.hProcess, 20);
        if (wait != WAIT_TIMEOUT)
            break;
        EnumWindows(&PressOk, reinterpret_cast<LPARAM>(&watch));
    }
    double elapsed = (watch.finished != 0 ? watch.finished : Seconds()) - start;
    if (wait != WAIT_OBJECT_0)
        TerminateProcess(started.hProcess, 1);
    CloseHandle(started.hProcess);
    return wait == WAIT_OBJECT_0 ? elapsed : -1;
}

double MedianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Row {
    std::string what;
    const char* firstName;
    const char* secondName;
    double target;  // 0: none
    double first;
    double second;
};

// One row to run: its name and how to run it.
struct Pending {
    std::string what;
    const char* firstName;
    std::string first;
    const char* secondName;
    std::string second;
    int repetitions;
    double target;
};

// Runs the row's two command lines in turn, repetitions times each, so that
// both meet the same load of the machine; the result has their medians (-1
// when a run failed).
Row Compare(const Pending& row, int repetitions)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    for (int i = 0; i < repetitions; ++i) {
        firstTimes.push_back(Time(row.first));
        secondTimes.push_back(Time(row.second));
    }
    if (*std::min_element(firstTimes.begin(), firstTimes.end()) < 0
        || *std::min_element(secondTimes.begin(), secondTimes.end()) < 0)
        return {row.what, row.firstName, row.secondName, row.target, -1, -1};
    return {row.what, row.firstName, row.secondName, row.target, MedianOf(firstTimes), MedianOf(secondTimes)};
}

void Write(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// An installation folder below folder whose "CustCmds.ini" holds the commands;
// returns the runner's command line for it.
std::string Deployment(const std::string& runner, const std::string& folder, const std::string& name,
                       bool window, const std::vector<std::string>& commands)
{
    std::string installation = folder + "\\" + name;
    CreateDirectoryA(installation.c_str(), nullptr);
    CreateDirectoryA((installation + "\\Setup").c_str(), nullptr);
    std::string ini = "[CustomCommands]\r\n";
    if (!window)
        ini += "ShowDialog=FALSE\r\n";
    for (size_t i = 0; i < commands.size(); ++i)
        ini += "Commands_" + std::to_string(i) + "=" + commands[i] + "\r\n";
    Write(installation + "\\Setup\\CustCmds.ini", ini);
    return "\"" + runner + "\" |" + installation + "|";
}

void Report(const Row& row)
{
    std::printf("%-36s %-8s %7.3f s  %-18s %7.3f s  ratio %.2f", row.what.c_str(), row.firstName, row.first,
                row.secondName, row.second, row.first / row.second);
    if (row.target > 0)
        std::printf(" (target <= %.2f)", row.target);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr,
                     "usage: bench-driver <Tarrywick.exe> <baseline.exe> <noop.exe> <folder> [row [repetitions]]\n");
        return 2;
    }
    std::string runner = argv[1];
    std::string baseline = argv[2];
    std::string noop = argv[3];
    std::string folder = argv[4];
    std::string only = argc >= 6 ? argv[5] : "";
    int repetitions = argc == 7 ? std::atoi(argv[6]) : 0;

    std::vector<std::string> fifty;
    std::string batch = "@echo off\r\n";
    for (int i = 0; i < kCommands; ++i) {
        fifty.push_back("\"" + noop + "\" " + std::to_string(i));
        batch += fifty.back() + "\r\n";
    }
    std::string batchFile = folder + "\\fifty.bat";
    Write(batchFile, batch);
    std::vector<std::string> twoHundred;
    for (int i = 0; i < kWindowCommands; ++i)
        twoHundred.push_back("\"" + noop + "\" " + std::to_string(i));
    // A program that is not there, named with 16 KB of arguments; and a path
    // of 16 KB without a blank, which the log box has to wrap by letters.
    std::string failed = "C:\\no such folder\\missing.exe";
    while (failed.size() < 16384)
        failed += " argument";
    std::string failedWord = "C:\\no\\" + std::string(16384 - 6, 'x');
    // Trivial commands with 200 bytes of arguments, as many as make a log of
    // four times the box's cap ("Invoking " and "Completed exit code:0").
    std::vector<std::string> pastTheCap;
    for (size_t log = 0; log < 4u * kLogLimit;) {
        std::string count = std::to_string(pastTheCap.size());
        pastTheCap.push_back("\"" + noop + "\" " + count + " "
                             + std::string(kPastTheCapArgument - count.size() - 1, 'a'));
        log += 9 + pastTheCap.back().size() + 2 + 21 + 2;
    }
    std::string pastTheCapName = "past the cap (" + std::to_string(pastTheCap.size()) + " commands)";

    std::string runFifty = Deployment(runner, folder, "fifty", false, fifty);
    std::string runNone = Deployment(runner, folder, "none", false, {});
    std::string manyWindow = Deployment(runner, folder, "many-window", true, twoHundred);
    std::string many = Deployment(runner, folder, "many", false, twoHundred);
    std::string failedWindow = Deployment(runner, folder, "failed-window", true, {failed});
    std::string failedNoWindow = Deployment(runner, folder, "failed", false, {failed});
    std::string failedWordWindow = Deployment(runner, folder, "failed-word-window", true, {failedWord});
    std::string failedWordNoWindow = Deployment(runner, folder, "failed-word", false, {failedWord});
    std::string pastTheCapWindow = Deployment(runner, folder, "past-the-cap-window", true, pastTheCap);
    std::string pastTheCapNoWindow = Deployment(runner, folder, "past-the-cap", false, pastTheCap);

    std::vector<Pending> pending = {
        {"50 trivial commands, no window", "runner", runFifty, "cmd.exe batch file",
         "cmd /c \"" + batchFile + "\"", kRepetitions, 1.15},
        {"no commands, no window", "runner", runNone, "start-up baseline", "\"" + baseline + "\"",
         kRepetitions, 1.5},
        {"200 trivial commands", "window", manyWindow, "no window", many, kWindowRepetitions, 1.2},
        {pastTheCapName, "window", pastTheCapWindow, "no window", pastTheCapNoWindow, kWindowRepetitions, 1.3},
        {"one failed 16 KB command", "window", failedWindow, "no window", failedNoWindow, kWindowRepetitions,
         0},
        {"one failed 16 KB command, no blank", "window", failedWordWindow, "no window", failedWordNoWindow,
         kWindowRepetitions, 0},
    };

    // One warm-up start of each program, so no column pays for first loads.
    Time(runNone);
    Time(Deployment(runner, folder, "none-window", true, {}));
    Time("\"" + baseline + "\"");
    Time("cmd /c \"" + batchFile + "\"");

    std::vector<Row> rows;
    for (const Pending& row : pending) {
        if (row.what.find(only) == std::string::npos)
            continue;
        rows.push_back(Compare(row, repetitions > 0 ? repetitions : row.repetitions));
        if (rows.back().first < 0 || rows.back().second < 0) {
            std::fprintf(stderr, "bench: a run of \"%s\" failed or timed out\n", row.what.c_str());
            return 1;
        }
    }
    if (repetitions > 0)
        std::printf("medians of %d runs each\n", repetitions);
    else
        std::printf("medians of %d runs each (%d for the window rows)\n", kRepetitions, kWindowRepetitions);
    for (const Row& row : rows)
        Report(row);
    return 0;
}
