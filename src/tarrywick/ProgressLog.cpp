#include "ProgressLog.h"

#include "MbcsText.h"
#include "TarrywickDlg.h"
#include "resource.h"

CString KeepNewestLogText(const CString& log, int limit)
{
    int length = log.GetLength();
    if (length <= limit)
        return log;
    const char* text = log.GetString();
    int start = mbcs::NextBoundary(text, length, length - limit);
    if (start > 0 && start < length && text[start - 1] == '\r' && text[start] == '\n')
        ++start;
    return log.Mid(start);
}

void AppendProgressText(CString text, CTarrywickDlg* dialog)
{
    if (!dialog)
        return;
    CWnd box = dialog->GetDlgItem(IDC_PROGRESS_LOG);
    CString old;
    box.GetWindowText(old);
    CString all;
    all.Format("%s%s\r\n", old.GetString(), text.GetString());
    box.SetWindowText(KeepNewestLogText(all, kProgressLogLimit));
    box.UpdateWindow();
}
