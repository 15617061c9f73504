// Random printf formats for the seeded cases of the settings file: the
// conversions a deployment's author might write in place of a built-in
// format, safe and unsafe ("%d", "%s", "%n", "%*d", "%ls", "%I64d", lone '%'
// ...), between random texts. Widths stay below 1000: larger ones are a
// known fault of the worker's formatting, mended on another branch.
#pragma once

#include "TrapText.h"

#include <string>

std::string RandomFormat(TrapText& random);
