// Sole owner of a kernel handle: closes it when destroyed, cannot be copied.
// Closing keeps the thread's last-error value, so a failure about to be
// reported is not overwritten.
#pragma once

#include "WinSys.h"

class HandleHolder {
public:
    HandleHolder() = default;
    explicit HandleHolder(HANDLE handle) : m_handle(handle) {}
    ~HandleHolder() { Close(); }
    HandleHolder(const HandleHolder&) = delete;
    HandleHolder& operator=(const HandleHolder&) = delete;

    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    void Reset(HANDLE handle = nullptr)
    {
        Close();
        m_handle = handle;
    }

    void Close()
    {
        if (m_handle) {
            DWORD lastError = GetLastError();
            CloseHandle(m_handle);
            SetLastError(lastError);
            m_handle = nullptr;
        }
    }

private:
    HANDLE m_handle = nullptr;
};
