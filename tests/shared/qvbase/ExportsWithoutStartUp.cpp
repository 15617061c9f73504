// A program whose entry point is its own: none of the run time's start-up
// runs, as for a program that maps the runner to call its exports. The
// exports are asked things that raise inside them; the exit code has a bit
// set for every answer that is not the expected one (0: all as expected). An
// exception an export could not catch ends the program with the run time's
// abort instead.
#include "QVExports.h"

extern "C" void RawEntry()
{
    UINT failures = 0;
    // Neither file can be opened: the stream raises, the export answers FALSE.
    if (FilesAreIdentical("C:\\no such folder\\a.bin", "C:\\no such folder\\b.bin") != FALSE)
        failures |= 1;
    // No engine is registered: the getter raises "not registered".
    if (IsDevBuild() != FALSE)
        failures |= 2;
    // A folder that needs no engine is answered.
    BSTR folder = nullptr;
    GetQuorvalisLocalAppDataDirectory("2016 (32-bit)", &folder);
    if (!folder || SysStringLen(folder) == 0)
        failures |= 4;
    SysFreeString(folder);
    // And once more, now that the first raise is behind.
    if (FilesAreIdentical("C:\\no such folder\\a.bin", "C:\\no such folder\\b.bin") != FALSE)
        failures |= 8;
    if (IsValidPath("C:\\a\\b.txt", FALSE) != TRUE)
        failures |= 16;
    ExitProcess(failures);
}

// What the run time's start-up would call; never reached.
int main()
{
    return 99;
}
