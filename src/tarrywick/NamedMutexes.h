// The named mutexes of the chained installer ("_OVUmbrixMutex") and of Windows
// Installer ("_MSIExecute"). The runner holds one only for an instant, to learn
// whether another process holds it.
#pragma once

#include "WinSys.h"

// True, with the handle to release in handle, unless another process holds
// "_OVUmbrixMutex" right now.
bool TryAcquireUmbrixMutex(HANDLE& handle);

// Releases and closes a handle TryAcquireUmbrixMutex gave (null is ignored).
void ReleaseNamedMutex(HANDLE handle);

// Until another process holds "_OVUmbrixMutex": at most 300 tries 100 ms apart.
void WaitForUmbrixMutexTaken();

// Until no process holds "_OVUmbrixMutex", however long that takes.
void WaitForUmbrixMutexFree();

// Until "_MSIExecute" is free, at most 30 s; keeps no handle to it afterwards.
void WaitForMsiExecuteMutex();
