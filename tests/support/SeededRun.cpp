/*
 * Runs a SeededReader over consecutive seeds on a worker thread while the calling thread times
 * each case. Both threads share a RunState under a critical section. The worker records the seed
 * it starts in a CaseRecordFile and marks the running index, and the watchdog stops the run at the
 * first case past the reader's limit. The crash handlers report from the same state. Each outcome
 * counts as clean, an unexpected error or a wrong result, and the first few faults are printed
 * with their input.
 */
#include "SeededRun.h"

#include "CaseRecordFile.h"
#include "MemoryException.h"
#include "QEException.h"
#include "TrapText.h"
#include "WinSys.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// How often the watchdog wakes to compare the running case's time with the limit.
const int kPollMs = 20;
const int kFaultsPrinted = 5;

// Shared by the watchdog (the caller's thread) and the thread running the
// cases; what either changes it changes under lock.
struct RunState {
    SeededReader* reader = nullptr;
    int cases = 0;
    uint32_t firstSeed = 0;
    CaseRecordFile* record = nullptr;

    CRITICAL_SECTION lock;
    bool stopped = false;  // a case hung: no further case starts, none is counted
    int running = -1;      // index of the case under way, -1 between cases
    DWORD startedAt = 0;
    SeededRunFigures figures;
    int faultsPrinted = 0;
};

// The run the crash handlers report on; null outside RunSeededCases.
RunState* g_active = nullptr;

// Goes around stdio, whose buffers a process that is going down may never flush.
void WriteOut(const char* text, int length)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

int FormatFigures(char* out, size_t size, const char* name, const SeededRunFigures& figures)
{
    return std::snprintf(out, size,
                         "%s: cases %d, crashes %d, hangs %d, unexpected error codes %d, "
                         "wrong results %d (%.1f s)",
                         name, figures.cases, figures.crashes, figures.hangs, figures.unexpected,
                         figures.wrong, figures.seconds);
}

// The crash report: formatted on the stack and written straight to the
// output handle, the process is going down.
void ReportCrash(const char* what)
{
    RunState* state = g_active;
    if (!state)
        return;
    // A copy with crashes set to 1, so the crash report ends with the same figures line a normal
    // run prints.
    SeededRunFigures figures = state->figures;
    figures.crashes = 1;
    char figuresText[256];
    FormatFigures(figuresText, sizeof figuresText, state->reader->Name(), figures);
    char line[512];
    // The seed is firstSeed plus the running index: with firstSeed 100 and running 3, the report
    // names seed 103.
    int length = state->running < 0
        ? std::snprintf(line, sizeof line, "%s: CRASH (%s) between cases\n%s\n",
                        state->reader->Name(), what, figuresText)
        : std::snprintf(line, sizeof line, "%s: CRASH (%s) in the case of seed %lu\n%s\n",
                        state->reader->Name(), what,
                        static_cast<unsigned long>(state->firstSeed + static_cast<uint32_t>(state->running)),
                        figuresText);
    if (length > 0)
        WriteOut(line, length < static_cast<int>(sizeof line) ? length : static_cast<int>(sizeof line) - 1);
    if (state->running < 0)
        return;
    // Last, as it needs the heap: the case's input.
    std::string input = "    input: "
        + Printable(state->reader->DescribeCase(state->firstSeed + static_cast<uint32_t>(state->running)), 400)
        + "\n";
    WriteOut(input.data(), static_cast<int>(input.size()));
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception)
{
    char what[64];
    std::snprintf(what, sizeof what, "exception 0x%08lX",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    ReportCrash(what);
    // EXCEPTION_EXECUTE_HANDLER ends the process once the report is out.
    return EXCEPTION_EXECUTE_HANDLER;
}

void OnAbort(int)
{
    ReportCrash("abort");
}

void InstallCrashReports()
{
    // The handlers are installed once per process, however many runs follow.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, OnAbort);
}

// Prints one fault (the first few of a run only). Called under the lock.
void PrintFault(RunState& state, const char* kind, uint32_t seed, const std::string& detail)
{
    // The counter keeps rising past kFaultsPrinted, so only the first five faults of a run are
    // printed, though all of them are counted.
    if (state.faultsPrinted++ >= kFaultsPrinted)
        return;
    std::string input = state.reader->DescribeCase(seed);
    std::printf("%s: %s at seed %lu: %s\n", state.reader->Name(), kind,
                static_cast<unsigned long>(seed), detail.c_str());
    if (!input.empty())
        std::printf("    input: %s\n", Printable(input, 400).c_str());
    std::fflush(stdout);
}

enum class Outcome { Clean, Unexpected, Wrong };

Outcome RunOne(SeededReader& reader, uint32_t seed, std::string& detail)
{
    int code = 0;
    try {
        code = reader.RunCase(seed);
    } catch (const QEException& failure) {
        // A QEException with a code the reader expects leaves detail empty, and the check below
        // judges the case clean.
        code = failure.GetErrorCode();
        if (!reader.IsExpectedCode(code))
            detail = std::to_string(code) + " (" + failure.GetFunction() + ": " + failure.GetDescription() + ")";
    } catch (const BrokenPromise& broken) {
        // Only BrokenPromise gives a wrong result; every other exception type is unexpected.
        detail = broken.what();
        return Outcome::Wrong;
    } catch (const CMemoryException&) {
        detail = "CMemoryException";
        return Outcome::Unexpected;
    } catch (const std::bad_alloc&) {
        detail = "std::bad_alloc";
        return Outcome::Unexpected;
    } catch (const std::exception& other) {
        detail = std::string("std::exception: ") + other.what();
        return Outcome::Unexpected;
    } catch (...) {
        detail = "an exception of another type";
        return Outcome::Unexpected;
    }
    // Zero or an expected code is clean. Any other code is unexpected, with "code N" as its detail
    // unless the exception already gave one.
    if (code == 0 || reader.IsExpectedCode(code))
        return Outcome::Clean;
    if (detail.empty())
        detail = "code " + std::to_string(code);
    return Outcome::Unexpected;
}

DWORD WINAPI RunCases(void* param)
{
    RunState& state = *static_cast<RunState*>(param);
    const std::string prefix = std::string(state.reader->Name()) + " seed ";
    for (int i = 0; i < state.cases; ++i) {
        uint32_t seed = state.firstSeed + static_cast<uint32_t>(i);
        EnterCriticalSection(&state.lock);
        if (state.stopped) {
            LeaveCriticalSection(&state.lock);
            break;
        }
        // Written under the lock and before running is set, so the file names this case even if it
        // never returns.
        state.record->Write(prefix + std::to_string(seed));
        state.running = i;
        state.startedAt = GetTickCount();
        LeaveCriticalSection(&state.lock);

        std::string detail;
        Outcome outcome = RunOne(*state.reader, seed, detail);

        EnterCriticalSection(&state.lock);
        if (state.stopped) {
            // Counted as a hang already.
            LeaveCriticalSection(&state.lock);
            break;
        }
        // Counted here only when the case ended before the watchdog gave up on it.
        state.running = -1;
        ++state.figures.cases;
        if (outcome == Outcome::Unexpected) {
            ++state.figures.unexpected;
            PrintFault(state, "unexpected error", seed, detail);
        } else if (outcome == Outcome::Wrong) {
            ++state.figures.wrong;
            PrintFault(state, "wrong result", seed, detail);
        }
        LeaveCriticalSection(&state.lock);
    }
    return 0;
}

}  // namespace

