// Test helper: records its command line, module path, current folder and the
// time it started, then exits with the code given as "exit=N" (0 without).
#include "HelperRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    AppendRecord("cmdline", GetCommandLineA());
    AppendRecord("module", module);
    AppendRecord("cwd", folder);
    AppendTimeRecord("time");
    return static_cast<int>(NumberArgument("exit", 0));
}
