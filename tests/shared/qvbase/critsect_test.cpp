/*
 * Checks the recursive CriticalSection with real Win32 threads: its recursion count, a lock count
 * that is -1 when free, a wait event that appears only under contention and is then reused, the
 * handoff to a waiting thread, and mutual exclusion under nested guards. It also checks the wait
 * gate a blocking thread passes, the cache-line layout of the static lock pools, the
 * resource-failure exception, and the helpers that recognise, count and pump "GXFrame" windows.
 * TestThread runs each thread body and joins it with a bounded wait, so a hang fails the test
 * instead of stalling the run.
 */
#include "critsect.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// A real thread running body; joined (bounded) by Join.
class TestThread {
public:
    // body_ is set in the initialiser list before CreateThread, so the new thread, which may start
    // before the constructor returns, finds it ready; Run touches only body_.
    explicit TestThread(std::function<void()> body) : body_(std::move(body))
    {
        handle_ = CreateThread(nullptr, 0, Run, this, 0, &id_);
    }
    // Only closes the handle and does not wait, so each test joins before the locals its body
    // captures by reference go out of scope.
    ~TestThread()
    {
        if (handle_)
            CloseHandle(handle_);
    }
    // True only if the thread ended within kHangLimitMs (WAIT_OBJECT_0 is 0); false means it is
    // taken as hung.
    bool Join() { return WaitForSingleObject(handle_, kHangLimitMs) == 0; }
    // A zero timeout polls the thread's state without blocking.
    bool Finished() { return WaitForSingleObject(handle_, 0) == 0; }
    DWORD Id() const { return id_; }

private:
    // Thread entry point; self is the TestThread passed to CreateThread.
    static DWORD WINAPI Run(void* self)
    {
        static_cast<TestThread*>(self)->body_();
        return 0;
    }
    std::function<void()> body_;
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
};

}  // namespace

// One holder keeps the lock count at 0 at any depth; only the recursion count follows Lock and
// Unlock, and another thread gets in only after the third Unlock.
TEST(CriticalSection, TheOwnerKeepsItUntilItsLastUnlock)
{
    CriticalSection lock;
    EXPECT_EQ(lock.GetLockCount(), -1);
    for (int depth = 1; depth <= 3; ++depth) {
        lock.Lock();
        EXPECT_EQ(lock.GetRecursion(), depth);
        EXPECT_EQ(lock.GetLockCount(), 0);
        EXPECT_EQ(lock.GetOwner(), GetCurrentThreadId());
    }
    std::atomic<bool> taken{false};
    TestThread other([&] {
        lock.Lock();
        taken = true;
        lock.Unlock();
    });
    // Two unlocks leave recursion 2 and then 1, with the owner unchanged.
    for (int left = 2; left >= 1; --left) {
        lock.Unlock();
        EXPECT_EQ(lock.GetRecursion(), left);
        EXPECT_EQ(lock.GetOwner(), GetCurrentThreadId());
    }
    // With recursion still 1, the other thread must not get the lock within 300 ms.
    EXPECT_FALSE(WaitUntil([&] { return taken.load(); }, 300));
    // The last Unlock hands the lock to the blocked thread, which takes and releases it.
    lock.Unlock();
    ASSERT_TRUE(other.Join());
    EXPECT_TRUE(taken);
    EXPECT_EQ(lock.GetLockCount(), -1);
    EXPECT_EQ(lock.GetRecursion(), 0);
    EXPECT_EQ(lock.GetOwner(), 0u);
}

// Nested guards and threads that take the lock strictly one after another never contend, so no
// wait event is ever made.
TEST(CriticalSection, NoEventWithoutContention)
{
    CriticalSection lock;
    {
        CriticalSectionGuard outer(&lock);
        CriticalSectionGuard inner(&lock);
    }
    // Threads that take it one after another never meet.
    for (int i = 0; i < 3; ++i) {
        TestThread user([&] { CriticalSectionGuard guard(&lock); });
        ASSERT_TRUE(user.Join());
    }
    EXPECT_EQ(lock.GetWaitEvent(), nullptr);
    EXPECT_EQ(lock.GetLockCount(), -1);
}