std::string FiguresLine(const char* name, const SeededRunFigures& figures)
{
    char line[256];
    FormatFigures(line, sizeof line, name, figures);
    return line;
}

SeededRunFigures RunSeededCases(SeededReader& reader, int cases, uint32_t firstSeed)
{
    // A thread left in a hung case may still come back to its state.
    RunState* state = new RunState;
    state->reader = &reader;
    state->cases = cases;
    state->firstSeed = firstSeed;
    // The file name carries the process id, so test processes running side by side each get their
    // own record.
    state->record = new CaseRecordFile("seeded-run-" + std::to_string(GetCurrentProcessId()) + ".txt");
    InitializeCriticalSection(&state->lock);
    InstallCrashReports();
    g_active = state;

    const DWORD start = GetTickCount();
    const DWORD limit = static_cast<DWORD>(reader.CaseLimitMs());
    HANDLE thread = CreateThread(nullptr, 0, RunCases, state, 0, nullptr);
    // Without a thread no case runs, and the run reports zero cases and one unexpected error.
    if (!thread) {
        ++state->figures.unexpected;
        std::printf("%s: cannot start the thread of the cases\n", reader.Name());
    }
    bool hung = false;
    // Polls every kPollMs until the thread ends or a hang is found.
    while (thread && !hung && WaitForSingleObject(thread, kPollMs) != WAIT_OBJECT_0) {
        EnterCriticalSection(&state->lock);
        // The unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
        if (state->running >= 0 && GetTickCount() - state->startedAt > limit) {
            // The run stops here; the case's thread is left to itself.
            uint32_t seed = firstSeed + static_cast<uint32_t>(state->running);
            state->stopped = true;
            state->running = -1;
            ++state->figures.cases;
            ++state->figures.hangs;
            PrintFault(*state, "HANG", seed, "the case ran past " + std::to_string(limit) + " ms");
            hung = true;
        }
        LeaveCriticalSection(&state->lock);
    }
    if (thread)
        CloseHandle(thread);

    EnterCriticalSection(&state->lock);
    // Cleared under the lock, so a crash after this point finds no active run to report.
    g_active = nullptr;
    SeededRunFigures figures = state->figures;
    LeaveCriticalSection(&state->lock);
    // Elapsed milliseconds as seconds: 2500 ms gives 2.5.
    figures.seconds = (GetTickCount() - start) / 1000.0;
    if (hung)
        std::printf("%s: run stopped at the hang\n", reader.Name());
    std::printf("%s\n", FiguresLine(reader.Name(), figures).c_str());
    std::fflush(stdout);
    // After a hang, the state, its lock and the record stay alive for the abandoned thread, so the
    // record file also stays on disk naming the hung seed.
    if (!hung) {
        delete state->record;
        DeleteCriticalSection(&state->lock);
        delete state;
    }
    return figures;
}
