/*
 * Runs a modal dialog from a template resource. DoModal passes the object through DialogBoxParamA;
 * DialogProc stores it in the window's DWLP_USER slot on WM_INITDIALOG, finds it there for later
 * messages, and hands them to Dispatch, which routes them to the message map, to OnOK and
 * OnCancel, or to the application. OnInitDialog and OnOK call UpdateData, which moves data between
 * the controls and the dialog through DoDataExchange.
 */
#include "CDialog.h"

#include "CWinApp.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

const MessageMap* CDialog::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {EndOfMessageMap()};
    static const MessageMap map = {CWnd::ThisMessageMap(), entries};
    return &map;
}

INT_PTR CDialog::DoModal()
{
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    INT_PTR result = DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_templateId), parent,
                                     &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    return result;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    // UpdateData returns TRUE whatever DoDataExchange did, so OnOK always ends the dialog here.
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* dialog;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->m_hWnd = window;
        // Messages sent before WM_INITDIALOG find an empty slot and return FALSE below, getting
        // the system's default handling.
        SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    } else {
        dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    }
    if (!dialog)
        return FALSE;
    if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the window's last message; the slot is cleared so nothing reaches the
        // object afterwards.
        SetWindowLongPtrA(window, DWLP_USER, 0);
        return FALSE;
    }
    return dialog->Dispatch(message, wParam, lParam);
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();

    if (message == WM_COMMAND) {
        UINT id = LOWORD(wParam);
        if (FindEntry(WM_COMMAND, id)) {
            OnCmdMsg(id);
            return TRUE;
        }
        // lParam is 0 for a command from a menu or accelerator, so those reach OnOK and OnCancel
        // too.
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
            if (id == IDOK) {
                OnOK();
                return TRUE;
            }
            if (id == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
        }
        CWinApp* app = AfxGetApp();
        return app && app->OnCmdMsg(id);
    }

    const MessageMapEntry* entry = FindEntry(message, 0);
    if (!entry)
        return FALSE;
    // If the handler sets m_defaultRequested, returning FALSE lets the system's default dialog
    // handling run instead of using the handler's result.
    m_defaultRequested = false;
    LRESULT result = Invoke(*entry, wParam, lParam);
    if (m_defaultRequested) {
        m_defaultRequested = false;
        return FALSE;
    }
    switch (message) {
    // These messages return their result directly from a dialog procedure.
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return static_cast<INT_PTR>(result);
    default:
        // Other messages report their result through DWLP_MSGRESULT, with TRUE meaning handled.
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}