// The second round checks that the first round's event is reused and not made anew.
TEST(CriticalSection, ContentionMakesOneEventAndHandsTheLockOn)
{
    CriticalSection lock;
    HANDLE firstEvent = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        lock.Lock();
        DWORD ownerSeen = 0;
        int recursionSeen = 0;
        TestThread waiter([&] {
            lock.Lock();
            ownerSeen = lock.GetOwner();
            recursionSeen = lock.GetRecursion();
            lock.Unlock();
        });
        // A lock count of 1 means the owner plus one counted waiter.
        ASSERT_TRUE(WaitUntil([&] { return lock.GetLockCount() == 1; }, kHangLimitMs));
        ASSERT_NE(lock.GetWaitEvent(), nullptr);
        if (round == 0)
            firstEvent = lock.GetWaitEvent();
        EXPECT_EQ(lock.GetWaitEvent(), firstEvent);
        lock.Unlock();
        ASSERT_TRUE(waiter.Join());
        // The waiter sees itself as owner with recursion 1, so the handoff sets both.
        EXPECT_EQ(ownerSeen, waiter.Id());
        EXPECT_EQ(recursionSeen, 1);
        EXPECT_EQ(lock.GetLockCount(), -1);
    }
}

TEST(CriticalSection, AWaiterHasTheEventBeforeItCountsItself)
{
    // Holding the creation lock holds a contending thread back before it is
    // counted: the owner's release never has to make the event.
    CriticalSection lock;
    lock.Lock();
    // Holding this pool entry keeps the waiter from making the event.
    OSCriticalSection& creation =
        StaticLockPools::Small(StaticLockPools::kWaitEventCreationEntry);
    creation.Enter();
    TestThread waiter([&] { CriticalSectionGuard guard(&lock); });
    // While it is held the waiter must stay uncounted: the count stays 0 for 300 ms.
    EXPECT_FALSE(WaitUntil([&] { return lock.GetLockCount() != 0; }, 300));
    EXPECT_EQ(lock.GetWaitEvent(), nullptr);
    creation.Leave();
    // Once released, the waiter makes the event and then counts itself.
    ASSERT_TRUE(WaitUntil([&] { return lock.GetLockCount() == 1; }, kHangLimitMs));
    EXPECT_NE(lock.GetWaitEvent(), nullptr);
    lock.Unlock();
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(lock.GetLockCount(), -1);
}

// 4 threads times 2000 increments must give 8000; a lost update would mean two threads held the
// lock at once.
TEST(CriticalSection, ManyThreadsExcludeEachOther)
{
    // Static, so the lock is used without being built at run time first.
    static CriticalSection lock;  // constant-initialised, as process-wide locks are
    int counter = 0;
    std::vector<std::unique_ptr<TestThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(std::make_unique<TestThread>([&] {
            for (int i = 0; i < 2000; ++i) {
                CriticalSectionGuard guard(&lock);
                CriticalSectionGuard nested(&lock);
                int seen = counter;
                // Yielding between the read and the write widens the window in which a lost update
                // would show.
                if (i % 64 == 0)
                    Sleep(0);
                counter = seen + 1;
            }
        }));
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->Join());
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(lock.GetLockCount(), -1);
}

