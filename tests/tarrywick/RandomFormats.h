// Random printf formats for the seeded cases of the settings file: the
// conversions a deployment's author might write in place of a built-in
// format, safe and unsafe ("%d", "%s", "%n", "%*d", "%ls", "%I64d", lone '%',
// widths and precisions up to 2147483647 ...), between random texts.
#pragma once

#include "TrapText.h"

#include <string>

std::string RandomFormat(TrapText& random);
