#include "TarrywickDlg.h"

#include "CWinApp.h"
#include "CWinThread.h"
#include "CommandWorker.h"
#include "ProgressLog.h"
#include "resource.h"

#include <memory>
#include <new>

namespace {

const UINT kLogRequest = WM_APP + 3;
const UINT kRaiseRequest = WM_APP + 1;
const UINT kFinishRequest = WM_APP + 2;
const UINT kLogFlush = WM_APP + 4;

// Set until the first paint of the process has dropped the window to the
// bottom of the Z order.
unsigned char g_firstPaint = 1;

}  // namespace

CTarrywickDlg::CTarrywickDlg(CWnd* parent) : CDialog(IDD_TARRYWICK_DIALOG, parent)
{
    m_hIcon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CTarrywickDlg::~CTarrywickDlg() = default;

const MessageMap* CTarrywickDlg::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {
        MapMessage(WM_PAINT, &CTarrywickDlg::OnPaint),
        MapMessage(WM_QUERYDRAGICON, &CTarrywickDlg::OnQueryDragIcon),
        MapMessage(kLogRequest, &CTarrywickDlg::OnLogRequest),
        MapMessage(kLogFlush, &CTarrywickDlg::OnLogFlush),
        MapMessage(kRaiseRequest, &CTarrywickDlg::OnRaiseRequest),
        MapMessage(kFinishRequest, &CTarrywickDlg::OnFinishRequest),
        EndOfMessageMap(),
    };
    static const MessageMap map = {CDialog::ThisMessageMap(), entries};
    return &map;
}

void CTarrywickDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
}

BOOL CTarrywickDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    GetSystemMenu(FALSE).EnableMenuItem(SC_CLOSE, MF_GRAYED);
    PrepareProgressLog(this);
    if (!StartWorker()) {
        // Without a worker nothing will ever finish the run: let the user close.
        EnableFinishControls();
    }
    return TRUE;
}

bool CTarrywickDlg::StartWorker()
{
    // Started suspended: the thread object closes its handle when the worker
    // returns, so the dialog takes its own first.
    CWinThread* thread =
        AfxBeginThread(RunCustomCommands, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    if (!thread)
        return false;
    HANDLE own = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &own,
                        SYNCHRONIZE, FALSE, 0))
        m_worker.Reset(own);
    ResumeThread(thread->m_hThread);
    return true;
}

INT_PTR CTarrywickDlg::DoModal()
{
    INT_PTR result = CDialog::DoModal();
    // The dialog ends after the worker's finish step, and the worker ends
    // right after that step. The window is gone by now, so a call of the
    // worker on it returns at once instead of waiting for this thread.
    if (m_worker) {
        WaitForSingleObject(m_worker.Get(), INFINITE);
        m_worker.Close();
    }
    return result;
}

// OK, Esc, Alt+F4 and the system menu's Close all end here (WM_CLOSE becomes
// IDCANCEL); while the worker runs they are ignored.
void CTarrywickDlg::OnOK()
{
    if (m_finished)
        CDialog::OnOK();
}

void CTarrywickDlg::OnCancel()
{
    if (m_finished)
        CDialog::OnCancel();
}

void CTarrywickDlg::OnPaint()
{
    if (g_firstPaint) {
        // The window is active already; asked to activate it again, Wine also
        // puts it back on top.
        SetWindowPos(HWND_BOTTOM, 0, 0, 100, 100, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        g_firstPaint = 0;
        if (m_raisePending) {
            m_raisePending = false;
            BringWindowToTop();
        }
    }
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        RECT rect;
        GetClientRect(&rect);
        int x = (rect.right - rect.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        Default();
    }
}

HCURSOR CTarrywickDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CTarrywickDlg::RaiseWindow()
{
    SendMessage(kRaiseRequest);
}

void CTarrywickDlg::OnRaiseRequest()
{
    if (g_firstPaint)
        m_raisePending = true;
    else
        BringWindowToTop();
}

// Sent, not posted: the window's thread takes sent requests in the order they
// come, so a line has reached the window's thread before a later raise or
// finish request runs, and the finish request adds what still waits.
void CTarrywickDlg::QueueLogLine(const CString& text)
{
    std::unique_ptr<CString> line(new CString(text));
    if (SendNotifyMessageA(m_hWnd, kLogRequest, 0, reinterpret_cast<LPARAM>(line.get())))
        line.release();
}

// The window's thread takes every sent message before a posted one, so the
// flush posted for the first of the lines waiting comes after all of them:
// the box gets them in one change. A line that can't be held for lack of
// memory is dropped: nothing may leave a window procedure by an exception.
LRESULT CTarrywickDlg::OnLogRequest(WPARAM, LPARAM line)
{
    std::unique_ptr<CString> owned(reinterpret_cast<CString*>(line));
    try {
        m_pendingLog.Add(*owned);
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    if (!m_flushPosted) {
        m_flushPosted = ::PostMessageA(m_hWnd, kLogFlush, 0, 0) != FALSE;
        if (!m_flushPosted)
            FlushLog();
    }
    return 0;
}

void CTarrywickDlg::OnLogFlush()
{
    m_flushPosted = false;
    FlushLog();
}

void CTarrywickDlg::FlushLog()
{
    if (m_pendingLog.Empty())
        return;
    try {
        AddToProgressLog(this, m_pendingLog.Take());
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
}

void CTarrywickDlg::EnableFinishControls()
{
    // Taken after the log lines handed over before: they are in the box first.
    SendMessage(kFinishRequest);
}

// On the window's own thread, so no OK, Close or Esc is handled half-way.
// An enabled OK is the sign of the finished run that other threads and
// programs see: every line and the Close item are in place before it. The
// flag comes last: once it is set the dialog may end at any moment.
void CTarrywickDlg::OnFinishRequest()
{
    FlushLog();
    GetSystemMenu(FALSE).EnableMenuItem(SC_CLOSE, MF_ENABLED);
    GetDlgItem(IDOK).EnableWindow(TRUE);
    m_finished = true;
}
