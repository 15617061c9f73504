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
    int second = mbcs::CharLength(text);
    if (text[second] == ':')
        return false;
    return true;
}

void ResolveCommandExecutable(CString& command)
{
    if (command.IsEmpty())
        return;
    CommandLineTokenizer reader(command);
    CString token = reader.GetNextToken();
    if (token.IsEmpty() || token.GetLength() >= kPathBuffer)
        return;
    const char* text = command.GetString();
    int tokenStart = 0;
    while (tokenStart < command.GetLength() && mbcs::IsSpaceAt(text + tokenStart))
        tokenStart += mbcs::CharLength(text + tokenStart);
    bool quoted = text[tokenStart] == '"';

    static const char* const kExtensions[] = {".exe", ".com", ".bat"};
    for (const char* extension : kExtensions) {
        char found[kPathBuffer];
        char* filePart = nullptr;
        DWORD length = SearchPathA(nullptr, token, extension, kPathBuffer, found, &filePart);
        if (length == 0 || length >= static_cast<DWORD>(kPathBuffer))
            continue;
        CString path(found, static_cast<int>(length));
        if (!quoted && path.Find(' ') >= 0) {
            // The leading token alone gets quotes, so the process start can't
            // take a shorter prefix of the path for the program.
            int tokenEnd = tokenStart + token.GetLength();
            CString rest = command.Mid(tokenEnd);
            rest.Replace(token, path);
            command = command.Left(tokenStart) + "\"" + path + "\"" + rest;
        } else {
            command.Replace(token, path);
        }
        return;
    }
}
