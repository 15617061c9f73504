// The installation folder the settings file is read from: empty at start-up,
// set by the command worker to command-line field 0.
#pragma once

#include "CString.h"

extern CString CustCmdsBaseFolder;

// The runner's two static objects, this string and then the application
// object, come first in the program's start-up (a lower init_priority runs
// earlier, and before every object without one).
constexpr int kRunnerStartUpPriority = 1000;
