// Registry look-ups of the runner below HKEY_LOCAL_MACHINE, as a 32-bit
// program sees the registry.
#pragma once

#include "CString.h"
#include "WinSys.h"

// The text of value valueName of subkey; out is written only when found.
// Returns 0 when found, otherwise a non-zero Win32 error: the key or value
// is missing, can't be read, or holds 260 bytes of text or more.
LONG FindRegistryValue(const char* subkey, const char* valueName, CString& out);

// True when this 32-bit process runs on 64-bit Windows.
bool IsWow64();
