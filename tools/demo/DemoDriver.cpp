// Drives the sample chain: starts a stand-in parent installer, starts the
// launcher as an installer would, waits for the runner's "Command Progress"
// window to finish, prints its log, signals that a screenshot can be taken
// (the ready file holds the window's screen rectangle: left top width height)
// and presses OK once told to.
//   demo-driver <duvir.exe> <deployment folder> <ready file> <go file>
#include "WinSys.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WaitFor(bool (*condition)(void*), void* context, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!condition(context)) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(100);
    }
    return true;
}

bool Exists(void* path)
{
    return GetFileAttributesA(static_cast<const char*>(path)) != INVALID_FILE_ATTRIBUTES;
}

HWND g_window = nullptr;

bool WindowFinished(void*)
{
    g_window = FindWindowA(nullptr, "Command Progress");
    return g_window && IsWindowEnabled(GetDlgItem(g_window, IDOK));
}

std::string LogText(HWND window)
{
    // Another process's control: its text must be asked for with a message.
    HWND box = GetDlgItem(window, 1000);
    LRESULT length = SendMessageA(box, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(
        SendMessageA(box, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]))));
    return text;
}

bool Start(const std::string& commandLine, PROCESS_INFORMATION& started)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string line = commandLine;
    return CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started) != FALSE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--parent") {
        Sleep(static_cast<DWORD>(std::atoi(argv[2])));
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: demo-driver <duvir.exe> <deployment> <ready file> <go file>\n");
        return 2;
    }
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    PROCESS_INFORMATION parent = {};
    if (!Start("\"" + std::string(self) + "\" --parent 2500", parent)) {
        std::fprintf(stderr, "demo: cannot start the stand-in installer\n");
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string deployment = argv[2];
    std::string arguments = std::to_string(parent.dwProcessId) + " 0 |" + deployment + "|" + temp + "|"
        + deployment + "\\target|";
    PROCESS_INFORMATION launcher = {};
    if (!Start("\"" + std::string(argv[1]) + "\" " + arguments, launcher)) {
        std::fprintf(stderr, "demo: cannot start the launcher\n");
        return 1;
    }
    std::printf("demo: duvir %s\n", arguments.c_str());
    if (!WaitFor(&WindowFinished, nullptr, 180000)) {
        std::fprintf(stderr, "demo: the runner did not finish in time\n");
        return 1;
    }
    std::printf("demo: the \"Command Progress\" log box holds:\n%s\n", LogText(g_window).c_str());
    std::fflush(stdout);

    DWORD runnerId = 0;
    GetWindowThreadProcessId(g_window, &runnerId);
    HANDLE runner = OpenProcess(SYNCHRONIZE, FALSE, runnerId);
    RECT frame = {};
    GetWindowRect(g_window, &frame);
    // Written whole under another name first: the ready file's existence is the signal.
    std::string pending = std::string(argv[3]) + ".tmp";
    if (FILE* ready = std::fopen(pending.c_str(), "w")) {
        std::fprintf(ready, "%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
                     frame.bottom - frame.top);
        std::fclose(ready);
        MoveFileExA(pending.c_str(), argv[3], MOVEFILE_REPLACE_EXISTING);
    }
    if (!WaitFor(&Exists, argv[4], 60000))
        std::fprintf(stderr, "demo: no screenshot signal; closing anyway\n");
    PostMessageA(g_window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(g_window, IDOK)));
    bool ended = runner && WaitForSingleObject(runner, 30000) == WAIT_OBJECT_0;
    std::printf("demo: OK pressed, the runner %s\n", ended ? "ended" : "did not end");
    return ended ? 0 : 1;
}