TEST(WaitGate, AThreadAboutToBlockPassesTheGate)
{
    // An auto-reset event that starts unsignalled, so the waiter finds it not set.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    GetWaitGate().Enter();
    // 0xFFFF cannot be WAIT_OBJECT_0 (0), so a body that never stored its result is caught.
    DWORD result = 0xFFFF;
    TestThread waiter([&] { result = WaitForObjectThroughGate(event); });
    // The waiter has found the event not set and waits at the gate: the
    // gate's lock count counts it (a section's count goes up by one for every
    // thread that enters or waits to, from -1).
    const bool atTheGate =
        WaitUntil([&] { return GetWaitGate().Section()->LockCount >= 1; }, kHangLimitMs);
    SetEvent(event);
    // Held at the gate, although the event is set by now.
    const bool held = !WaitUntil([&] { return waiter.Finished(); }, 300);
    GetWaitGate().Leave();
    ASSERT_TRUE(waiter.Join());
    EXPECT_TRUE(atTheGate) << "the waiter never came to the gate";
    EXPECT_TRUE(held) << "the waiter passed the gate while it was held";
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(event);
}

// The event is already signalled before Wait, so the waiter returns even while the main thread
// holds the gate.
TEST(WaitGate, ASignalledEventPassesTheProbeWithoutTheGate)
{
    CriticalSection lock;
    GetWaitGate().Enter();
    DWORD result = 0xFFFF;
    TestThread waiter([&] {
        lock.Signal();
        result = lock.Wait();
    });
    bool finished = waiter.Join();
    GetWaitGate().Leave();
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_FALSE(PassWaitGate());
}

// Each pool is a 64-byte-aligned array with one entry per 64 bytes (256 large, 12 small), and
// every entry reports itself static.
TEST(StaticLockPools, EveryEntryHasItsOwnCacheLineAndStays)
{
    struct Pool {
        OSCriticalSection& (*entry)(int);
        int size;
    };
    for (Pool pool : {Pool{StaticLockPools::Large, 256}, Pool{StaticLockPools::Small, 12}}) {
        SCOPED_TRACE(pool.size);
        auto base = reinterpret_cast<uintptr_t>(&pool.entry(0));
        EXPECT_EQ(base % 64, 0u);
        for (int i = 0; i < pool.size; ++i) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&pool.entry(i)), base + 64u * i);
            EXPECT_TRUE(pool.entry(i).IsStatic());
        }
        // The last entry of each pool can be entered and left.
        pool.entry(pool.size - 1).Enter();
        pool.entry(pool.size - 1).Leave();
    }
    // The wait gate is not one of the static pool entries.
    EXPECT_FALSE(GetWaitGate().IsStatic());
}

// The exception carries the code, description, function and file checked below.
TEST(StaticLockPools, ResourceFailuresRaiseMinus17006)
{
    try {
        OSCriticalSection::ThrowExceptionForResourceAllocationFailure();
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), QE_UNABLE_TO_ALLOCATE_SYSTEM_RESOURCE);
        EXPECT_STREQ(e.GetDescription(), "Unable to allocate system resource.");
        EXPECT_STREQ(e.GetFunction(),
                     "OSCriticalSection::ThrowExceptionForResourceAllocationFailure");
        EXPECT_STREQ(e.GetFile(), "critsect");
        return;
    }
    FAIL() << "nothing raised";
}

// --- "GXFrame" windows ---

namespace {

// Per-kind dispatch counts kept by CountingProc and reset before each test.
struct Dispatched {
    int user = 0;
    int timer = 0;
    int clipboard = 0;
};
Dispatched dispatched;

// Counts user-range, timer and clipboard-range messages and handles them; any other message goes
// to DefWindowProcA.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER && message <= 0x7FFF)
        ++dispatched.user;
    else if (message == WM_TIMER)
        ++dispatched.timer;
    else if (message >= WM_RENDERFORMAT && message <= WM_HSCROLLCLIPBOARD)
        ++dispatched.clipboard;
    else
        return DefWindowProcA(window, message, wParam, lParam);
    return 0;
}

