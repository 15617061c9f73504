// The runner's message boxes: no owner window, the user's default language.
#pragma once

#include "CString.h"
#include "WinSys.h"

// Most bytes of a message box's text or title: the system takes no longer
// text (Wine shows an empty box for it).
constexpr int kMessageBoxTextLimit = 32766;

// Shows text with title and the MB_ flags in buttons and returns the button
// pressed (0 when no box could be shown). A text or title above
// kMessageBoxTextLimit bytes is shown shortened by ShortenInTheMiddle.
int ShowMessageBox(const CString& text, const CString& title, UINT buttons);

// text itself when it fits in limit bytes; otherwise its start and its end,
// each cut at a character boundary, around "...", at most limit bytes in all.
// ("abcdefghij", 7) => "ab...ij"
CString ShortenInTheMiddle(const CString& text, int limit);
