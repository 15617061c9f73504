// The command worker in the real runner: waits, starts, watches and reports.
#include "MachineValue.h"
#include "RunnerTestSupport.h"
#include "RunningProcess.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// System time in 100-ns units, the scale the helpers' records are compared with.
unsigned long long Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// The value of the first "key=" line of a helper's record, as a number.
unsigned long long RecordedTime(const std::string& record, const std::string& key)
{
    // Only the first "key=" counts; a missing key reads as 0, which the callers treat as never
    // recorded.
    size_t at = record.find(key + "=");
    if (at == std::string::npos)
        return 0;
    // std::stoull stops at the first non-digit, so the rest of the record after the number is
    // ignored.
    return std::stoull(record.substr(at + key.size() + 1));
}

std::string SystemText(DWORD error)
{
    char buffer[1024] = {};
    // FormatMessageA returns 0 on failure, giving an empty string; the log tests compare this text
    // exactly.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  error, 0, buffer, sizeof buffer, nullptr);
    return std::string(buffer, length);
}

// Positions of the needles in text, in order; fails the test when one is
// missing or out of order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& needles)
{
    size_t from = 0;
    for (const std::string& needle : needles) {
        // Searching from the end of the last match makes the needles count only in order and
        // without overlap.
        size_t at = text.find(needle, from);
        // ASSERT_NE returns from this helper only; the calling test keeps running after the
        // failure is recorded.
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << needle << "\nin:\n" << text;
        from = at + needle.size();
    }
}

// A helper program copied into a test's folder, with its own record file.
class HelperCopy {
public:
    HelperCopy(const ScratchFolder& folder, const std::string& source, const std::string& name)
        : m_path(folder / name)
    {
        // Each test works on its own copy, so record files of different tests or names never mix.
        CopyFileTo(source, m_path);
    }
    const std::string& Path() const { return m_path; }
    std::string Quoted() const { return "\"" + m_path + "\""; }
    std::string Record() const { return ReadFileText(m_path + ".record.txt"); }
    // True once the helper has written its record file next to its path.
    bool Ran() const { return FileExists(m_path + ".record.txt"); }
    bool WaitForRecord(const std::string& key) const
    {
        // Polls the record until the key shows up or kHangLimitMs passes.
        return WaitUntil([&] { return Record().find(key + "=") != std::string::npos; }, kHangLimitMs);
    }

private:
    std::string m_path;
};

// A named mutex the test holds on a thread of its own until Release.
class HeldMutex {
public:
    explicit HeldMutex(const char* name)
    {
        // Both events are manual-reset, so one SetEvent stays seen by every later wait.
        m_taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_name = name;
        // A mutex belongs to the thread that took it, so a thread of its own holds it until
        // Release and releases it itself.
        m_thread = CreateThread(nullptr, 0, &HeldMutex::Hold, this, 0, nullptr);
        // The runner is started only after this returns, so it always finds the mutex held.
        WaitForSingleObject(m_taken, kHangLimitMs);
    }
    ~HeldMutex()
    {
        Release();
        WaitForSingleObject(m_thread, kHangLimitMs);
        CloseHandle(m_thread);
        CloseHandle(m_taken);
        CloseHandle(m_release);
    }
    // Returns the time of the release.
    unsigned long long Release()
    {
        // m_releasedAt of 0 means not yet released; later calls return the first time.
        if (!m_releasedAt) {
            // The time is taken before the release, so a command started after the release records
            // a time at or past it.
            m_releasedAt = Now();
            SetEvent(m_release);
            // Joining the thread means the mutex is really free when Release returns.
            WaitForSingleObject(m_thread, kHangLimitMs);
        }
        return m_releasedAt;
    }

private:
    static DWORD WINAPI Hold(void* param)
    {
        HeldMutex* self = static_cast<HeldMutex*>(param);
        // Taken with initial ownership, then m_taken lets the constructor go on.
        HANDLE mutex = CreateMutexA(nullptr, TRUE, self->m_name);
        SetEvent(self->m_taken);
        WaitForSingleObject(self->m_release, kHangLimitMs);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return 0;
    }

