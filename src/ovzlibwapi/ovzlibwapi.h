// The compression library "ovzlibwapi.dll": zlib's compress, compressBound and
// uncompress, exported under those names, undecorated, with the standard
// calling convention. Arguments and results are zlib's: 0 for success, a
// negative zlib code for failure (-5 destination too small, -3 damaged data).
// The foundation library loads it at run time and calls it through these types.
#pragma once

using OvZlibCompressFunction = int(__stdcall*)(unsigned char* dest, unsigned long* destLength,
                                               const unsigned char* source,
                                               unsigned long sourceLength);
using OvZlibCompressBoundFunction = unsigned long(__stdcall*)(unsigned long sourceLength);
using OvZlibUncompressFunction = int(__stdcall*)(unsigned char* dest, unsigned long* destLength,
                                                 const unsigned char* source,
                                                 unsigned long sourceLength);
