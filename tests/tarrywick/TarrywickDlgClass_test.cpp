// The dialog class in-process, with a worker the test holds back.
#include "BuildPaths.h"
#include "ProgressLog.h"
#include "TarrywickDlg.h"
#include "Waiting.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class HeldBackDialog : public CTarrywickDlg {
public:
    // raiseAtOnce: the worker asks for the raise before anything else.
    explicit HeldBackDialog(bool canStart, bool raiseAtOnce = false)
        : m_canStart(canStart), m_raiseAtOnce(raiseAtOnce)
    {
        m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~HeldBackDialog() override
    {
        SetEvent(m_release);
        if (m_worker.joinable())
            m_worker.join();
        CloseHandle(m_release);
    }

    void Release() { SetEvent(m_release); }
    HWND Window() const { return m_hWnd; }

protected:
    bool StartWorker() override
    {
        if (!m_canStart)
            return false;
        m_worker = std::thread([this] {
            if (m_raiseAtOnce)
                RaiseWindow();
            AppendProgressText("held", this);
            WaitForSingleObject(m_release, kHangLimitMs);
            AppendProgressText("released", this);
            EnableFinishControls();
        });
        return true;
    }

private:
    bool m_canStart;
    bool m_raiseAtOnce;
    HANDLE m_release;
    std::thread m_worker;
};

// Runs the dialog modally on a thread of its own.
class ModalRun {
public:
    // before: run on the dialog's thread ahead of the dialog.
    explicit ModalRun(HeldBackDialog& dialog, const std::function<void()>& before = nullptr)
        : m_dialog(dialog)
    {
        m_thread = std::thread([this, before] {
            if (before)
                before();
            m_result = m_dialog.DoModal();
            m_done = true;
        });
        WaitUntil([this] { return m_dialog.Window() && IsWindowVisible(m_dialog.Window()); }, kHangLimitMs);
    }
    ~ModalRun()
    {
        if (!m_done && m_dialog.Window()) {
            m_dialog.Release();
            WaitUntil([this] { return IsWindowEnabled(GetDlgItem(m_dialog.Window(), IDOK)) != FALSE; },
                      kHangLimitMs);
            PostMessageA(m_dialog.Window(), WM_CLOSE, 0, 0);
        }
        m_thread.join();
    }
    bool Ended(int timeoutMs) { return WaitUntil([this] { return m_done.load(); }, timeoutMs); }
    INT_PTR Result() const { return m_result; }

private:
    HeldBackDialog& m_dialog;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    INT_PTR m_result = 0;
};

UINT CloseState(HWND window)
{
    return GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND);
}

// The Z-order moves of the dialog windows of the thread that installed it,
// each once it is done: WM_WINDOWPOSCHANGING comes before the new order is in
// place, WM_WINDOWPOSCHANGED after.
std::mutex g_movesLock;
std::vector<HWND> g_dialogMoves;
HHOOK g_moveHook = nullptr;

// The drop to the bottom was seen, and the raise after it.
bool DroppedThenRaised()
{
    std::lock_guard<std::mutex> hold(g_movesLock);
    auto drop = std::find(g_dialogMoves.begin(), g_dialogMoves.end(), HWND_BOTTOM);
    return drop != g_dialogMoves.end() && std::find(drop, g_dialogMoves.end(), HWND_TOP) != g_dialogMoves.end();
}

LRESULT CALLBACK RecordDialogMoves(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_WINDOWPOSCHANGED && ClassNameOf(call->hwnd) == "#32770") {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        if (!(pos->flags & SWP_NOZORDER)) {
            std::lock_guard<std::mutex> hold(g_movesLock);
            g_dialogMoves.push_back(pos->hwndInsertAfter);
        }
    }
    return CallNextHookEx(g_moveHook, code, wParam, lParam);
}

}  // namespace

