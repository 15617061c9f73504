// The functions the runner exports to other programs (qvbase.def: exported
// by name under their decorated names, "_FilesAreIdentical@8" and so on,
// ordinals 1 to 8 in the names' alphabetical order; standard calling
// convention). A caller maps the program without running its start-up, so
// each builds what it needs on first use, the unwinder's knowledge of the
// image's exception tables included. They are for one thread at a time.
//
// Failure contract: no exception leaves an export. The folder functions
// store a new BSTR in *result (the caller frees it with SysFreeString,
// whatever *result held is not freed) only when they succeed; on failure,
// and for a folder that comes out empty (a version name that is no valid
// folder name), *result keeps what the caller set. Null arguments do nothing
// (FALSE where there is a result). The folders are worked out once per
// version name and process: the first call's registry version and view
// decide what later calls with that name get.
#pragma once

#include "WinSys.h"

#include <oleauto.h>

extern "C" {

// TRUE when both files have the same size and the same bytes; FALSE when
// they differ, when either cannot be opened or read, and for a path text of
// more than 260 bytes (a Path's whole text).
BOOL WINAPI FilesAreIdentical(const char* firstPath, const char* secondPath);
// The configuration folder with the "CfgLocation" override of
// "Software\Ostrovel\Quorvalis\<registryVersion>", created when missing.
// use64BitView reads the 64-bit registry view, else the 32-bit one.
void WINAPI GetConfigDirectory(const char* versionName, const char* registryVersion,
                               BOOL use64BitView, BSTR* result);
// The configuration folder without the override; nothing is created.
void WINAPI GetDefaultConfigDirectory(const char* versionName, BSTR* result);
void WINAPI GetQuorvalisCommonAppDataDirectory(const char* versionName, BSTR* result);
void WINAPI GetQuorvalisLocalAppDataDirectory(const char* versionName, BSTR* result);
// The public folder with the "CustomPublicLocation" override, created.
void WINAPI GetQuorvalisPublicDirectory(const char* versionName, const char* registryVersion,
                                        BOOL use64BitView, BSTR* result);
// Whether the engine of "2016 (32-bit)" is a development build; FALSE on
// any failure.
BOOL WINAPI IsDevBuild();
// Whether the path text is a valid path (wildcards in the last component
// when allowWildcards is not 0); FALSE for 260 bytes or more.
BOOL WINAPI IsValidPath(const char* path, BOOL allowWildcards);

}  // extern "C"
