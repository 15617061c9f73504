// The installation folder the settings file is read from: empty at start-up,
// set by the command worker to command-line field 0.
#pragma once

#include "CString.h"

extern CString CustCmdsBaseFolder;
