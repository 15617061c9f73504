#include "CustCmdsBaseFolder.h"

// Constant-initialised, so it exists before any other static object of the
// program is built.
CString CustCmdsBaseFolder;