    const char* m_name;
    HANDLE m_taken;
    HANDLE m_release;
    HANDLE m_thread;
    unsigned long long m_releasedAt = 0;
};

// A named mutex that a thread of the test took and ended with: the first
// wait on it after that gets WAIT_ABANDONED, later ones do not. Tells whether
// any process has waited on it since.
class AbandonedMutex {
public:
    explicit AbandonedMutex(const char* name)
    {
        // Created without an owner; the test keeps this handle so the mutex stays alive.
        m_mutex = CreateMutexA(nullptr, FALSE, name);
        // The thread takes the mutex and ends without releasing it, leaving it abandoned before
        // the constructor returns.
        HANDLE thread = CreateThread(nullptr, 0, &AbandonedMutex::TakeAndEnd, m_mutex, 0, nullptr);
        WaitForSingleObject(thread, kHangLimitMs);
        CloseHandle(thread);
    }
    ~AbandonedMutex() { CloseHandle(m_mutex); }
    // True when no one has waited on it; asked once.
    bool Untouched()
    {
        // Only the first wait after the owner's end gets WAIT_ABANDONED; any wait by the runner in
        // between would turn this into WAIT_OBJECT_0.
        DWORD wait = WaitForSingleObject(m_mutex, kHangLimitMs);
        // Both results grant ownership, so the mutex is given back either way; a timeout leaves
        // nothing to release and counts as touched.
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            ReleaseMutex(m_mutex);
        return wait == WAIT_ABANDONED;
    }

private:
    static DWORD WINAPI TakeAndEnd(void* mutex)
    {
        WaitForSingleObject(mutex, kHangLimitMs);
        return 0;
    }

    HANDLE m_mutex;
};

std::string Commands(const std::vector<std::string>& commands)
{
    std::string lines;
    // Numbers the keys from Commands_0 in the given order.
    for (size_t i = 0; i < commands.size(); ++i)
        lines += "Commands_" + std::to_string(i) + "=" + commands[i] + "\r\n";
    return lines;
}

}  // namespace

TEST(CommandWorker, CommandsWaitForTheParentInstaller)
{
    ScratchFolder install("parent");
    HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
    WriteCustCmds(install.Path(), CustCmdsText(Commands({recorder.Quoted()})));
    ParentInstaller parent;
    RunnerSession run(build_paths::Tarrywick(),
                      RunnerArguments(install.Path(), "T", "D", std::to_string(parent.Id()) + " "));
    ASSERT_TRUE(run.WaitForLog("Waiting for parent installer to complete...\r\n"));
    // Two seconds in which the command must not have started while the parent still runs.
    Sleep(2000);
    EXPECT_FALSE(recorder.Ran());
    EXPECT_EQ(run.Log().find("Parent installer complete."), std::string::npos);
    parent.End();
    ASSERT_TRUE(run.WaitForFinish());
    ASSERT_TRUE(parent.Process().WaitForExit(0));
    FILETIME created, exited, kernel, user;
    ASSERT_TRUE(GetProcessTimes(parent.Process().Handle(), &created, &exited, &kernel, &user));
    // The parent's exit time on the same scale as Now, so the recorder's start can be compared
    // with it.
    unsigned long long parentEnd = (static_cast<unsigned long long>(exited.dwHighDateTime) << 32)
        | exited.dwLowDateTime;
    // The recorded start of the command is at or after the parent's exit.
    EXPECT_GE(RecordedTime(recorder.Record(), "time"), parentEnd);
    ExpectInOrder(run.Log(), {"Waiting for parent installer to complete...\r\n",
                              "Parent installer complete.\r\n",
                              // The profile functions drop the quotes around a whole value.
                              "Invoking " + recorder.Path() + "\r\n",
                              "Completed exit code:0\r\n"});
    EXPECT_TRUE(run.CloseWithOk());
}

