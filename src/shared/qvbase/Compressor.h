// Compression: zlib decompression of two stored forms, through the compression
// library "ovzlibwapi.dll" of the product's binaries folder, loaded on first use.
//
// Compressed blob (little-endian):
//   0  4  magic "PMCZ" (0x5A434D50)
//   4  4  uncompressed size
//   8  .. a zlib stream (the format of zlib's compress)
// Six-bit text of a blob: each character stands for w = character - 0x30
// ('0' to 'o'); a group of 4 characters gives 3 bytes, the first character
// carrying the top two bits of each byte:
//   "EQRS"   => "abc"
//   "E@=3@J" => "PMCZ" and the low size byte 0x00 (a size below 64)
// A tail of 2 characters gives 1 byte, of 3 characters 2 bytes, of 1 nothing.
//
// Failure contract (every failure is a QEException):
//   -17004  the library can't be loaded (also when the binaries folder can't
//           be found): only a complete path is ever loaded, never a name
//           through the DLL search order;
//   -17005  an entry point is missing (the library stays loaded);
//   -17500  zlib failed: "Unable to perform compression or decompression
//           operation (code: <zlib result>)." (-5: the room was too small);
//   -17300  a malformed blob or six-bit text: too short, wrong magic, a
//           declared size that no zlib stream of that length can produce (or
//           0xFFFFFFFF), or fewer bytes than declared;
//   -17000  a buffer can't be allocated.
// A failed load is tried again by the next call.
#pragma once

#include "critsect.h"
#include "ovzlibwapi.h"
#include "qestring.h"
#include "WinSys.h"

#include <cstdint>

constexpr uint32_t kCompressedBlobMagic = 0x5A434D50;  // "PMCZ"
constexpr uint32_t kCompressedBlobHeaderSize = 8;
constexpr char kCompressionLibraryName[] = "ovzlibwapi.dll";

class OvCompressor {
public:
    constexpr OvCompressor() = default;
    ~OvCompressor();  // frees the library
    OvCompressor(const OvCompressor&) = delete;
    OvCompressor& operator=(const OvCompressor&) = delete;

    // Loads the library of <binaries>\ovzlibwapi.dll (in a development build
    // <plain binaries>\Win32\ovzlibwapi.dll) and its three entry points, once,
    // under the compressor's lock.
    void Load();
    bool IsLoaded() const { return loaded_; }

    // 0 for zlib's 0; raises -17500 with the result otherwise.
    static int ThrowExceptionIfError(int zlibResult);

    // A bare zlib stream into dest; *destLength: the room on entry, the bytes
    // produced on return.
    void UncompressRaw(uint8_t* dest, uint32_t* destLength, const uint8_t* source,
                       uint32_t sourceLength);
    // The same on a blob: the stream after its 8-byte header (a blob shorter
    // than its header raises -17300).
    void Uncompress(uint8_t* dest, uint32_t* destLength, const uint8_t* blob, uint32_t blobLength);
    // The declared size; -17300 below 8 bytes or with another magic.
    static uint32_t UncompressSize(const uint8_t* blob, uint32_t blobLength);
    // Decodes a six-bit text and decompresses it into result (on failure
    // result's text is unspecified).
    void CompressedStringToString(const String& text, DynamicString& result);
    // Whether the text's first 6 characters decode to the blob magic.
    static bool IsCompressedString(const String& text);

private:
    HMODULE module_ = nullptr;
    OvZlibCompressFunction compress_ = nullptr;
    OvZlibCompressBoundFunction compressBound_ = nullptr;
    OvZlibUncompressFunction uncompress_ = nullptr;
    bool loaded_ = false;
};

// The process-wide compressor, built at start-up, freeing the library at exit.
OvCompressor& GetOvCompressor();

// The unsigned 32-bit little-endian value at bytes.
uint32_t ReadLittleEndianWord(const uint8_t* bytes);

// Bytes of length characters of six-bit text: 4 => 3, 6 => 4, 5 => 3.
uint32_t SixBitDecodedSize(uint32_t length);
// Writes SixBitDecodedSize(length) bytes into out (nothing when that is 0).
void DecodeSixBitText(const char* text, uint32_t length, uint8_t* out);

// Whether a zlib stream of compressedLength bytes can inflate to
// declaredLength bytes (deflate gives at most 1032 bytes per stream byte).
bool IsPlausibleInflatedLength(uint64_t declaredLength, uint64_t compressedLength);