class FrameWindows : public ::testing::Test {
protected:
    // Registers both classes once for the suite with the counting procedure; the result of
    // RegisterClassA is not checked.
    static void SetUpTestSuite()
    {
        for (const char* name : {"GXFrame", "OtherFrame"}) {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = CountingProc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = name;
            RegisterClassA(&windowClass);
        }
    }
    // Records each window so TearDown destroys it.
    HWND Make(const char* className)
    {
        HWND window = CreateWindowA(className, "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        windows_.push_back(window);
        return window;
    }
    void SetUp() override { dispatched = Dispatched(); }
    // Destroys the windows and drains the thread's queue, so posted messages do not carry over
    // into the next test.
    void TearDown() override
    {
        for (HWND window : windows_)
            DestroyWindow(window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    std::vector<HWND> windows_;
};

// Removes and counts the queued messages of one kind for one window.
int Pending(HWND window, UINT message)
{
    int count = 0;
    MSG got;
    while (PeekMessageA(&got, window, message, message, PM_REMOVE))
        ++count;
    return count;
}

}  // namespace

// Of three windows, two are of class "GXFrame", so the enumeration counts 2; 0x7FFF0 is used as a
// handle that names no window.
TEST_F(FrameWindows, FramesAreToldApartByClass)
{
    HWND frame = Make("GXFrame");
    HWND other = Make("OtherFrame");
    Make("GXFrame");
    ASSERT_TRUE(frame && other);
    EXPECT_TRUE(IsGXFrameWindow(frame));
    EXPECT_FALSE(IsGXFrameWindow(other));
    EXPECT_FALSE(IsGXFrameWindow(reinterpret_cast<HWND>(0x7FFF0)));
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountGXFrameWindows, reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
}

// A count of 0 means not counting and stays 0; otherwise a frame's create adds one and its destroy
// removes one, while a show, or any event for a non-frame window, leaves the count as it is.
TEST_F(FrameWindows, TheHookCountsFramesOnlyWhileCounting)
{
    HWND frame = Make("GXFrame");
    HWND other = Make("OtherFrame");
    struct Row {
        intptr_t before;
        DWORD event;
        HWND window;
        intptr_t after;
    };
    const Row rows[] = {
        {0, EVENT_OBJECT_CREATE, frame, 0},  // not counting
        {1, EVENT_OBJECT_CREATE, frame, 2},
        {2, EVENT_OBJECT_DESTROY, frame, 1},
        {1, EVENT_OBJECT_SHOW, frame, 1},
        {1, EVENT_OBJECT_CREATE, other, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.before << " " << row.event);
        SetThreadGXFrameCount(row.before);
        GXFrameEventHook(nullptr, row.event, row.window, OBJID_WINDOW, CHILDID_SELF,
                         GetCurrentThreadId(), 0);
        EXPECT_EQ(GetThreadGXFrameCount(), row.after);
    }
    // Puts the thread's count back so later tests start at 0.
    SetThreadGXFrameCount(0);
}

// Each window gets 150 timer and 150 user messages plus one clipboard message; pumping a non-frame
// window dispatches nothing.
TEST_F(FrameWindows, PumpsDispatchAtMostAHundredOfEachKind)
{
    HWND frame = Make("GXFrame");
    HWND other = Make("OtherFrame");
    for (HWND window : {frame, other}) {
        for (int i = 0; i < 150; ++i) {
            PostMessageA(window, WM_TIMER, 1, 0);
            PostMessageA(window, WM_USER + 5, 0, 0);
        }
        PostMessageA(window, WM_RENDERFORMAT, 0, 0);
    }
    EXPECT_TRUE(PumpGXFrameMessages(other, 0));
    EXPECT_EQ(dispatched.user + dispatched.timer + dispatched.clipboard, 0);

    // The frame gets 100 of each kind and its one clipboard message, leaving 50 of each queued,
    // while the other window's 150 stay untouched.
    EXPECT_TRUE(PumpGXFrameMessages(frame, 0));
    EXPECT_EQ(dispatched.clipboard, 1);
    EXPECT_EQ(dispatched.user, 100);
    EXPECT_EQ(dispatched.timer, 100);
    EXPECT_EQ(Pending(frame, WM_TIMER), 50);
    EXPECT_EQ(Pending(frame, WM_USER + 5), 50);
    EXPECT_EQ(Pending(other, WM_TIMER), 150);
}
