// Linked into a build of the runner (TarrywickExitProbe) beside the
// process-object record (ProcessRecordAtExit), it adds two marks:
//   "runner objects built" (or "... not built"), made after the runner's own
//       two static objects should be built and before the foundation's;
//   "worker thread ended", at the end of the first thread started while the
//       dialog is shown (the worker's). The end waits until the dialog is gone
//       and half a second more, so an exit that does not wait for the
//       worker's thread runs its exit steps before the mark.
// The wait is in a fiber-local storage callback, which runs at the thread's
// end outside the loader lock: the dialog's thread may load libraries
// meanwhile.
#include "CWinApp.h"
#include "CustCmdsBaseFolder.h"
#include "ProcessObjects.h"
#include "WinSys.h"

#include <atomic>
#include <cstring>

namespace {

DWORD g_mainThread = 0;
DWORD g_workerSlot = FLS_OUT_OF_INDEXES;
std::atomic<bool> g_workerSeen{false};

BOOL CALLBACK NoteDialog(HWND window, LPARAM found)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0)
        return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool MainThreadShowsDialog()
{
    bool found = false;
    EnumThreadWindows(g_mainThread, &NoteDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void WINAPI OnWorkerEnd(void* value)
{
    if (!value)
        return;
    for (int i = 0; i < 600 && MainThreadShowsDialog(); ++i)
        Sleep(50);
    Sleep(500);
    ProcessObjectRecord::Mark("worker thread ended");
}

// Called by the loader, under its lock, for every thread that starts or ends.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_ATTACH || g_workerSlot == FLS_OUT_OF_INDEXES || g_workerSeen.load())
        return;
    if (MainThreadShowsDialog() && !g_workerSeen.exchange(true))
        FlsSetValue(g_workerSlot, reinterpret_cast<void*>(1));
}

struct MarkRunnerObjects {
    MarkRunnerObjects()
    {
        g_mainThread = GetCurrentThreadId();
        g_workerSlot = FlsAlloc(&OnWorkerEnd);
        ProcessObjectRecord::Mark(AfxGetApp() ? "runner objects built" : "runner objects not built");
    }
} markRunnerObjects __attribute__((init_priority(kRunnerStartUpPriority + 2)));

}  // namespace

extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK exitProbeTlsCallback =
    &OnThreadEvent;
