/*
 * Starts a thread through the C run time's _beginthreadex, passing the CWinThread itself as the
 * argument. Start calls the stored procedure and, when m_bAutoDelete is set, deletes the object,
 * whose destructor closes the thread handle.
 */
#include "CWinThread.h"

#include <new>
#include <process.h>

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

unsigned __stdcall CWinThread::Start(void* self)
{
    CWinThread* thread = static_cast<CWinThread*>(self);
    // The procedure's result is returned from the thread function and so becomes the thread's exit
    // code.
    UINT result = thread->m_proc(thread->m_param);
    if (thread->m_bAutoDelete)
        delete thread;
    return result;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security)
{
    CWinThread* thread = new (std::nothrow) CWinThread(proc, param);
    if (!thread)
        return nullptr;
    unsigned id = 0;
    // Started suspended so the priority is set before proc runs.
    uintptr_t handle = _beginthreadex(security, stackSize, &CWinThread::Start, thread,
                                      CREATE_SUSPENDED, &id);
    // A failed start leaves no thread, so the object is freed here and null is returned.
    if (handle == 0) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = id;
    SetThreadPriority(thread->m_hThread, priority);
    if (!(createFlags & CREATE_SUSPENDED))
        ResumeThread(thread->m_hThread);
    return thread;
}