TEST(CommandWorker, CommandsWaitWhileTheChainedInstallerMutexIsHeld)
{
    ScratchFolder install("umbrix held");
    HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
    WriteCustCmds(install.Path(), CustCmdsText(Commands({recorder.Quoted()})));
    // Held before the runner starts, so the runner sees it taken from its first look.
    HeldMutex held("_OVUmbrixMutex");
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.WaitForLog("Waiting"));
    Sleep(2000);
    EXPECT_FALSE(recorder.Ran());
    unsigned long long released = held.Release();
    ASSERT_TRUE(run.WaitForFinish());
    // The command started no earlier than the release.
    EXPECT_GE(RecordedTime(recorder.Record(), "time"), released);
    EXPECT_TRUE(run.CloseWithOk());
}

// The helper's copy takes the mutex after its first process has ended: the
// chained installer's a second later, which the runner must wait for. The
// other program's first process runs until the test lets it end, and its copy
// takes the mutex once the run has finished: while it runs, a runner that
// waited for the mutex to be taken would wait on the mutex the test left
// abandoned.
TEST(CommandWorker, AChainedInstallerIsWaitedForThroughItsMutex)
{
    struct Row {
        const char* what;
        const char* helper;
        bool chained;
        // A row either runs the program named by its path or names it bare and lets the runner
        // find it.
        bool searched;  // named without a folder, beside a runner in a folder with blanks
    } rows[] = {
        {"by its path", "umbrix", true, false},
        {"found by the search", "umbrix", true, true},
        {"not the chained installer", "notumbrix", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder install(std::string("chained-") + row.helper);
        ScratchFolder setup("chained setup");
        // For a searched row the program sits beside the runner, in a folder with a blank.
        const ScratchFolder& home = row.searched ? setup : install;
        HelperCopy chained(home, row.chained ? build_paths::Umbrix() : build_paths::NotUmbrix(),
                           std::string(row.helper) + ".exe");
        NamedEvent finished("umbrix-go");
        NamedEvent stay("umbrix-stay");
        WriteFileText(chained.Path() + ".timings",
                      row.chained ? "1000 2000"
                                  : std::to_string(kHangLimitMs) + " 1000 " + finished.Name() + " " + stay.Name());
        HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
        // The runner runs from its own copy, so the search beside it looks in that folder.
        HelperCopy runner(setup, build_paths::Tarrywick(), "Tarrywick.exe");
        // The chained installer's command is nothing but the path of the file.
        std::string command = row.searched ? row.helper : chained.Path();
        WriteCustCmds(install.Path(), CustCmdsText(Commands({command, recorder.Quoted()})));
        RunnerSession run(runner.Path(), RunnerArguments(install.Path()));
        // Only the other program: while it runs, the test leaves an abandoned mutex and checks
        // that the runner never waited on it.
        if (!row.chained) {
            ASSERT_TRUE(run.WaitForLog("Invoking " + command + "\r\n"));
            AbandonedMutex mutex("_OVUmbrixMutex");
            Sleep(2000);
            EXPECT_TRUE(mutex.Untouched()) << "the mutex was looked at while the program ran";
            // Lets the program's first process end so the run can go on.
            stay.Set();
        }
        ASSERT_TRUE(run.WaitForFinish());
        // Signalled only after the run has finished, so the other program's copy takes the mutex
        // only then.
        finished.Set();
        // Every row waits until the helper records its release, so its times can be compared.
        ASSERT_TRUE(chained.WaitForRecord("releasing")) << chained.Record();
        unsigned long long next = RecordedTime(recorder.Record(), "time");
        ASSERT_NE(next, 0u);
        if (row.chained) {
            // The next command started no earlier than the chained installer let go of its mutex.
            EXPECT_GE(next, RecordedTime(chained.Record(), "releasing")) << run.Log();
        }
        if (row.searched) {
            // The found path is logged in quotes.
            EXPECT_NE(run.Log().find("Invoking \"" + chained.Path() + "\"\r\n"), std::string::npos)
                << run.Log();
        }
        EXPECT_TRUE(run.CloseWithOk());
    }
}

TEST(CommandWorker, LogsExitCodesAndFailures)
{
    ScratchFolder install("codes");
    std::string textFile = install / "notes.txt";
    WriteFileText(textFile, "not a program");
    std::string missing = "nosuchprogram_tw";
    WriteCustCmds(install.Path(), CustCmdsText(Commands({SleeperCommand(100, 3), SleeperCommand(300, 259),
                                                         missing, textFile})));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.WaitForFinish());
    std::string log = run.Log();
    // Error 2 for a program that is not found and 193 for a file that is not a program; the system
    // texts are taken at run time so the log can be matched exactly.
    std::string text2 = SystemText(ERROR_FILE_NOT_FOUND);
    std::string text193 = SystemText(ERROR_BAD_EXE_FORMAT);
    EXPECT_FALSE(text193.empty());
    // Exit code 259 is logged as a plain number like any other; failures use "Error code:N
    // occurred on command C", a newline, the system text, then "\n\r\n".
    ExpectInOrder(log, {"Invoking " + SleeperCommand(100, 3) + "\r\n", "Completed exit code:3\r\n",
                        "Invoking " + SleeperCommand(300, 259) + "\r\n", "Completed exit code:259\r\n",
                        "Error code:2 occurred on command " + missing + "\n" + text2 + "\n\r\n",
                        "Error code:193 occurred on command " + textFile + "\n" + text193 + "\n\r\n"});
    EXPECT_TRUE(run.CloseWithOk());
}

