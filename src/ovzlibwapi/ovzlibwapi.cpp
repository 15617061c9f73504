// The compression library: zlib's three entry points with the standard
// calling convention, exported undecorated by ovzlibwapi.def.
#include "ovzlibwapi.h"

#include <zlib.h>

#include <type_traits>

extern "C" {

int __stdcall OvZlibCompress(unsigned char* dest, unsigned long* destLength,
                             const unsigned char* source, unsigned long sourceLength)
{
    return compress(dest, destLength, source, sourceLength);
}

unsigned long __stdcall OvZlibCompressBound(unsigned long sourceLength)
{
    return compressBound(sourceLength);
}

int __stdcall OvZlibUncompress(unsigned char* dest, unsigned long* destLength,
                               const unsigned char* source, unsigned long sourceLength)
{
    return uncompress(dest, destLength, source, sourceLength);
}

}  // extern "C"

// The types the loader calls through.
static_assert(std::is_same<decltype(&OvZlibCompress), OvZlibCompressFunction>::value, "");
static_assert(std::is_same<decltype(&OvZlibCompressBound), OvZlibCompressBoundFunction>::value, "");
static_assert(std::is_same<decltype(&OvZlibUncompress), OvZlibUncompressFunction>::value, "");
