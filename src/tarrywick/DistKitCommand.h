// Rewriting a distribution kit's "SETUP.EXE" command as a Windows Installer call.
#pragma once

#include "CString.h"

// Leaves command unchanged unless it starts a distribution kit's setup program.
void ConvertDistKitSetupCommand(CString& command);
