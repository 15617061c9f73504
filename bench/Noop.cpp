// The trivial command of the benchmarks: starts and exits.
#include "WinSys.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
