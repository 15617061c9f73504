// Reading another thread's window: its text comes however long the thread is
// busy, and a window that has ended is a failure, not an empty text.
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// A window "busy window" on a thread of its own, which takes no message until
// Release (and ends with the object).
class BusyWindow {
public:
    BusyWindow()
    {
        m_created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this] {
            m_window = CreateWindowExA(0, "STATIC", "busy window", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
            m_threadId = GetCurrentThreadId();
            SetEvent(m_created);
            WaitForSingleObject(m_release, kHangLimitMs);
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0)
                DispatchMessageA(&message);
            DestroyWindow(m_window);
        });
        WaitForSingleObject(m_created, kHangLimitMs);
    }
    ~BusyWindow()
    {
        Release();
        PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_created);
        CloseHandle(m_release);
    }
    HWND Get() const { return m_window; }
    void Release() { SetEvent(m_release); }

private:
    HANDLE m_created;
    HANDLE m_release;
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

}  // namespace

// Busy for longer than a reader that gives up after 5 s would wait.
TEST(WindowProbe, ATextIsReadHoweverLongTheWindowsThreadIsBusy)
{
    BusyWindow busy;
    ASSERT_NE(busy.Get(), nullptr);
    std::thread release([&] {
        Sleep(6000);
        busy.Release();
    });
    std::string text;
    EXPECT_NO_THROW(text = WindowText(busy.Get()));
    release.join();
    EXPECT_EQ(text, "busy window");
}

TEST(WindowProbe, AWindowThatHasEndedIsNoEmptyText)
{
    HWND window = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "gone");
    DestroyWindow(window);
    EXPECT_THROW(WindowText(window), std::runtime_error);
    EXPECT_THROW(ReadLogBox(window), std::runtime_error);
}
