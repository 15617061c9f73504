#include "DistKitCommand.h"

void ConvertDistKitSetupCommand(CString&) {}
