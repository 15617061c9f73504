// The log box of the progress dialog (control 1000).
#pragma once

#include "CString.h"

class CTarrywickDlg;

// Most bytes the log box holds.
constexpr int kProgressLogLimit = 32766;

// Lets the dialog's log box take kProgressLogLimit characters (the control's
// own default is lower); called once when the dialog opens.
void PrepareProgressLog(CTarrywickDlg* dialog);

// Appends text and CR LF to the dialog's log box and repaints it at once,
// keeping the newest kProgressLogLimit bytes. Without a dialog nothing happens.
void AppendProgressText(CString text, CTarrywickDlg* dialog);

// The newest bytes of log that fit in limit, starting at a character boundary
// and never between a CR and its LF.
// ("ab\r\ncd", 3) => "cd"  (the LF alone would start the text)
CString KeepNewestLogText(const CString& log, int limit);
