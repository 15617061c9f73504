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
// box at once; the worker does not wait for that, and the lines and the
// worker's other requests to the dialog are handled in the order made.
// Throws CMemoryException or std::bad_alloc when the line can't be copied.
void AppendProgressText(CString text, CTarrywickDlg* dialog);

// On the window's thread: adds line (CR LF included) to the log box the same
// way and repaints it at once.
void AddToProgressLog(CTarrywickDlg* dialog, CString line);

// The newest bytes of log that fit in limit, starting at a character boundary
// and never between a CR and its LF.
// ("ab\r\ncd", 3) => "cd"  (the LF alone would start the text)
CString KeepNewestLogText(const CString& log, int limit);
