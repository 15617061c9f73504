// The runner's one application object.
#include "CustCmdsBaseFolder.h"
#include "TarrywickApp.h"

// Built right after CustCmdsBaseFolder, before every static object the
// program builds in the default order (the foundation library's among them),
// and so destroyed after them.
CTarrywickApp theApp __attribute__((init_priority(kRunnerStartUpPriority + 1)));