// "long" (searched for: no folder) and 33000 bytes of arguments.
std::string CommandTooLongToStart()
{
    std::string command = "long";
    // Grows by 10 bytes at a time until at least 33000 bytes.
    while (command.size() < 33000)
        command += " xxxxxxxxx";
    return command;
}

// A command too long for the system is refused by it like any failed start;
// the next command still runs.
TEST(CommandWorker, ACommandTooLongToStartIsAFailedStart)
{
    ScratchFolder install("long command");
    HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
    std::string tooLong = CommandTooLongToStart();
    WriteCustCmds(install.Path(), CustCmdsText(Commands({tooLong, recorder.Quoted()})));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    // The runner's exit code in hex helps tell a crash from a hang.
    ASSERT_TRUE(run.WaitForFinish()) << "exit code " << std::hex << run.Process().ExitCode();
    EXPECT_TRUE(recorder.Ran());
    std::string log = run.Log();
    // The failure's report ends with the command's last bytes and a newline; the recorder's run
    // must come after it.
    size_t failure = log.find(" xxxxxxxxx\n");
    ASSERT_NE(failure, std::string::npos);
    ExpectInOrder(log.substr(failure), {"Invoking " + recorder.Path() + "\r\n", "Completed exit code:0\r\n"});
    EXPECT_TRUE(run.CloseWithOk());
}

// From 65536 bytes on, the system would start the line's first bytes: here
// those name a program of their own, which never runs.
TEST(CommandWorker, ACommandPast65535BytesNeverStartsItsFirstBytes)
{
    ScratchFolder install("longer command");
    HelperCopy first(install, build_paths::Recorder(), "first.exe");
    HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
    // The quoted path plus a blank plus 65535 bytes: well past 65535 bytes in all.
    const std::string command = first.Quoted() + " " + std::string(65535, 'x');
    WriteCustCmds(install.Path(), CustCmdsText(Commands({command, recorder.Quoted()})));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.WaitForFinish()) << "exit code " << std::hex << run.Process().ExitCode();
    EXPECT_TRUE(recorder.Ran());
    EXPECT_FALSE(first.Ran());
    // The failure report ends with the command's trailing x's.
    EXPECT_NE(run.Log().find(std::string(100, 'x') + "\n"), std::string::npos);  // its failure
    EXPECT_TRUE(run.CloseWithOk());
}

