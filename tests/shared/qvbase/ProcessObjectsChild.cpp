// The program the process-object tests run. Its record file (ProcessRecordAtExit)
// shows its start-up and its exit steps; the lines of the check that runs after
// the last exit step follow:
//   <object> <entry> kept | deleted    the state of the lock sections
//   pool entries 3 and 10 entered      taken and left after their exit step
// Modes:
//   plain   uses nothing
//   used    loads the compressor (an engine stand-in below argv[2]), builds the
//           message table and gives FileExistsMapLock its wait event; the check
//           adds "ovzlibwapi.dll freed" and "FileExistsMapLock event closed"
#include "Clock.h"
#include "Compressor.h"
#include "FileExistsMap.h"
#include "ProcessObjects.h"
#include "ProcessRecordAtExit.h"
#include "RSTRING.h"
#include "TestEngine.h"
#include "Waiting.h"
#include "critsect.h"

#include <string>
#include <thread>

namespace {

struct Section {
    const char* name;
    CRITICAL_SECTION* section;
};

Section g_sections[6];
HANDLE g_lockEvent = nullptr;

// Wine's DeleteCriticalSection frees the section's debug information and
// clears the pointer; a section never deleted keeps it.
std::string SectionStates()
{
    std::string text;
    for (const Section& section : g_sections)
        text += std::string(section.name) + (section.section->DebugInfo ? " kept\n" : " deleted\n");
    return text;
}

std::string CheckAfterExit()
{
    std::string text = SectionStates();
    // The debug-stream lock and the wait-event creation lock.
    for (int i : {0, 1}) {
        EnterCriticalSection(g_sections[i].section);
        LeaveCriticalSection(g_sections[i].section);
    }
    text += "pool entries 3 and 10 entered\n";
    if (g_lockEvent) {
        text += GetModuleHandleA("ovzlibwapi.dll") ? "ovzlibwapi.dll loaded\n" : "ovzlibwapi.dll freed\n";
        DWORD flags = 0;
        text += GetHandleInformation(g_lockEvent, &flags) ? "FileExistsMapLock event open\n"
                                                          : "FileExistsMapLock event closed\n";
    }
    return text;
}

// A second thread finds the lock held: the lock makes its wait event.
HANDLE MakeLockEvent()
{
    FileExistsMapLock.Lock();
    std::thread waiter([] {
        CriticalSectionGuard guard(&FileExistsMapLock);
    });
    WaitUntil([] { return FileExistsMapLock.GetWaitEvent() != nullptr; }, kHangLimitMs, 10);
    FileExistsMapLock.Unlock();
    waiter.join();
    return FileExistsMapLock.GetWaitEvent();
}

void UseObjects(const std::string& engineRoot)
{
    TestEngine engine(engineRoot);
    engine.PlaceCompressionLibrary();
    GetOvCompressor().Load();
    StringTable::GetString("ERRORS", "STRING_NOT_IN_TABLE", nullptr);
    g_lockEvent = MakeLockEvent();
}

}  // namespace

int main(int argc, char** argv)
{
    ProcessObjectRecord::Mark("main");
    const std::string mode = argc > 1 ? argv[1] : "";
    g_sections[0] = {"SmallLockPool 3",
                     StaticLockPools::Small(StaticLockPools::kDebugStreamEntry).Section()};
    g_sections[1] = {"SmallLockPool 10",
                     StaticLockPools::Small(StaticLockPools::kWaitEventCreationEntry).Section()};
    g_sections[2] = {"LargeLockPool 0", StaticLockPools::Large(0).Section()};
    g_sections[3] = {"LargeLockPool 255", StaticLockPools::Large(255).Section()};
    g_sections[4] = {"WaitGate", GetWaitGate().Section()};
    g_sections[5] = {"ClockLock", GetClockLock().Section()};
    if (mode == "used" && argc > 2)
        UseObjects(argv[2]);
    else if (mode != "plain")
        return 2;
    SetFinalCheck(CheckAfterExit);
    ProcessObjectRecord::Mark("main returns");
    return 0;
}