// The drop happens once per process: this test shows the file's first dialog.
// A raise the worker asks for before the first paint comes after the drop.
TEST(TarrywickDlgClass, ARaiseAskedForBeforeTheFirstPaintFollowsTheDrop)
{
    CompetitorWindow competitor;
    ASSERT_NE(competitor.Get(), nullptr);
    HeldBackDialog dialog(true, true);
    ModalRun modal(dialog, [] {
        g_moveHook = SetWindowsHookExA(WH_CALLWNDPROC, &RecordDialogMoves, nullptr, GetCurrentThreadId());
    });
    ASSERT_NE(dialog.Window(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(dialog.Window()) == "held\r\n"; }, kHangLimitMs));
    ASSERT_TRUE(WaitUntil(DroppedThenRaised, kHangLimitMs)) << "no drop on the first paint, or no raise after it";
    // Nothing moves it after the raise.
    Sleep(500);
    UnhookWindowsHookEx(g_moveHook);
    std::lock_guard<std::mutex> hold(g_movesLock);
    EXPECT_EQ(g_dialogMoves.back(), HWND_TOP) << "the last move was not the raise";
    EXPECT_LT(ZIndex(dialog.Window()), ZIndex(competitor.Get()));
}

TEST(TarrywickDlgClass, HoldsEveryWayOfClosingUntilTheWorkerFinishes)
{
    HeldBackDialog dialog(true);
    ModalRun modal(dialog);
    HWND window = dialog.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SendMessageA(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_TRUE(CloseState(window) & MF_GRAYED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(window) == "held\r\n"; }, kHangLimitMs));

    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PostMessageA(GetDlgItem(window, 1000), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(modal.Ended(1000));

    dialog.Release();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE; }, kHangLimitMs));
    EXPECT_FALSE(CloseState(window) & (MF_GRAYED | MF_DISABLED));
    EXPECT_EQ(ReadLogBox(window), "held\r\nreleased\r\n");
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(modal.Ended(kHangLimitMs));
    EXPECT_EQ(modal.Result(), IDCANCEL);
}

TEST(TarrywickDlgClass, OkEndsTheFinishedDialog)
{
    HeldBackDialog dialog(true);
    ModalRun modal(dialog);
    dialog.Release();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog.Window(), IDOK)) != FALSE; },
                          kHangLimitMs));
    PressButton(dialog.Window(), IDOK);
    ASSERT_TRUE(modal.Ended(kHangLimitMs));
    EXPECT_EQ(modal.Result(), IDOK);
}

TEST(TarrywickDlgClass, AWorkerThatCannotStartLeavesAClosableWindow)
{
    HeldBackDialog dialog(false);
    ModalRun modal(dialog);
    ASSERT_NE(dialog.Window(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.Window(), IDOK)));
    PostMessageA(dialog.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(modal.Ended(kHangLimitMs));
}

namespace {

WNDPROC g_okButtonProc = nullptr;

// The OK button's window procedure with an Esc pressed on its dialog from
// inside the button's enabling.
LRESULT CALLBACK EscWhileOkIsEnabled(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE && wParam)
        SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CallWindowProcA(g_okButtonProc, button, message, wParam, lParam);
}

}  // namespace

// The dialog may end only once the finish step is done with it.
TEST(TarrywickDlgClass, AnEscDuringTheFinishStepIsIgnored)
{
    HeldBackDialog dialog(true);
    ModalRun modal(dialog);
    HWND window = dialog.Window();
    ASSERT_NE(window, nullptr);
    HWND ok = GetDlgItem(window, IDOK);
    g_okButtonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EscWhileOkIsEnabled)));
    dialog.Release();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(ok) != FALSE; }, kHangLimitMs));
    EXPECT_FALSE(modal.Ended(1000));
    EXPECT_TRUE(IsWindowVisible(window)) << "ended by the Esc";
    EXPECT_FALSE(CloseState(window) & (MF_GRAYED | MF_DISABLED));
    PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(modal.Ended(kHangLimitMs));
    EXPECT_EQ(modal.Result(), IDCANCEL);
}

