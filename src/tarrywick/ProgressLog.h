// The log box of the progress dialog (control 1000).
#pragma once

#include "CString.h"

class CTarrywickDlg;

// Most bytes the log box holds.
constexpr int kProgressLogLimit = 32766;

// Lets the dialog's log box take kProgressLogLimit characters (the control's
// own default is lower); called once when the dialog opens.
void PrepareProgressLog(CTarrywickDlg* dialog);

// Appends text and CR LF to the dialog's log box, keeping the newest
// kProgressLogLimit bytes. Without a dialog nothing happens. From the worker:
// the line is handed to the window's thread, which adds it and repaints the
// box as soon as it is free; the worker does not wait for that, and the lines
// and the worker's other requests to the dialog are handled in the order made.
// Throws CMemoryException or std::bad_alloc when the line can't be copied.
void AppendProgressText(CString text, CTarrywickDlg* dialog);

// On the window's thread: adds lines (each with its CR LF) to the log box the
// same way, with at most one removal from its front, and repaints it at once.
void AddToProgressLog(CTarrywickDlg* dialog, CString lines);

// Lines that have reached the window's thread but not yet the box. Only the
// end that can still reach the box is kept: the box after Take() is the same
// as if every line had been added.
class PendingLogLines {
public:
    // Throws CMemoryException or std::bad_alloc; the lines held stay.
    void Add(const CString& line);
    bool Empty() const { return m_text.IsEmpty(); }
    // The lines held, in order; none are held afterwards.
    CString Take();

private:
    CString m_text;
};

// The newest bytes of log that fit in limit, starting at a character boundary
// and never between a CR and its LF.
// ("ab\r\ncd", 3) => "cd"  (the LF alone would start the text)
CString KeepNewestLogText(const CString& log, int limit);