// Texts too long for a message box are shown by their start and their end.
TEST(CommandWorker, WithoutAWindowLongTextsAreShownShortened)
{
    ScratchFolder install("long texts");
    HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
    std::string tooLong = CommandTooLongToStart();
    // Over 40000 bytes, too long for a message box, so only its start and end can show.
    std::string rebootMsg = "Restart " + std::string(40000, 'r') + " now?";
    WriteCustCmds(install.Path(), CustCmdsText("ShowDialog=FALSE\r\nReboot=TRUE\r\n"
                                                   + Commands({tooLong, recorder.Quoted()}),
                                               "rebootMsg=" + rebootMsg + "\r\n"));
    // The probe build is used for message boxes found by their titles and for restart calls
    // recorded to a file.
    RunnerSession run(build_paths::TarrywickProbe(), RunnerArguments(install.Path()));
    HWND box = run.WaitForMessageBox("Error");
    ASSERT_NE(box, nullptr) << "exit code " << std::hex << run.Process().ExitCode();
    std::string text = MessageBoxText(box);
    const std::string ask = "\nDo you want to continue running commands?";
    // The shortened text keeps the report's start, the whole question at its end, and stays within
    // 32766 bytes.
    EXPECT_EQ(text.find("Error code:"), 0u) << text.substr(0, 100);
    ASSERT_GE(text.size(), ask.size());
    EXPECT_EQ(text.substr(text.size() - ask.size()), ask);
    EXPECT_LE(text.size(), 32766u);
    // Yes goes on with the commands, so the recorder runs before the restart question.
    PressButton(box, IDYES);

    HWND reboot = run.WaitForMessageBox("Reboot");
    ASSERT_NE(reboot, nullptr);
    EXPECT_TRUE(recorder.Ran());
    text = MessageBoxText(reboot);
    EXPECT_EQ(text.find("Restart rrr"), 0u) << text.substr(0, 100);
    EXPECT_NE(text.find("rrr now?"), std::string::npos);
    PressButton(reboot, IDNO);
    ASSERT_TRUE(run.Process().WaitForExit(kHangLimitMs));
}

TEST(CommandWorker, OverriddenTextsAreUsed)
{
    ScratchFolder install("texts");
    WriteCustCmds(install.Path(),
                  CustCmdsText(Commands({SleeperCommand(100, 5), "nosuchprogram_tw"}),
                               "WaitingMsg=Hold\r\nCompleteMsg=Go\r\nInvokingMsg=Run>\r\n"
                               "CompletedExitCode=Done <%d> ok\r\nerrorMsg=Error 0x%08X on %s: %s\r\n"));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.WaitForFinish());
    ExpectInOrder(run.Log(), {"Hold\r\n", "Go\r\n", "Run>" + SleeperCommand(100, 5) + "\r\n",
                              "Done <5> ok\r\n", "Error 0x00000002 on nosuchprogram_tw: "});
    EXPECT_TRUE(run.CloseWithOk());
}

