// The command worker: waits for the parent installer and the chained
// installer, runs the commands of "CustCmds.ini" one after the other, logs each
// step, reports failures, offers the restart and releases the dialog.
#pragma once

#include "WinSys.h"

// param: the progress dialog (CTarrywickDlg*), or null to run without a
// window. Always returns 0; the finish step runs whatever happened on the way.
UINT RunCustomCommands(LPVOID param);