TEST(TarrywickDlgClass, WithoutADialogNothingIsLogged)
{
    HeldBackDialog dialog(true);
    ModalRun modal(dialog);
    ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(dialog.Window()) == "held\r\n"; }, kHangLimitMs));
    AppendProgressText("nowhere", nullptr);
    EXPECT_EQ(ReadLogBox(dialog.Window()), "held\r\n") << "not even the open dialog";
}

namespace {

// Reads a sz_Or_Ord field of a dialog template; returns the ordinal or -1 and
// the text in text.
int ReadNameOrOrdinal(const WORD*& p, std::wstring& text)
{
    text.clear();
    if (*p == 0xFFFF) {
        int ordinal = p[1];
        p += 2;
        return ordinal;
    }
    while (*p)
        text += static_cast<wchar_t>(*p++);
    ++p;
    return -1;
}

}  // namespace

// The shipped program's dialog 102 and icon 128, as its resources hold them.
TEST(TarrywickResources, DialogAndIconAreAsDesigned)
{
    HMODULE module = LoadLibraryExA(build_paths::Tarrywick().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    HRSRC found = FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(102), english);
    ASSERT_NE(found, nullptr);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(data, nullptr);

    const WORD* w = reinterpret_cast<const WORD*>(data);
    ASSERT_EQ(w[0], 1);       // extended template
    ASSERT_EQ(w[1], 0xFFFF);
    DWORD exStyle = *reinterpret_cast<const DWORD*>(data + 8);
    DWORD style = *reinterpret_cast<const DWORD*>(data + 12);
    EXPECT_EQ(style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                                        | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    WORD items = w[8];
    EXPECT_EQ(items, 2);
    EXPECT_EQ(w[9], 0);
    EXPECT_EQ(w[10], 0);
    EXPECT_EQ(w[11], 320);
    EXPECT_EQ(w[12], 200);
    const WORD* p = w + 13;
    std::wstring text;
    EXPECT_EQ(ReadNameOrOrdinal(p, text), -1);  // no menu
    EXPECT_EQ(text, L"");
    EXPECT_EQ(ReadNameOrOrdinal(p, text), -1);  // default class
    ReadNameOrOrdinal(p, text);
    EXPECT_EQ(text, L"Command Progress");
    EXPECT_EQ(p[0], 8);  // point size
    EXPECT_EQ(p[1], 0);  // weight
    const BYTE* italic = reinterpret_cast<const BYTE*>(p + 2);
    EXPECT_EQ(italic[0], 0);
    EXPECT_EQ(italic[1], 1);  // character set
    p += 3;
    ReadNameOrOrdinal(p, text);
    EXPECT_EQ(text, L"MS Shell Dlg");

    struct Control {
        DWORD id;
        int classOrdinal;
        const wchar_t* text;
        short x, y, cx, cy;
        DWORD style;
    } expected[] = {
        {1000, 0x81, L"", 7, 7, 306, 173,
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL},
        {IDOK, 0x80, L"OK", 132, 182, 56, 16,
         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER},
    };
    for (const Control& control : expected) {
        SCOPED_TRACE(control.id);
        p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
        const DWORD* d = reinterpret_cast<const DWORD*>(p);
        EXPECT_EQ(d[2], control.style);
        const short* pos = reinterpret_cast<const short*>(d + 3);
        EXPECT_EQ(pos[0], control.x);
        EXPECT_EQ(pos[1], control.y);
        EXPECT_EQ(pos[2], control.cx);
        EXPECT_EQ(pos[3], control.cy);
        EXPECT_EQ(d[5], control.id);
        p = reinterpret_cast<const WORD*>(d + 6);
        EXPECT_EQ(ReadNameOrOrdinal(p, text), control.classOrdinal);
        ReadNameOrOrdinal(p, text);
        EXPECT_EQ(text, control.text);
        WORD extra = *p++;
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    }

    HRSRC group = FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_GROUP_ICON), MAKEINTRESOURCEA(128), english);
    ASSERT_NE(group, nullptr);
    const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    const WORD* header = reinterpret_cast<const WORD*>(dir);
    ASSERT_EQ(header[2], 3);
    struct Image {
        int size;
        int colours;
        int bits;
    } images[] = {{32, 16, 4}, {16, 16, 4}, {32, 0, 8}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const BYTE* entry = dir + 6 + 14 * i;
        EXPECT_EQ(entry[0], images[i].size);
        EXPECT_EQ(entry[1], images[i].size);
        EXPECT_EQ(entry[2], images[i].colours);
        EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), images[i].bits);
    }
    FreeLibrary(module);
}

