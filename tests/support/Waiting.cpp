#include "Waiting.h"

#include "WinSys.h"

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (static_cast<int>(GetTickCount() - start) >= timeoutMs)
            return false;
        Sleep(pollMs);
    }
}
