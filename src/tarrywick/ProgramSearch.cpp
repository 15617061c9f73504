/*
 * Completes a command whose program is named without a folder. NeedsPathSearch decides whether to
 * look at all. ResolveCommandExecutable writes the full path it finds into the command.
 * QuoteFoundProgram then takes that path and quotes it when it holds a blank.
 */
#include "ProgramSearch.h"

#include "CommandLineTokenizer.h"
#include "MbcsText.h"
#include "WinSys.h"

namespace {
const int kPathBuffer = 260;
}

bool NeedsPathSearch(const CString& command)
{
    if (command.IsEmpty())
        return false;
    const char* text = command.GetString();
    if (text[0] == '.')
        return false;
    if (command.GetLength() < 2)
        return true;
    if (text[0] == '\\' && text[1] == '\\')
        return false;
    // Steps over the whole first character, so a double-byte first character whose trail byte
    // happens to be ':' is not taken for a drive.
    int second = mbcs::CharLength(text);
    if (text[second] == ':')
        return false;
    return true;
}

CString ResolveCommandExecutable(CString& command)
{
    if (command.IsEmpty())
        return CString();
    CommandLineTokenizer reader(command);
    CString token = reader.GetNextToken();
    if (token.IsEmpty() || token.GetLength() >= kPathBuffer)
        return CString();

    static const char* const kExtensions[] = {".exe", ".com", ".bat"};
    for (const char* extension : kExtensions) {
        char found[kPathBuffer];
        char* filePart = nullptr;
        // With no path given, SearchPathA uses the system's standard order and adds extension only
        // when the token has none. A return of 260 or more is the size it would need, not a find.
        DWORD length = SearchPathA(nullptr, token, extension, kPathBuffer, found, &filePart);
        if (length == 0 || length >= static_cast<DWORD>(kPathBuffer))
            continue;
        CString path(found, static_cast<int>(length));
        command.Replace(token, path);
        return path;
    }
    return CString();
}

void QuoteFoundProgram(CString& command, const CString& found)
{
    if (found.IsEmpty() || found.Find(' ') < 0)
        return;
    const char* text = command.GetString();
    int start = mbcs::SkipSpace(text, command.GetLength(), 0);
    int end = start + found.GetLength();
    // Quotes only when the path starts the command right after leading blanks and is followed by a
    // blank or the end. A command that is already quoted starts with '"' and is left alone.
    if (end > command.GetLength() || command.Mid(start, found.GetLength()) != found)
        return;
    if (end < command.GetLength() && text[end] != ' ')
        return;
    command = command.Left(start) + "\"" + found + "\"" + command.Mid(end);
}
