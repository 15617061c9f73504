// File comparison: two files are identical when their 64-bit sizes are equal
// and their bytes, read in step 4096 at a time, are too.
//
// Failure contract: raises what QVBinaryFileStream raises (the first file is
// opened first, without retry): the system error's framework code for a file
// that cannot be opened or read (-17208 missing, -17209 in use), -17100 for
// a file that ends before its size.
#pragma once

#include "PATH.h"

bool FilesAreIdenticalImpl(const PathBase& first, const PathBase& second);
