// Completing a command whose program is named without a folder.
#pragma once

#include "CString.h"

// False for an empty command and for one starting with '.', with two
// backslashes, or with a drive letter and colon; true otherwise.
// "notepad x" => true; ".\run.bat" => false; "\\srv\x.exe" => false; "C:x" => false
bool NeedsPathSearch(const CString& command);

// Searches the system's standard order for the command's first token with
// ".exe", ".com" and ".bat" in turn; at the first find, every occurrence of the
// token (same case) becomes the full path, which is returned. A quoted token
// keeps its quotes. A token over 259 bytes, or a find that doesn't fit in 260
// bytes, changes nothing and returns an empty text.
// "mark mark.txt" => "C:\dir\mark.exe C:\dir\mark.exe.txt"
CString ResolveCommandExecutable(CString& command);

// Puts the found program path in double quotes where it begins the command
// unquoted and holds a blank, so that the process start can't take a shorter
// prefix of it for the program.
// ("C:\my tools\run.exe x", "C:\my tools\run.exe") => "\"C:\my tools\run.exe\" x"
void QuoteFoundProgram(CString& command, const CString& found);
