// The foundation library's locks:
//   OSCriticalSection   a thin owner of a Win32 CRITICAL_SECTION (recursive);
//   OSLockGuard         scope guard over a CRITICAL_SECTION;
//   CriticalSection     the library's own recursive lock: an atomic count and
//                       an auto-reset event made on the first contention; its
//                       initial state is constant, so a process-wide instance
//                       works before any start-up code runs;
//   CriticalSectionGuard scope guard over a CriticalSection;
//   StaticLockPools     256 + 12 process-wide OSCriticalSections, one per
//                       64-byte slot, never deleted;
//   the wait gate       every unlimited wait of this unit passes through it.
// and the message pumps and window counting for "GXFrame" frame windows.
//
//   static CriticalSection mapLock;               // constant: no start-up step
//   {
//       CriticalSectionGuard guard(&mapLock);     // locked until the scope ends
//       ...
//   }
//   OSLockGuard report(StaticLockPools::Small(StaticLockPools::kDebugStreamEntry).Section());
//
// Failure contract: the only failure is a wait event that cannot be made:
// QEException -17006 from CriticalSection::GetWaitForLockEvent, and so from
// Lock (raised before the caller is counted: the lock is left as it was),
// Wait and Signal. Unlock never raises. No lock checks that the unlocking
// thread is the owner; no lock has a time-out.
#pragma once

#include "WinSys.h"

#include <atomic>
#include <cstdint>

class OSCriticalSection {
public:
    struct StaticObject {};
    // For objects that live until the process ends: never deleted.
    explicit OSCriticalSection(StaticObject) : OSCriticalSection(true) {}
    explicit OSCriticalSection(bool isStatic);
    OSCriticalSection() : OSCriticalSection(false) {}
    // Deletes the section unless it is static.
    ~OSCriticalSection();
    OSCriticalSection(const OSCriticalSection&) = delete;
    OSCriticalSection& operator=(const OSCriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&section_); }
    void Leave() { LeaveCriticalSection(&section_); }
    CRITICAL_SECTION* Section() { return &section_; }
    bool IsStatic() const { return isStatic_; }

    // Raises -17006 with the code's own text. Never returns.
    [[noreturn]] static void ThrowExceptionForResourceAllocationFailure();

private:
    CRITICAL_SECTION section_;
    bool isStatic_;
};

class OSLockGuard {
public:
    explicit OSLockGuard(CRITICAL_SECTION* section) : section_(section), held_(true)
    {
        EnterCriticalSection(section_);
    }
    ~OSLockGuard()
    {
        if (held_)
            LeaveCriticalSection(section_);
    }
    OSLockGuard(const OSLockGuard&) = delete;
    OSLockGuard& operator=(const OSLockGuard&) = delete;

    void Relock()
    {
        held_ = true;
        EnterCriticalSection(section_);
    }
    void Unlock()
    {
        held_ = false;
        LeaveCriticalSection(section_);
    }

private:
    CRITICAL_SECTION* section_;
    bool held_;
};

class CriticalSection {
public:
    constexpr CriticalSection() = default;
    ~CriticalSection();  // closes the wait event when one was made
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Recursive: the owner may lock again, and keeps the lock until as many
    // unlocks. A thread that finds the lock held gets the wait event before it
    // counts itself as a waiter (this may raise -17006), then blocks.
    void Lock();
    // By the owner. Never raises.
    void Unlock();
    // Blocks until the event is signalled: a 0 ms probe, then the wait gate,
    // then an unlimited wait. Returns the WaitForSingleObject result.
    DWORD Wait();
    // Sets the event, making it when needed.
    void Signal();
    // The event, made on first use; raises -17006 when it cannot be made.
    HANDLE GetWaitForLockEvent();

    // State, for diagnostics and tests: -1 free, 0 held, n > 0 held with n
    // threads waiting or about to.
    int32_t GetLockCount() const { return lockCount_.load(); }
    int32_t GetRecursion() const { return recursion_; }
    DWORD GetOwner() const { return owner_.load(std::memory_order_relaxed); }
    HANDLE GetWaitEvent() const { return waitEvent_.load(); }

private:
    std::atomic<int32_t> lockCount_{-1};
    int32_t recursion_ = 0;
    std::atomic<DWORD> owner_{0};
    std::atomic<HANDLE> waitEvent_{nullptr};
};

class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSection* lock) : lock_(lock), locked_(true)
    {
        lock_->Lock();
    }
    ~CriticalSectionGuard()
    {
        if (locked_)
            lock_->Unlock();
    }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSection* lock_;
    bool locked_;
};

// Two process-wide pools of static OSCriticalSections (ProcessObjects.h): a
// static initialiser of any unit may use them; their entries stay usable
// until the process is gone.
class StaticLockPools {
public:
    static constexpr int kLargeSize = 256;
    static constexpr int kSmallSize = 12;
    static constexpr int kSlotSize = 64;
    // Small-pool entries with a fixed user.
    static constexpr int kDebugStreamEntry = 3;      // reports on the debug stream
    static constexpr int kWaitEventCreationEntry = 10;  // CriticalSection events

    // index must lie within the pool.
    static OSCriticalSection& Large(int index);
    static OSCriticalSection& Small(int index);
};

// The wait gate: a process-wide OSCriticalSection (ProcessObjects.h), deleted
// at exit. Nobody holds it longer than an enter and a leave; whoever holds it
// holds back every thread about to block without limit in this unit.
OSCriticalSection& GetWaitGate();
// Enters and leaves the wait gate; returns false.
bool PassWaitGate();
// CriticalSection::Wait's probe, gate and unlimited wait on any waitable
// handle. Returns the WaitForSingleObject result.
DWORD WaitForObjectThroughGate(HANDLE object);

// --- "GXFrame" frame windows (class names compared ignoring case) ---

// False when the class name cannot be read.
bool IsGXFrameWindow(HWND window);
// Window-enumeration callback: adds 1 to *reinterpret_cast<int*>(count) for
// each "GXFrame" window. Always TRUE.
BOOL CALLBACK CountGXFrameWindows(HWND window, LPARAM count);
// WinEvent callback keeping the calling thread's count of "GXFrame" windows:
// while the count is not 0, a "GXFrame" window's EVENT_OBJECT_CREATE adds 1
// and EVENT_OBJECT_DESTROY takes 1 away.
void CALLBACK GXFrameEventHook(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                               LONG child, DWORD eventThread, DWORD eventTime);
// The calling thread's slot read by GXFrameEventHook; 0: not counting.
intptr_t GetThreadGXFrameCount();
void SetThreadGXFrameCount(intptr_t count);
// Removes, translates and dispatches up to 100 clipboard messages
// (WM_RENDERFORMAT to WM_HSCROLLCLIPBOARD) for the window.
void PumpClipboardMessages(HWND window);
// Window-enumeration callback: for a "GXFrame" window pumps up to 100
// clipboard messages, then up to 100 messages in WM_USER..0x7FFF, then up to
// 100 WM_TIMER messages; any other window is left alone. Always TRUE.
BOOL CALLBACK PumpGXFrameMessages(HWND window, LPARAM unused);
