// Window wrappers of the class library. A CWnd names a window by its handle and
// does not own it: copying one copies the handle, destroying one leaves the
// window alone.
#pragma once

#include "CString.h"
#include "MessageMap.h"

class CMenu {
public:
    explicit CMenu(HMENU menu = nullptr) : m_hMenu(menu) {}
    UINT EnableMenuItem(UINT item, UINT flags);
    HMENU m_hMenu;
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    explicit CWnd(HWND window) : m_hWnd(window) {}

    HWND GetSafeHwnd() const { return m_hWnd; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CWnd GetDlgItem(int id) const;
    void GetWindowText(CString& text) const;
    void SetWindowText(const char* text);
    BOOL UpdateWindow();
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    void GetClientRect(RECT* rect) const;
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL BringWindowToTop();
    CMenu GetSystemMenu(BOOL revert) const;
    HICON SetIcon(HICON icon, BOOL big);

    // Asks for the system's default processing of the message being handled
    // (the dialog manager's, for dialogs) once the handler returns.
    void Default() { m_defaultRequested = true; }

    HWND m_hWnd = nullptr;

protected:
    bool m_defaultRequested = false;
};

// Paint context for WM_PAINT handlers: BeginPaint in the constructor,
// EndPaint in the destructor.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

    HDC m_hDC;

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps;
};
