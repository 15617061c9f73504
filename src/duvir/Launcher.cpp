// duvir: starts the runner "<installation folder>\Setup\Tarrywick.exe" with the
// launcher's own argument text and ends at once.
#include "FolderFromCommandLine.h"
#include "WinSys.h"

namespace {

// a + b + c in a new LocalAlloc block, or null.
char* Join(const char* a, const char* b, const char* c)
{
    int length = lstrlenA(a) + lstrlenA(b) + lstrlenA(c);
    char* text = static_cast<char*>(LocalAlloc(LMEM_FIXED, length + 1));
    if (text) {
        lstrcpyA(text, a);
        lstrcatA(text, b);
        lstrcatA(text, c);
    }
    return text;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int)
{
    char* folder = GetFolderFromCommandLine(arguments);
    if (!folder)
        return 0;

    char* path = Join(folder, "\\Setup\\Tarrywick.exe", "");
    if (!path)
        return -1;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 0;

    char* quotedPath = Join("\"", path, "\" ");
    char* commandLine = quotedPath ? Join(quotedPath, arguments, "") : nullptr;
    if (!commandLine)
        return -1;

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                        nullptr, nullptr, &startup, &started)) {
        return -1;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
}