TEST(CommandWorker, WithoutAWindowAFailureAsksWhetherToGoOn)
{
    ScratchFolder install("ask");
    HelperCopy second(install, build_paths::Recorder(), "second.exe");
    HelperCopy third(install, build_paths::Recorder(), "third.exe");
    WriteCustCmds(install.Path(),
                  CustCmdsText("ShowDialog=FALSE\r\nReboot=TRUE\r\n"
                               + Commands({"nosuchprogram_tw", second.Quoted(), third.Quoted()})));
    RunnerSession run(build_paths::TarrywickProbe(), RunnerArguments(install.Path()));
    HWND box = run.WaitForMessageBox("Error");
    ASSERT_NE(box, nullptr);
    std::string text = MessageBoxText(box);
    // The box holds the same report as the log, with the question after it.
    EXPECT_EQ(text.find("Error code:2 occurred on command nosuchprogram_tw\n"), 0u) << text;
    const std::string ask = "\nDo you want to continue running commands?";
    ASSERT_GE(text.size(), ask.size());
    EXPECT_EQ(text.substr(text.size() - ask.size()), ask);
    // No stops the run: neither later command starts, but the restart question still comes.
    PressButton(box, IDNO);

    HWND reboot = run.WaitForMessageBox("Reboot");
    ASSERT_NE(reboot, nullptr);
    EXPECT_EQ(MessageBoxText(reboot), "Do you want to reboot the system now?");
    PressButton(reboot, IDYES);
    ASSERT_TRUE(run.Process().WaitForExit(kHangLimitMs));
    EXPECT_FALSE(second.Ran());
    EXPECT_FALSE(third.Ran());
    // The probe records the restart call it was asked for instead of making it.
    EXPECT_EQ(ReadFileText(install / "restart-calls.txt"), "ExitWindowsEx flags=2 reason=0\r\n");
}

TEST(CommandWorker, TheLastFailureOnlyReportsAndARefusedRestartRestartsNothing)
{
    ScratchFolder install("ask last");
    WriteCustCmds(install.Path(),
                  CustCmdsText("ShowDialog=FALSE\r\n" + Commands({"nosuchprogram_a", "nosuchprogram_b"})));
    // The reboot flag of the command line asks for the restart question too.
    RunnerSession run(build_paths::TarrywickProbe(), RunnerArguments(install.Path(), "T", "D", "0 1 "));
    HWND first = run.WaitForMessageBox("Error");
    ASSERT_NE(first, nullptr);
    // Failures before the last one ask whether to go on, so their box has a Yes button.
    EXPECT_NE(GetDlgItem(first, IDYES), nullptr);
    PressButton(first, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(first); }, kHangLimitMs));
    HWND last = run.WaitForMessageBox("Error");
    ASSERT_NE(last, nullptr);
    // The last failure has nothing left to go on to: no Yes button and no question.
    EXPECT_EQ(GetDlgItem(last, IDYES), nullptr);
    EXPECT_EQ(MessageBoxText(last).find("continue running"), std::string::npos);
    EXPECT_NE(MessageBoxText(last).find("nosuchprogram_b"), std::string::npos);
    PressButton(last, IDOK);
    HWND reboot = run.WaitForMessageBox("Reboot");
    ASSERT_NE(reboot, nullptr);
    PressButton(reboot, IDNO);
    ASSERT_TRUE(run.Process().WaitForExit(kHangLimitMs));
    // A refused restart makes no restart call, so the probe writes no file.
    EXPECT_FALSE(FileExists(install / "restart-calls.txt"));
}

