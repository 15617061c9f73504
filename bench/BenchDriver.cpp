// Times the runner side by side with its baselines, in one run on one Wine
// prefix: 5 repetitions each, medians, ratios.
//   bench-driver <Tarrywick.exe> <baseline.exe> <noop.exe> <scratch folder>
#include "BenchClock.h"
#include "WinSys.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRepetitions = 5;
const int kCommands = 50;

// Runs the command line to its end; returns the seconds it took, or -1.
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
    DWORD wait = WaitForSingleObject(started.hProcess, 600000);
    double elapsed = Seconds() - start;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return wait == WAIT_OBJECT_0 ? elapsed : -1;
}

double Median(const std::string& commandLine)
{
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i)
        times.push_back(Time(commandLine));
    std::sort(times.begin(), times.end());
    return times[kRepetitions / 2];
}

void Write(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

void Report(const char* what, double runner, const char* baselineName, double baseline, double target)
{
    double ratio = runner / baseline;
    std::printf("%-44s runner %7.3f s  %-22s %7.3f s  ratio %.2f (target <= %.2f)\n", what, runner,
                baselineName, baseline, ratio, target);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench-driver <Tarrywick.exe> <baseline.exe> <noop.exe> <folder>\n");
        return 2;
    }
    std::string runner = argv[1];
    std::string baseline = argv[2];
    std::string noop = argv[3];
    std::string folder = argv[4];

    std::string withCommands = folder + "\\fifty";
    std::string withoutCommands = folder + "\\none";
    CreateDirectoryA(withCommands.c_str(), nullptr);
    CreateDirectoryA((withCommands + "\\Setup").c_str(), nullptr);
    CreateDirectoryA(withoutCommands.c_str(), nullptr);
    CreateDirectoryA((withoutCommands + "\\Setup").c_str(), nullptr);
    std::string ini = "[CustomCommands]\r\nShowDialog=FALSE\r\n";
    std::string batch = "@echo off\r\n";
    for (int i = 0; i < kCommands; ++i) {
        ini += "Commands_" + std::to_string(i) + "=\"" + noop + "\" " + std::to_string(i) + "\r\n";
        batch += "\"" + noop + "\" " + std::to_string(i) + "\r\n";
    }
    Write(withCommands + "\\Setup\\CustCmds.ini", ini);
    Write(withoutCommands + "\\Setup\\CustCmds.ini", "[CustomCommands]\r\nShowDialog=FALSE\r\n");
    std::string batchFile = folder + "\\fifty.bat";
    Write(batchFile, batch);

    // One warm-up start of each program, so no column pays for first loads.
    Time("\"" + runner + "\" |" + withoutCommands + "|");
    Time("\"" + baseline + "\"");
    Time("cmd /c \"" + batchFile + "\"");

    double runFifty = Median("\"" + runner + "\" |" + withCommands + "|");
    double batchFifty = Median("cmd /c \"" + batchFile + "\"");
    double runNone = Median("\"" + runner + "\" |" + withoutCommands + "|");
    double baseStart = Median("\"" + baseline + "\"");
    if (runFifty < 0 || batchFifty < 0 || runNone < 0 || baseStart < 0) {
        std::fprintf(stderr, "bench: a run failed or timed out\n");
        return 1;
    }
    std::printf("medians of %d runs each\n", kRepetitions);
    Report("50 trivial commands, no window", runFifty, "cmd.exe batch file", batchFifty, 1.15);
    Report("no commands, no window", runNone, "start-up baseline", baseStart, 1.5);
    return 0;
}
