// The "Command Progress" dialog: a log box and an OK button. It starts the
// command worker when it opens and cannot be closed until the worker calls
// EnableFinishControls.
#pragma once

#include "CDialog.h"

#include <atomic>

class CTarrywickDlg : public CDialog {
public:
    explicit CTarrywickDlg(CWnd* parent = nullptr);
    ~CTarrywickDlg() override;

    static const MessageMap* ThisMessageMap();
    const MessageMap* GetMessageMap() const override { return ThisMessageMap(); }

    // Worker side: the run has ended; OK, Close and Esc work from now on.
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
    void OnRaiseRequest();

    // Starts the command worker with this dialog; false when no thread could
    // be made.
    virtual bool StartWorker();

private:
    HICON m_hIcon;
    std::atomic<bool> m_finished{false};
    bool m_raisePending = false;  // UI thread only
};