// A failure while the commands are read (here a command whose macros would
// make it over 2 GB long) is reported like a failed start on no command; only
// the finish step follows: no command runs and no restart is offered.
TEST(CommandWorker, AFailureBeforeTheCommandsIsReportedAndEndsTheRun)
{
    std::string huge;
    // 75000 macros times the 30000 bytes of the temp folder give 2,250,000,000 bytes, over 2 GB.
    for (int i = 0; i < 75000; ++i)
        huge += "<Temp>";
    const std::string temp(30000, 't');
    // The report names no command, since the failure comes before any.
    const std::string report = "Error code:-17000 occurred on command \n";
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "with the window" : "without a window");
        ScratchFolder install("before");
        HelperCopy first(install, build_paths::Recorder(), "first.exe");
        WriteCustCmds(install.Path(), CustCmdsText(std::string(window ? "" : "ShowDialog=FALSE\r\n")
                                                   + "Reboot=TRUE\r\n" + Commands({first.Quoted(), huge})));
        // The long text goes in as the temp folder that <Temp> is replaced with.
        RunnerSession run(build_paths::TarrywickProbe(), RunnerArguments(install.Path(), temp));
        if (window) {
            ASSERT_TRUE(run.WaitForFinish());
            std::string log = run.Log();
            // With a window, the report is the first line of the log and no command is invoked.
            EXPECT_EQ(log.find(report), 0u) << log;
            EXPECT_EQ(log.find("Invoking"), std::string::npos) << log;
            EXPECT_TRUE(run.CloseWithOk());
        } else {
            HWND box = run.WaitForMessageBox("Error");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(MessageBoxText(box).find(report), 0u) << MessageBoxText(box);
            // Without a window the single report is the last failure, so the box has no Yes
            // button.
            EXPECT_EQ(GetDlgItem(box, IDYES), nullptr);
            PressButton(box, IDOK);
            // The run must end after OK, though Reboot=TRUE is set.
            EXPECT_TRUE(run.Process().WaitForExit(kHangLimitMs)) << "a restart question or a hang";
        }
        EXPECT_FALSE(first.Ran());
        EXPECT_FALSE(FileExists(install / "restart-calls.txt"));
    }
}

// The runner waits for the mutex at most 30 s: the test lets go well before.
TEST(CommandWorker, CompletionWaitsForWindowsInstallerAndKeepsNoHandleToIt)
{
    ScratchFolder install("msiexecute");
    HelperCopy sleeper(install, build_paths::Sleeper(), "sleep.exe");
    // With ms=0 the sleeper ends at once, so only the mutex can delay its completion.
    WriteCustCmds(install.Path(), CustCmdsText(Commands({sleeper.Quoted() + " ms=0"})));
    HeldMutex held("_MSIExecute");
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.WaitForLog("Invoking"));
    // The command has ended: only the mutex holds its completion back.
    ASSERT_TRUE(WaitUntil([&] {
        // The command counts as ended once no running process has this path.
        HANDLE running = OpenProcessRunning(sleeper.Path());
        if (running)
            CloseHandle(running);
        return running == nullptr;
    }, kHangLimitMs));
    // Three seconds with the mutex held, in which no completion may be logged.
    Sleep(3000);
    EXPECT_EQ(run.Log().find("Completed"), std::string::npos);
    held.Release();
    ASSERT_TRUE(run.WaitForFinish());
    EXPECT_NE(run.Log().find("Completed exit code:0"), std::string::npos);
    // The runner is still open: a handle it kept would keep the mutex alive.
    HANDLE left = OpenMutexA(SYNCHRONIZE, FALSE, "_MSIExecute");
    EXPECT_EQ(left, nullptr);
    if (left)
        CloseHandle(left);
    EXPECT_TRUE(run.CloseWithOk());
}

TEST(CommandWorker, ProgramsNamedWithoutAFolderAreSearchedFor)
{
    ScratchFolder work("search");
    HelperCopy mark(work, build_paths::Recorder(), "mark.exe");
    HelperCopy myrec(work, build_paths::Recorder(), "myrec.exe");
    ScratchFolder install("search install");
    WriteCustCmds(install.Path(), CustCmdsText(Commands({"myrec one", "mark mark.txt"})));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()), work.Path());
    ASSERT_TRUE(run.WaitForFinish());
    EXPECT_NE(myrec.Record().find("cmdline=" + myrec.Path() + " one\r\n"), std::string::npos)
        << myrec.Record();
    // Every occurrence of the token is replaced, also inside the arguments.
    std::string expected = mark.Path() + " " + mark.Path() + ".txt";
    EXPECT_NE(mark.Record().find("cmdline=" + expected + "\r\n"), std::string::npos) << mark.Record();
    EXPECT_NE(run.Log().find("Invoking " + expected + "\r\n"), std::string::npos);
    EXPECT_TRUE(run.CloseWithOk());
}

