/*
 * Implements the library's locks and the message pumping for "GXFrame" windows. OSCriticalSection
 * wraps a Win32 section. CriticalSection keeps an atomic lock count, where -1 means free, and
 * blocks contenders on an auto-reset event. That event is created on first contention under a
 * pooled static section. CriticalSection's blocking wait goes through WaitForObjectThroughGate,
 * which probes the handle, passes the process-wide wait gate, then waits. The GXFrame helpers keep
 * a per-thread window count through a WinEvent hook and pump each window's messages in batches of
 * at most 100.
 */
#include "critsect.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "qestring.h"

// --- OSCriticalSection ---

OSCriticalSection::OSCriticalSection(bool isStatic) : isStatic_(isStatic)
{
    InitializeCriticalSection(&section_);
}

OSCriticalSection::~OSCriticalSection()
{
    if (!isStatic_)
        DeleteCriticalSection(&section_);
}

void OSCriticalSection::ThrowExceptionForResourceAllocationFailure()
{
    ThrowError(nullptr, "OSCriticalSection::ThrowExceptionForResourceAllocationFailure",
               QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE, 0, "critsect", __LINE__, __TIME__);
}

// --- CriticalSection ---

CriticalSection::~CriticalSection()
{
    if (HANDLE event = waitEvent_.load())
        CloseHandle(event);
}

void CriticalSection::Lock()
{
    DWORD self = GetCurrentThreadId();
    // A relaxed read is enough here: only this thread ever stores its own id, so another thread's
    // store can never make the value equal self.
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++recursion_;
        return;
    }
    int32_t free = -1;
    // Fast path: exchanging -1 for 0 takes a free lock without touching the event. If a second
    // thread then finds 0, its fetch_add returns 0, the count becomes 1, and that thread waits.
    if (!lockCount_.compare_exchange_strong(free, 0)) {
        // Held. The event is made before this thread counts itself, so an
        // owner's release that sees a waiter always finds an event to set and
        // never has to make (and fail to make) one. Should making it fail,
        // nothing has been counted yet.
        GetWaitForLockEvent();
        // A result of -1 means the owner released between the failed exchange and this increment.
        // The count is now 0, so this thread holds the lock without waiting.
        if (lockCount_.fetch_add(1) != -1)
            Wait();
    }
    owner_.store(self, std::memory_order_relaxed);
    ++recursion_;
}

void CriticalSection::Unlock()
{
    if (--recursion_ != 0)
        return;
    owner_.store(0, std::memory_order_relaxed);
    // Example: a count of 1 (one waiter) becomes 0; the result 0 is at least 0, so the event is
    // set and the waiter takes over. A count of 0 becomes -1, and nobody is woken.
    if (lockCount_.fetch_sub(1) - 1 >= 0) {
        // Someone is waiting or about to: it had the event before it counted
        // itself. The auto-reset event lets exactly one waiter through.
        SetEvent(waitEvent_.load());
    }
}

DWORD CriticalSection::Wait()
{
    return WaitForObjectThroughGate(GetWaitForLockEvent());
}

void CriticalSection::Signal()
{
    SetEvent(GetWaitForLockEvent());
}

HANDLE CriticalSection::GetWaitForLockEvent()
{
    HANDLE event = waitEvent_.load();
    if (event)
        return event;
    OSLockGuard creation(StaticLockPools::Small(StaticLockPools::kWaitEventCreationEntry).Section());
    // The second load, under the creation lock, keeps two racing threads from each creating an
    // event.
    event = waitEvent_.load();
    if (!event) {
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!event) {
            // Nothing else is taken while the creation lock is held.
            creation.Unlock();
            ThrowError(nullptr, "CriticalSection::GetWaitForLockEvent",
                       QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE, 0, "critsect", __LINE__, __TIME__);
        }
        waitEvent_.store(event);
    }
    return event;
}

// --- The wait gate ---

bool PassWaitGate()
{
    OSCriticalSection& gate = GetWaitGate();
    gate.Enter();
    gate.Leave();
    return false;
}

DWORD WaitForObjectThroughGate(HANDLE object)
{
    // A zero-time probe returns at once for an object that is already signalled, so only a real
    // block passes the gate.
    DWORD result = WaitForSingleObject(object, 0);
    if (result != WAIT_TIMEOUT)
        return result;
    PassWaitGate();
    return WaitForSingleObject(object, INFINITE);
}

// --- "GXFrame" frame windows ---

namespace {

thread_local intptr_t threadGXFrameCount = 0;

constexpr UINT kPumpFlags = PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
static_assert(kPumpFlags == 0xD80001, "remove posted and sent messages");

void PumpRange(HWND window, UINT first, UINT last, UINT flags)
{
    MSG message;
    // The cap of 100 keeps a steady flow of messages from holding the caller in this loop
    // indefinitely.
    for (int i = 0; i < 100 && PeekMessageA(&message, window, first, last, flags); ++i) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

bool IsGXFrameWindow(HWND window)
{
    char name[256];
    if (GetClassNameA(window, name, sizeof name) == 0)
        return false;
    return BufferString(name).Compare("GXFrame", true) == 0;
}

BOOL CALLBACK CountGXFrameWindows(HWND window, LPARAM count)
{
    if (IsGXFrameWindow(window))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

void CALLBACK GXFrameEventHook(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD)
{
    intptr_t count = threadGXFrameCount;
    // A count of 0 means this thread is not counting. Events are ignored until
    // SetThreadGXFrameCount stores a nonzero value.
    if (count == 0 || !IsGXFrameWindow(window))
        return;
    if (event == EVENT_OBJECT_CREATE)
        ++count;
    else if (event == EVENT_OBJECT_DESTROY)
        --count;
    threadGXFrameCount = count;
}

intptr_t GetThreadGXFrameCount()
{
    return threadGXFrameCount;
}

void SetThreadGXFrameCount(intptr_t count)
{
    threadGXFrameCount = count;
}

void PumpClipboardMessages(HWND window)
{
    PumpRange(window, WM_RENDERFORMAT, WM_HSCROLLCLIPBOARD, kPumpFlags);
}

BOOL CALLBACK PumpGXFrameMessages(HWND window, LPARAM)
{
    if (!IsGXFrameWindow(window))
        return TRUE;
    PumpClipboardMessages(window);
    PumpRange(window, WM_USER, 0x7FFF, kPumpFlags);
    // PM_REMOVE without PM_QS flags removes WM_TIMER messages of any queue type.
    PumpRange(window, WM_TIMER, WM_TIMER, PM_REMOVE);
    return TRUE;
}
