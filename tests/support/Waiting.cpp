/*
 * Polling waits built on GetTickCount and Sleep that check the condition before each deadline
 * test.
 */
#include "Waiting.h"

#include "WinSys.h"

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        // Unsigned DWORD subtraction keeps the elapsed time right across a tick-count wraparound.
        if (static_cast<int>(GetTickCount() - start) >= timeoutMs)
            return false;
        Sleep(pollMs);
    }
}

bool WaitWhileProgressing(const std::function<bool()>& condition, const std::function<std::string()>& progress,
                          int stallMs, int pollMs)
{
    std::string last = progress();
    DWORD lastChange = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        std::string now = progress();
        if (now != last) {
            last = now;
            lastChange = GetTickCount();
        } else if (static_cast<int>(GetTickCount() - lastChange) >= stallMs) {
            return false;
        }
        Sleep(pollMs);
    }
}