TEST(CommandWorker, AFoundPathWithBlanksCannotStartAPlantedProgram)
{
    ScratchFolder root("plant");
    HelperCopy planted(root, build_paths::Recorder(), "my.exe");
    MakeFolders(root / "my tools");
    HelperCopy real(root, build_paths::Recorder(), "my tools\\run.exe");
    ScratchFolder install("plant install");
    WriteCustCmds(install.Path(), CustCmdsText(Commands({"run x"})));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()), root / "my tools");
    ASSERT_TRUE(run.WaitForFinish());
    EXPECT_NE(run.Log().find("Invoking \"" + real.Path() + "\" x\r\n"), std::string::npos) << run.Log();
    EXPECT_TRUE(real.Ran());
    EXPECT_FALSE(planted.Ran());
    EXPECT_TRUE(run.CloseWithOk());
}

TEST(CommandWorker, PathMacrosAreReplacedBeforeTheCommandsRun)
{
    ScratchFolder install("macros");
    ScratchFolder current("macros current");
    HelperCopy recorder(install, build_paths::Recorder(), "rec.exe");
    MachineValue ovdir("SOFTWARE\\Ostrovel\\Common\\Installer", "OVDIR", "C:\\Ostrovel Tools\\");
    WriteCustCmds(install.Path(),
                  CustCmdsText(Commands({"<Quorvalis>\\rec.exe <Temp>\\x <INSTALLATIONDIR> <WinDir>_ <windir> "
                                         "<OVDir> <InstallerDir> <ProgramFiles>"})));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path(), "C:\\Tmp\\", "D:\\Target"),
                      current.Path(), EnvironmentWith("ProgramFiles", "P:\\Programs\\"));
    ASSERT_TRUE(run.WaitForFinish());
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string expected = recorder.Path() + " C:\\Tmp\\x D:\\Target <WinDir>_ " + windows
        + " C:\\Ostrovel Tools " + current.Path() + " P:\\Programs";
    EXPECT_NE(recorder.Record().find("cmdline=" + expected + "\r\n"), std::string::npos) << recorder.Record();
    EXPECT_NE(run.Log().find("Invoking " + expected + "\r\n"), std::string::npos) << run.Log();
    EXPECT_TRUE(run.CloseWithOk());
}

namespace {

// Handle values that are open in process, probed by duplicating each.
int CountHandles(HANDLE process)
{
    int count = 0;
    // Handle values are multiples of 4; each of the 4095 values from 4 up to 16380 is probed.
    for (ULONG_PTR value = 4; value < 4 * 4096; value += 4) {
        HANDLE copy = nullptr;
        if (DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS)) {
            // Each copy is closed at once so the probe leaves this process's own count unchanged.
            CloseHandle(copy);
            ++count;
        }
    }
    return count;
}

int HandlesAfterRun(int commands)
{
    ScratchFolder install("handles");
    // Commands that end at once, so only handles left behind by each command can add up.
    std::vector<std::string> list(commands, SleeperCommand(0));
    WriteCustCmds(install.Path(), CustCmdsText(Commands(list)));
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    EXPECT_TRUE(run.WaitForFinish());
    // Counted after the finish while the runner is still open; -1 when the runner cannot be
    // opened.
    HANDLE probe = OpenProcess(PROCESS_DUP_HANDLE, FALSE, run.Process().Id());
    int count = probe ? CountHandles(probe) : -1;
    if (probe)
        CloseHandle(probe);
    EXPECT_TRUE(run.CloseWithOk());
    return count;
}

}  // namespace

TEST(CommandWorker, ManyCommandsLeaveNoHandleBehind)
{
    int one = HandlesAfterRun(1);
    int many = HandlesAfterRun(200);
    ASSERT_GT(one, 0);
    // 199 more commands may add at most 5 handles; one left behind per command would add about
    // 200.
    EXPECT_LE(many, one + 5) << "one command: " << one << " handles, 200 commands: " << many;
}