namespace {

WNDPROC g_logBoxProc = nullptr;
std::atomic<long long> g_bytesWrittenToLog{0};

// The log box's window procedure, counting the text bytes it is given.
LRESULT CALLBACK CountingLogBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_SETTEXT || message == EM_REPLACESEL) && lParam)
        g_bytesWrittenToLog += static_cast<long long>(std::strlen(reinterpret_cast<const char*>(lParam)));
    return CallWindowProcA(g_logBoxProc, box, message, wParam, lParam);
}

// The log box's window procedure, held on the first line given to it once
// armed until the test releases it; it records every text it is given.
struct HeldBox {
    std::atomic<bool> armed{false};
    HANDLE holding = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> releasedByTheTest{false};
    std::mutex lock;
    std::vector<std::string> given;
    ~HeldBox()
    {
        CloseHandle(holding);
        CloseHandle(release);
    }
    std::vector<std::string> Given()
    {
        std::lock_guard<std::mutex> hold(lock);
        return given;
    }
} g_heldBox;

LRESULT CALLBACK HoldingLogBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_REPLACESEL && lParam) {
        const char* text = reinterpret_cast<const char*>(lParam);
        {
            std::lock_guard<std::mutex> hold(g_heldBox.lock);
            g_heldBox.given.push_back(text);
        }
        if (*text && g_heldBox.armed.exchange(false)) {
            SetEvent(g_heldBox.holding);
            g_heldBox.releasedByTheTest = WaitForSingleObject(g_heldBox.release, kHangLimitMs) == WAIT_OBJECT_0;
        }
    }
    return CallWindowProcA(g_logBoxProc, box, message, wParam, lParam);
}

