// Rewriting a distribution kit's setup command as a Windows Installer call.
// A kit is a folder with "SETUP.EXE", a "SETUP.INI" whose "Installer" section
// names the package in "Package", and that package; a package whose Property
// table holds a non-empty "OVMSIDISTKIT_TEMPLATE_REV" is handed straight to
// msiexec:
//   C:\Kit\Setup.exe /qb  =>  "C:\Windows\system32\msiexec.exe"  /i "C:\KIT\Product.msi" /qb
#pragma once

#include "CString.h"
#include "WinSys.h"

#include <msi.h>

// Replaces every occurrence of a kit's setup part (the command up to and with
// the first "SETUP.EXE" in any case) by the msiexec call; leaves anything
// else unchanged.
void ConvertDistKitSetupCommand(CString& command);

// The setup part and the package path of the kit the command starts. False,
// with packagePath untouched, when the command starts no kit: no "SETUP.EXE",
// no "SETUP.INI" beside it, no "Package" (or one holding '"'), no readable
// package, or no template revision in it.
bool FindDistKitPackage(const CString& command, CString& setupPart, CString& packagePath);

// The package opened read-only, or 0.
MSIHANDLE OpenMsiDatabaseReadOnly(const char* path);

// out = the value of "OVMSIDISTKIT_TEMPLATE_REV" in the Property table
// (at most 259 bytes); returns 0 when the row was found, otherwise the Windows
// Installer error of the look-up (ERROR_NO_MORE_ITEMS when there is no row).
UINT ReadDistKitTemplateRev(MSIHANDLE database, CString& out);

// "<InstallerLocation>\msiexec.exe", or "msiexec.exe" without that value.
void GetMsiexecPath(CString& out);
