// Looking at and driving another process's windows: the "Command Progress"
// dialog and message boxes.
#pragma once

#include "WinSys.h"

#include <string>

// A visible top-level window of process id with that caption, waiting at most
// timeoutMs; null when none appears. Windows that end while they are looked
// at are passed over.
HWND FindProcessWindow(DWORD processId, const std::string& caption, int timeoutMs);

// The same for a message box ("#32770" dialog) of the process.
HWND FindMessageBox(DWORD processId, const std::string& caption, int timeoutMs);

// Any visible top-level window of the process right now.
bool HasVisibleWindow(DWORD processId);

// The window's text (WM_GETTEXT), waiting for the window's thread as long as
// it is busy, up to the hang limit. A window that has ended (or does not
// answer within the limit) is a fault of the run, never an empty text: throws
// std::runtime_error with the window and the system error.
std::string WindowText(HWND window);
std::string ClassNameOf(HWND window);

// The text of a message box's message.
std::string MessageBoxText(HWND box);

// Presses the button with that id (IDOK, IDYES, IDNO, ...) of a dialog or box.
void PressButton(HWND dialog, int id);

// The runner's log box (control 1000) text; throws as WindowText does, also
// when the dialog has no log box.
std::string ReadLogBox(HWND dialog);

// Position of window in the top-level Z order (0 is the top), or -1.
int ZIndex(HWND window);

// A plain visible top-level window of the test's own, to compete in Z order.
// It lies in the screen's far corner, clear of the runner's dialog at 0, 0:
// Wine without a window manager lifts an exposed window above the windows
// that overlap it, whatever Z order the program set.
class CompetitorWindow {
public:
    CompetitorWindow();
    ~CompetitorWindow();
    CompetitorWindow(const CompetitorWindow&) = delete;
    CompetitorWindow& operator=(const CompetitorWindow&) = delete;
    HWND Get() const { return m_window; }

private:
    HWND m_window;
};
