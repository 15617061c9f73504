#include "WindowProbe.h"

#include "Waiting.h"

#include <vector>

namespace {

struct Search {
    DWORD processId;
    const std::string* caption;
    bool dialogOnly;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM param)
{
    Search* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (search->dialogOnly && ClassNameOf(window) != "#32770")
        return TRUE;
    if (search->caption && WindowText(window) != *search->caption)
        return TRUE;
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
    return FindNow(processId, nullptr, false) != nullptr;
}

std::string WindowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return std::string();
    std::vector<char> text(length + 1);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return std::string();
    return std::string(text.data(), copied);
}

std::string ClassNameOf(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string MessageBoxText(HWND box)
{
    // The message is the box's static control that holds text.
    std::string text;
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
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

std::string ReadLogBox(HWND dialog)
{
    return WindowText(GetDlgItem(dialog, 1000));
}

int ZIndex(HWND window)
{
    int index = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++index) {
        if (w == window)
            return index;
    }
    return -1;
}

CompetitorWindow::CompetitorWindow()
{
    const int size = 100;
    m_window = CreateWindowExA(0, "STATIC", "competitor", WS_POPUP | WS_VISIBLE,
                               GetSystemMetrics(SM_CXSCREEN) - size, GetSystemMetrics(SM_CYSCREEN) - size, size,
                               size, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

CompetitorWindow::~CompetitorWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}
