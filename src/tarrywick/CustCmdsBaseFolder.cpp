#include "CustCmdsBaseFolder.h"

// Constant-initialised, so it exists before any other static object of the
// program is built; its exit step is registered first of the program's own.
CString CustCmdsBaseFolder __attribute__((init_priority(kRunnerStartUpPriority)));
