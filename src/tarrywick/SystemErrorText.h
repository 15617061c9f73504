// The system's text for a Win32 error code.
#pragma once

#include "CString.h"
#include "WinSys.h"

// FormatMessageA from the system's table (inserts left as written, language
// 0, at most 1023 bytes); empty when the system has no text.
CString SystemErrorText(DWORD error);