WNDPROC Subclass(HWND window, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// An open dialog whose worker has logged "held" and waits, with procedure in
// front of its log box's own window procedure.
class SubclassedLogBox {
public:
    explicit SubclassedLogBox(WNDPROC procedure) : m_dialog(true), m_modal(m_dialog)
    {
        m_box = m_dialog.Window() ? GetDlgItem(m_dialog.Window(), 1000) : nullptr;
        if (m_box)
            g_logBoxProc = Subclass(m_box, procedure);
    }
    ~SubclassedLogBox()
    {
        if (m_box)
            Subclass(m_box, g_logBoxProc);
    }
    HeldBackDialog& Dialog() { return m_dialog; }
    HWND Window() const { return m_dialog.Window(); }
    HWND Box() const { return m_box; }

private:
    HeldBackDialog m_dialog;
    ModalRun m_modal;
    HWND m_box = nullptr;
};

// Appends each line, as the worker does, to an open dialog's log box and
// checks the box against the newest 32766 bytes of everything logged; the box
// is given no more text than the lines themselves.
void ExpectTheNewestEndLineByLine(const std::vector<std::string>& lines)
{
    g_bytesWrittenToLog = 0;
    SubclassedLogBox open(&CountingLogBox);
    HWND window = open.Window();
    ASSERT_NE(open.Box(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(window) == "held\r\n"; }, kHangLimitMs));

    std::string expected = "held\r\n";
    long long given = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        AppendProgressText(lines[i].c_str(), &open.Dialog());
        expected = KeepNewestLogText((expected + lines[i] + "\r\n").c_str(), 32766).GetString();
        given += static_cast<long long>(lines[i].size()) + 2;
        std::string log;
        WaitUntil([&] { return (log = ReadLogBox(window)) == expected; }, kHangLimitMs);
        ASSERT_EQ(log.size(), expected.size()) << "line " << i;
        ASSERT_TRUE(log == expected) << "line " << i;
    }
    EXPECT_LE(g_bytesWrittenToLog.load(), given);
    // The newest lines are in view.
    EXPECT_GT(SendMessageA(open.Box(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// Words of n bytes in all: "ab ab ." for ("ab", 7). Wine's edit control
// takes seconds to wrap a long line without blanks.
std::string Words(const std::string& word, size_t n)
{
    std::string text;
    while (text.size() + word.size() + 1 <= n)
        text += word + " ";
    return text + std::string(n - text.size(), '.');
}

// Lines of about 1000 bytes past the limit; then one whose cut would fall
// between the CR and LF ending the box's first line; then one longer than the
// box.
std::vector<std::string> LinesPastTheLimit(const std::string& word)
{
    std::vector<std::string> lines;
    std::string text = "held\r\n";
    for (int i = 0; i < 40; ++i) {
        std::string line = "line " + std::to_string(i) + " " + Words(word, 990 + i % 13);
        lines.push_back(line);
        text = KeepNewestLogText((text + line + "\r\n").c_str(), 32766).GetString();
    }
    size_t lineFeed = text.find("\r\n") + 1;
    lines.push_back(Words("c", 32766 + lineFeed - text.size() - 2));
    lines.push_back(Words("a", 20000) + word + Words("b", 20000));
    lines.push_back("after");
    return lines;
}

}  // namespace

TEST(TarrywickDlgClass, TheLogBoxKeepsItsNewestEndLineByLine)
{
    ExpectTheNewestEndLineByLine(LinesPastTheLimit("x"));
}

TEST(Cp932TarrywickDlgClass, TheLogBoxNeverStartsInsideADoubleByteCharacter)
{
    ASSERT_EQ(GetACP(), 932u);
    // "x" and the double-byte "\x83\x7C": the cut falls on trail bytes too.
    ExpectTheNewestEndLineByLine(LinesPastTheLimit("x\x83\x7C"));
}

namespace {

// Numbered lines of about 1000 bytes.
std::vector<std::string> NumberedLines(const std::string& name, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(name + " " + std::to_string(i) + " " + Words("w", 990 + i % 7));
    return lines;
}

}  // namespace

// The worker hands its lines over and goes on while the box is busy; the
// lines that waited arrive together, in order, in one change of the box (a
// full box loses its front once for all of them).
TEST(TarrywickDlgClass, LinesThatWaitForABusyBoxArriveTogether)
{
    struct Row {
        const char* name;
        int before;  // lines in the box first
        int held;    // lines handed over while the box is busy
    } rows[] = {
        {"the box fills up", 25, 12},
        {"four times the box", 0, 130},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SubclassedLogBox open(&HoldingLogBox);
        HWND window = open.Window();
        ASSERT_NE(open.Box(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(window) == "held\r\n"; }, kHangLimitMs));
        std::string expected = "held\r\n";
        auto add = [&](const std::string& line) {
            AppendProgressText(line.c_str(), &open.Dialog());
            expected = KeepNewestLogText((expected + line + "\r\n").c_str(), 32766).GetString();
        };
        for (const std::string& line : NumberedLines("before", row.before))
            add(line);
        ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(window) == expected; }, kHangLimitMs));

        ResetEvent(g_heldBox.holding);
        ResetEvent(g_heldBox.release);
        g_heldBox.releasedByTheTest = false;
        g_heldBox.armed = true;
        add("busy");
        ASSERT_EQ(WaitForSingleObject(g_heldBox.holding, kHangLimitMs), WAIT_OBJECT_0);
        size_t first = g_heldBox.Given().size();
        std::string held;
        for (const std::string& line : NumberedLines("held", row.held)) {
            add(line);
            held += line + "\r\n";
        }
        SetEvent(g_heldBox.release);
        std::string log;
        WaitUntil([&] { return (log = ReadLogBox(window)) == expected; }, kHangLimitMs);
        ASSERT_EQ(log.size(), expected.size());
        ASSERT_TRUE(log == expected);
        EXPECT_TRUE(g_heldBox.releasedByTheTest) << "a hand-over waited for the busy box";

        std::vector<std::string> given = g_heldBox.Given();
        given.erase(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(first));
        std::vector<std::string> lines;
        int removals = 0;
        for (const std::string& text : given) {
            if (text.empty())
                ++removals;
            else
                lines.push_back(text);
        }
        ASSERT_EQ(lines.size(), 1u) << "the lines that waited came one change at a time";
        EXPECT_LE(removals, 1);
        std::string newest = KeepNewestLogText(held.c_str(), 32766).GetString();
        EXPECT_TRUE(lines[0] == newest) << "not the lines that waited, in order";
    }
}

