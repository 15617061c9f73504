/*
 * Finds and drives top-level windows of another process. FindNow enumerates windows through Visit,
 * which filters by owning process, visibility, the dialog class and an exact caption. The Find
 * functions repeat FindNow under WaitUntil. Window text is read with SendMessageTimeoutA, bounded
 * by kHangLimitMs, so a busy thread is waited for. A window that has ended or does not answer
 * becomes an error rather than an empty string.
 */
#include "WindowProbe.h"

#include "Waiting.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The text of window, or false with the system error.
bool ReadWindowText(HWND window, std::string& text, DWORD& error)
{
    DWORD_PTR length = 0;
    // SMTO_NORMAL waits while the target thread is busy, up to the hang limit; a destroyed window
    // or a timeout makes the call fail with a system error.
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kHangLimitMs, &length)) {
        error = GetLastError();
        return false;
    }
    // Room for one more byte than announced: a text that grew in between
    // fills it, and is read again.
    for (;;) {
        // One byte for the terminating NUL and one beyond the announced length, so a copy of
        // length + 1 characters shows the text grew.
        std::vector<char> buffer(length + 2);
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                                 SMTO_NORMAL, kHangLimitMs, &copied)) {
            error = GetLastError();
            return false;
        }
        // For example, announced 5, buffer 7, copied 6: the text grew, so it is read again with
        // length 11.
        if (copied <= length) {
            text.assign(buffer.data(), copied);
            return true;
        }
        length = 2 * length + 1;
    }
}

struct Search {
    DWORD processId;
    const std::string* caption;
    bool dialogOnly;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match. A window whose text cannot be read is
// passed over like a non-matching one.
BOOL CALLBACK Visit(HWND window, LPARAM param)
{
    Search* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (search->dialogOnly && ClassNameOf(window) != "#32770")
        return TRUE;
    if (search->caption) {
        std::string text;
        DWORD error = 0;
        if (!ReadWindowText(window, text, error) || text != *search->caption)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND FindNow(DWORD processId, const std::string* caption, bool dialogOnly)
{
    Search search = {processId, caption, dialogOnly, nullptr};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const std::string& caption, int timeoutMs)
{
    HWND found = nullptr;
    // The lambda stores each poll's result, so found is the matching window or stays null when
    // timeoutMs runs out.
    WaitUntil([&] { return (found = FindNow(processId, &caption, false)) != nullptr; }, timeoutMs);
    return found;
}

HWND FindMessageBox(DWORD processId, const std::string& caption, int timeoutMs)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindNow(processId, &caption, true)) != nullptr; }, timeoutMs);
    return found;
}

bool HasVisibleWindow(DWORD processId)
{
    // A null caption skips the text check, so any visible window of the process counts.
    return FindNow(processId, nullptr, false) != nullptr;
}

std::string WindowText(HWND window)
{
    std::string text;
    DWORD error = 0;
    if (!ReadWindowText(window, text, error)) {
        char what[128];
        std::snprintf(what, sizeof what, "the text of window %p cannot be read: error %lu%s",
                      static_cast<void*>(window), static_cast<unsigned long>(error),
                      error == ERROR_TIMEOUT ? " (no answer within the hang limit)" : "");
        throw std::runtime_error(what);
    }
    return text;
}

std::string ClassNameOf(HWND window)
{
    char name[256] = {};
    // The zeroed buffer makes a failed call give an empty name.
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string MessageBoxText(HWND box)
{
    // The message is the box's static control that holds text.
    std::string text;
    // Of all Static children, the one with the longest text is taken as the message; WindowText
    // throws if any of them cannot be read.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassNameOf(child) == "Static") {
            std::string candidate = WindowText(child);
            if (candidate.size() > text.size())
                text = candidate;
        }
    }
    return text;
}

void PressButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // Posted, not sent: the call returns before the dialog has handled the press.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

std::string ReadLogBox(HWND dialog)
{
    HWND box = GetDlgItem(dialog, 1000);
    if (!box) {
        char what[96];
        std::snprintf(what, sizeof what, "window %p has no log box: error %lu", static_cast<void*>(dialog),
                      static_cast<unsigned long>(GetLastError()));
        throw std::runtime_error(what);
    }
    return WindowText(box);
}

int ZIndex(HWND window)
{
    int index = 0;
    // Walks the top-level windows from the top, counting steps until window is reached.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++index) {
        if (w == window)
            return index;
    }
    return -1;
}

CompetitorWindow::CompetitorWindow()
{
    const int size = 100;
    // A 100-pixel square whose bottom-right corner meets the screen's; m_window stays null if
    // creation fails, and the destructor checks it.
    m_window = CreateWindowExA(0, "STATIC", "competitor", WS_POPUP | WS_VISIBLE,
                               GetSystemMetrics(SM_CXSCREEN) - size, GetSystemMetrics(SM_CYSCREEN) - size, size,
                               size, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

CompetitorWindow::~CompetitorWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}
