// Finding the installation folder in the launcher's argument text: the text
// between its first two '|' characters, found by characters of the system's
// multibyte code page.
// "1234 1 |C:\Inst|T|D|" => "C:\Inst";  "||x|" => "";  "no bars" => null
#pragma once

// A new heap copy of the folder (free with LocalFree), or null when the text
// is null, has fewer than two '|', nothing after the first, or memory runs out.
char* GetFolderFromCommandLine(const char* text);
