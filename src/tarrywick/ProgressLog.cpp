#include "ProgressLog.h"

#include "MbcsText.h"
#include "TarrywickDlg.h"
#include "WinSys.h"
#include "resource.h"

namespace {

// Where the newest limit bytes of text begin: a character boundary, never
// between a CR and its LF.
int NewestLogStart(const char* text, int length, int limit)
{
    if (length <= limit)
        return 0;
    int start = mbcs::NextBoundary(text, length, length - limit);
    if (start > 0 && start < length && text[start - 1] == '\r' && text[start] == '\n')
        ++start;
    return start;
}

// The box's caret position after the first bytes of text: the edit control
// counts in characters under Wine and in bytes on ANSI Windows; the caller
// checks which one held by the length left.
int BoxPosition(const char* text, int bytes)
{
    int characters = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    return characters > 0 ? characters : bytes;
}

void ReplaceRange(const CWnd& box, int from, int to, const char* text)
{
    box.SendMessage(EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
    box.SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// Takes from the front of the box what the line to come would push past the
// limit; a line too long for the box itself keeps only its newest end. Returns
// the length left in the box.
int DropOldestLogText(const CWnd& box, CString& line)
{
    CString old;
    box.GetWindowText(old);
    CString all = old + line;
    int start = NewestLogStart(all.GetString(), all.GetLength(), kProgressLogLimit);
    if (start >= old.GetLength()) {
        line = all.Mid(start);
        ReplaceRange(box, 0, -1, "");
        return 0;
    }
    int left = old.GetLength() - start;
    ReplaceRange(box, 0, BoxPosition(old.GetString(), start), "");
    if (::GetWindowTextLengthA(box.GetSafeHwnd()) != left)
        ReplaceRange(box, 0, -1, old.Mid(start));
    return left;
}

}  // namespace

CString KeepNewestLogText(const CString& log, int limit)
{
    int start = NewestLogStart(log.GetString(), log.GetLength(), limit);
    return start == 0 ? log : log.Mid(start);
}

void PrepareProgressLog(CTarrywickDlg* dialog)
{
    dialog->GetDlgItem(IDC_PROGRESS_LOG).SendMessage(EM_SETLIMITTEXT, kProgressLogLimit);
}

void AppendProgressText(CString text, CTarrywickDlg* dialog)
{
    if (!dialog)
        return;
    dialog->QueueLogLine(text + "\r\n");
}

// The lines go at the end of the box; only once the box is full are the
// oldest bytes taken from its front, so lines cost their own length, not the
// whole box's. Under Wine each change of a full box lays its whole text out
// again: lines that waited are added in one change.
void AddToProgressLog(CTarrywickDlg* dialog, CString lines)
{
    CWnd box = dialog->GetDlgItem(IDC_PROGRESS_LOG);
    int length = ::GetWindowTextLengthA(box.GetSafeHwnd());
    if (length + lines.GetLength() > kProgressLogLimit)
        length = DropOldestLogText(box, lines);
    ReplaceRange(box, length, length, lines);
    box.UpdateWindow();
}

// Every line ends with CR LF, so a cut of the held text falls where the cut of
// the box's whole text would; it is made only past twice the limit, so each
// byte is moved a bounded number of times.
void PendingLogLines::Add(const CString& line)
{
    m_text += line;
    if (m_text.GetLength() > 2 * kProgressLogLimit)
        m_text = KeepNewestLogText(m_text, kProgressLogLimit);
}

CString PendingLogLines::Take()
{
    CString lines = m_text;
    m_text.Empty();
    return lines;
}
