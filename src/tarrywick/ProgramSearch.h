// Completing a command whose program is named without a folder.
#pragma once

#include "CString.h"

// False for an empty command and for one starting with '.', with two
// backslashes, or with a drive letter and colon; true otherwise.
// "notepad x" => true; ".\run.bat" => false; "\\srv\x.exe" => false; "C:x" => false
bool NeedsPathSearch(const CString& command);

// Searches the system's standard order for the command's first token with
// ".exe", ".com" and ".bat" in turn; at the first find, every occurrence of the
// token (same case) becomes the full path. A quoted token keeps its quotes; a
// found path with blanks in place of an unquoted leading token is quoted there.
// A token over 259 bytes, or a find that doesn't fit in 260 bytes, changes
// nothing.
// "mark mark.txt" => "C:\dir\mark.exe C:\dir\mark.exe.txt"
void ResolveCommandExecutable(CString& command);
