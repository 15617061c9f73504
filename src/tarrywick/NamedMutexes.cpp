/*
 * Probes the chained installer's mutex and Windows Installer's mutex by taking each one for an
 * instant and releasing it at once. TryAcquireUmbrixMutex does the probing, and the two Umbrix
 * waits call it every 100 ms: one waits until another process takes the mutex, the other until it
 * is free.
 */
#include "NamedMutexes.h"

namespace {

const char kUmbrixMutex[] = "_OVUmbrixMutex";
const char kMsiExecuteMutex[] = "_MSIExecute";
const DWORD kPollMilliseconds = 100;
const int kTakenTries = 300;
const DWORD kMsiExecuteTimeout = 30000;

}  // namespace

bool TryAcquireUmbrixMutex(HANDLE& handle)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kUmbrixMutex);
    // A zero timeout only tests the mutex: a holder elsewhere gives WAIT_TIMEOUT, and the handle
    // is then closed so the runner keeps no reference.
    if (WaitForSingleObject(mutex, 0) == WAIT_TIMEOUT) {
        CloseHandle(mutex);
        return false;
    }
    handle = mutex;
    return true;
}

void ReleaseNamedMutex(HANDLE handle)
{
    if (handle) {
        ReleaseMutex(handle);
        CloseHandle(handle);
    }
}

void WaitForUmbrixMutexTaken()
{
    for (int tries = 0; tries < kTakenTries; ++tries) {
        HANDLE mutex = nullptr;
        if (!TryAcquireUmbrixMutex(mutex))
            return;
        // Still free, so release it at once so the awaited process can take it, and look again
        // after 100 ms; 300 tries end the wait after about 30 s.
        ReleaseNamedMutex(mutex);
        Sleep(kPollMilliseconds);
    }
}

void WaitForUmbrixMutexFree()
{
    for (;;) {
        HANDLE mutex = nullptr;
        if (TryAcquireUmbrixMutex(mutex)) {
            ReleaseNamedMutex(mutex);
            return;
        }
        Sleep(kPollMilliseconds);
    }
}

void WaitForMsiExecuteMutex()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kMsiExecuteMutex);
    if (!mutex)
        return;
    DWORD wait = WaitForSingleObject(mutex, kMsiExecuteTimeout);
    // An abandoned mutex also becomes this thread's, so it is released as well.
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
}
