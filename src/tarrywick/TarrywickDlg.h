// The "Command Progress" dialog: a log box and an OK button. It starts the
// command worker when it opens and cannot be closed until the worker calls
// EnableFinishControls; DoModal returns only once the worker's thread has
// ended, so nothing of the run is still going when the program ends.
#pragma once

#include "CDialog.h"
#include "HandleHolder.h"
#include "ProgressLog.h"

class CTarrywickDlg : public CDialog {
public:
    explicit CTarrywickDlg(CWnd* parent = nullptr);
    ~CTarrywickDlg() override;

    static const MessageMap* ThisMessageMap();
    const MessageMap* GetMessageMap() const override { return ThisMessageMap(); }

    // The modal run, then the wait for the worker thread StartWorker started.
    INT_PTR DoModal() override;

    // Worker side: the run has ended; OK, Close and Esc work from now on. OK
    // is enabled last: once it is, every line handed over before is in the
    // log box and Close is enabled. The worker must not touch the dialog
    // afterwards: it may end at once.
    void EnableFinishControls();

    // Worker side: hands a copy of line over to the window's thread, which
    // adds it to the log box while the worker goes on (AppendProgressText).
    // Throws CMemoryException or std::bad_alloc when it can't be copied.
    void QueueLogLine(const CString& line);

    // Worker side: brings the window to the top, after the first paint has
    // dropped it to the bottom (at once when that has happened already).
    void RaiseWindow();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    LRESULT OnLogRequest(WPARAM, LPARAM line);
    void OnLogFlush();
    void OnRaiseRequest();
    void OnFinishRequest();

    // Starts the command worker with this dialog; false when no thread could
    // be made.
    virtual bool StartWorker();

private:
    // Adds the lines waiting for the log box to it.
    void FlushLog();

    HICON m_hIcon;
    HandleHolder m_worker;        // the worker's thread, when StartWorker made one
    bool m_finished = false;      // UI thread only
    bool m_raisePending = false;  // UI thread only
    PendingLogLines m_pendingLog; // UI thread only
    bool m_flushPosted = false;   // UI thread only
};
