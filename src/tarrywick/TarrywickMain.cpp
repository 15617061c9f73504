// The runner's one application object.
#include "TarrywickApp.h"

CTarrywickApp theApp;