namespace {

// What the dialog showed at the moment its OK button was enabled.
struct FinishSnapshot {
    bool taken = false;
    std::string log;
    UINT closeState = 0;
} g_atOkEnabled;

LRESULT CALLBACK SnapshotWhenOkIsEnabled(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE && wParam && !g_atOkEnabled.taken) {
        HWND window = GetParent(button);
        g_atOkEnabled.log = ReadLogBox(window);
        g_atOkEnabled.closeState = CloseState(window);
        g_atOkEnabled.taken = true;
    }
    return CallWindowProcA(g_okButtonProc, button, message, wParam, lParam);
}

const UINT kCallOut = WM_APP + 100;

// The log box's window procedure; kCallOut makes the window's thread send a
// message to the window lParam names and wait for the answer. Meanwhile that
// thread takes the messages other threads send it, but none posted to it.
LRESULT CALLBACK CallingOutLogBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallOut) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(reinterpret_cast<HWND>(lParam), WM_NULL, 0, 0, SMTO_NORMAL, kHangLimitMs, &answer);
        return 0;
    }
    return CallWindowProcA(g_logBoxProc, box, message, wParam, lParam);
}

// A window of the calling thread that answers only when the thread looks at
// its messages.
class QuietWindow {
public:
    QuietWindow()
        : m_window(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
    }
    ~QuietWindow()
    {
        Answer();
        DestroyWindow(m_window);
    }
    HWND Get() const { return m_window; }
    // Takes the messages sent to this thread.
    void Answer()
    {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }

private:
    HWND m_window;
};

}  // namespace

// The finish request is sent after the worker's last line, and the flush for
// that line is posted: while the window's thread takes only sent messages,
// the finish step runs before that flush would. By the time OK is enabled,
// the last line is in the box and Close is enabled.
TEST(TarrywickDlgClass, WhenOkIsEnabledEveryLineAndTheCloseItemAreInPlace)
{
    g_atOkEnabled = FinishSnapshot();
    SubclassedLogBox open(&CallingOutLogBox);
    HWND window = open.Window();
    ASSERT_NE(open.Box(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ReadLogBox(window) == "held\r\n"; }, kHangLimitMs));
    HWND ok = GetDlgItem(window, IDOK);
    g_okButtonProc = Subclass(ok, &SnapshotWhenOkIsEnabled);
    {
        QuietWindow quiet;
        ASSERT_NE(quiet.Get(), nullptr);
        ASSERT_TRUE(PostMessageA(open.Box(), kCallOut, 0, reinterpret_cast<LPARAM>(quiet.Get())));
        ASSERT_NE(MsgWaitForMultipleObjects(0, nullptr, FALSE, kHangLimitMs, QS_SENDMESSAGE), WAIT_TIMEOUT)
            << "the window's thread did not call out";
        open.Dialog().Release();
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(ok) != FALSE; }, kHangLimitMs));
    }
    Subclass(ok, g_okButtonProc);
    ASSERT_TRUE(g_atOkEnabled.taken);
    EXPECT_EQ(g_atOkEnabled.log, "held\r\nreleased\r\n");
    EXPECT_FALSE(g_atOkEnabled.closeState & (MF_GRAYED | MF_DISABLED));
}
