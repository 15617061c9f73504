/*
 * Loads the compression library once per process and decompresses zlib data stored either as a
 * headed blob or as six-bit text of such a blob. Load builds a full path to the DLL, loads it and
 * binds three entry points under one lock; UncompressRaw calls it before every inflate.
 * CompressedStringToString chains the steps: it checks the magic in the text, decodes the
 * characters into a blob, reads and bounds the declared size, reserves that room in the result,
 * inflates into it and checks the byte count.
 */
#include "Compressor.h"

#include "DirectoryGetter.h"
#include "ErrorCodes.h"
#include "HeapBuffer.h"
#include "PATH.h"
#include "QEException.h"
#include "RSTRING.h"

#include <cstring>

namespace {

const char kSource[] = "Compressor";

// Guards the loading of every compressor; constant, so it works before any
// start-up code runs.
CriticalSection compressorLoadLock;

// The constexpr constructor lets this object be initialised as a constant, so it is usable before
// dynamic start-up code runs.
OvCompressor processCompressor;

// Deflate codes at most 258 bytes in 2 bits: 1032 bytes per stream byte. The
// slack covers the stream's header and check value.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 64;

[[noreturn]] void ThrowMalformed(const char* function, int line)
{
    ThrowError(nullptr, function, QE_INVALID_OR_OUT_OF_RANGE, 0, kSource, line, __TIME__);
}

// A drive root or a UNC share: never resolved against the current folder or
// drive, nor through the DLL search order.
bool IsFullPath(const PathBase& path)
{
    const char* text = path.GetText();
    if (path.IsUNC())
        return true;
    // "C:\x" passes; a drive-relative "C:x" does not, since text[2] is not a backslash.
    return path.HasDriveSpec() && text[2] == '\\';
}

// <binaries>\ovzlibwapi.dll; a binaries folder that can't be found gives the
// bare name, which is never loaded.
void GetLibraryPath(Path& library)
{
    try {
        DirectoryGetter getter;
        if (getter.IsDevBuild()) {
            getter.GetBinDirectory(library, true);
            library.AppendComponent("Win32");
        } else {
            getter.GetBinDirectory(library, false);
        }
    } catch (const QEException&) {
        // The cleared path leaves only the bare library name, which IsFullPath rejects in Load.
        library.Clear();
    }
    library.AppendComponent(kCompressionLibraryName);
}

}  // namespace

OvCompressor::~OvCompressor()
{
    if (module_)
        FreeLibrary(module_);
}

OvCompressor& GetOvCompressor()
{
    return processCompressor;
}

void OvCompressor::Load()
{
    CriticalSectionGuard guard(&compressorLoadLock);
    if (loaded_)
        return;
    Path library;
    GetLibraryPath(library);
    // A module loaded by an earlier call that then failed on an entry point is kept, so a retry
    // only looks the entry points up again.
    if (!module_) {
        if (!IsFullPath(library) || !library.IsValid(false, nullptr))
            ThrowError(nullptr, "OvCompressor::Load", QE_DLL_NOT_LOADABLE, 0, kSource, __LINE__,
                       __TIME__);
        // LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own folder the place its dependencies
        // are searched from.
        module_ = LoadLibraryExA(library.GetText(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module_)
            ThrowError(nullptr, "OvCompressor::Load", QE_DLL_NOT_LOADABLE, int(GetLastError()),
                       kSource, __LINE__, __TIME__);
    }
    struct EntryPoint {
        const char* name;
        FARPROC* slot;
    };
    const EntryPoint entryPoints[] = {
        {"compress", reinterpret_cast<FARPROC*>(&compress_)},
        {"compressBound", reinterpret_cast<FARPROC*>(&compressBound_)},
        {"uncompress", reinterpret_cast<FARPROC*>(&uncompress_)},
    };
    for (const EntryPoint& entry : entryPoints) {
        *entry.slot = GetProcAddress(module_, entry.name);
        if (!*entry.slot)
            ThrowError(nullptr, "OvCompressor::Load", QE_FUNC_NOT_IN_LIB, 0, kSource, __LINE__,
                       __TIME__);
    }
    // Set only after all three entry points resolve, so any failure above makes the next call try
    // again.
    loaded_ = true;
}

int OvCompressor::ThrowExceptionIfError(int zlibResult)
{
    if (zlibResult == 0)
        return 0;
    DynamicString description;
    {
        // The table text carries argument 1, which ReplaceArgument fills with the zlib result.
        TableString text = StringTable::GetString("ERR_DESCR", "COMPRESS_OP_FAILED", nullptr);
        description.Assign(text.GetText());
    }
    description.ReplaceArgument(zlibResult, 1);
    ThrowErrorWithText(description, "OvCompressor::ThrowExceptionIfError", QE_OPERATION_FAILED,
                       zlibResult, kSource, __LINE__, __TIME__);
}

void OvCompressor::UncompressRaw(uint8_t* dest, uint32_t* destLength, const uint8_t* source,
                                 uint32_t sourceLength)
{
    Load();
    // zlib takes the room as unsigned long and writes back the count it produced.
    unsigned long produced = *destLength;
    int result = uncompress_(dest, &produced, source, sourceLength);
    *destLength = uint32_t(produced);
    ThrowExceptionIfError(result);
}

void OvCompressor::Uncompress(uint8_t* dest, uint32_t* destLength, const uint8_t* blob,
                              uint32_t blobLength)
{
    if (blobLength < kCompressedBlobHeaderSize)
        ThrowMalformed("OvCompressor::Uncompress", __LINE__);
    UncompressRaw(dest, destLength, blob + kCompressedBlobHeaderSize,
                  blobLength - kCompressedBlobHeaderSize);
}

uint32_t OvCompressor::UncompressSize(const uint8_t* blob, uint32_t blobLength)
{
    if (blobLength < kCompressedBlobHeaderSize || ReadLittleEndianWord(blob) != kCompressedBlobMagic)
        ThrowMalformed("OvCompressor::UncompressSize", __LINE__);
    return ReadLittleEndianWord(blob + 4);
}

void OvCompressor::CompressedStringToString(const String& text, DynamicString& result)
{
    const uint32_t length = uint32_t(text.GetLength());
    if (!IsCompressedString(text))
        ThrowMalformed("OvCompressor::CompressedStringToString", __LINE__);
    // Six-bit characters decode to 3 bytes per 4, so a 14-character text gives 10 bytes: an 8-byte
    // header and 2 bytes of stream.
    const uint32_t size = SixBitDecodedSize(length);
    HeapBuffer blob(size);
    DecodeSixBitText(text.GetText(), length, blob.GetData());
    const uint32_t declared = UncompressSize(blob.GetData(), size);
    // A size read from outside is checked before anything is allocated for it.
    if (declared >= uint32_t(INT32_MAX) ||
        !IsPlausibleInflatedLength(declared, size - kCompressedBlobHeaderSize))
        ThrowMalformed("OvCompressor::CompressedStringToString", __LINE__);
    // Reserve returns the room it actually got; less than the size plus a terminator counts as out
    // of memory.
    if (result.Reserve(int32_t(declared + 1)) < int32_t(declared + 1))
        ThrowError(nullptr, "OvCompressor::CompressedStringToString", QE_OUT_OF_MEMORY, 0,
                   kSource, __LINE__, __TIME__);
    char* buffer = result.GetWritableBuffer();
    uint32_t produced = declared;
    try {
        Uncompress(reinterpret_cast<uint8_t*>(buffer), &produced, blob.GetData(), size);
    } catch (const QEException&) {
        // A failed inflate leaves the result holding the empty text rather than partial bytes.
        buffer[0] = '\0';
        result.InvalidateLength();
        throw;
    }
    // The NUL ends what was produced: bytes never written are never shown.
    buffer[produced] = '\0';
    result.InvalidateLength();
    // zlib can succeed with fewer bytes than the header declared; that is treated as a malformed
    // blob.
    if (produced != declared)
        ThrowMalformed("OvCompressor::CompressedStringToString", __LINE__);
}

bool OvCompressor::IsCompressedString(const String& text)
{
    // Decoded, not compared with fixed characters: the sixth character also
    // carries the top bits of the declared size.
    constexpr uint32_t kMagicCharacters = 6;
    if (uint32_t(text.GetLength()) < kMagicCharacters)
        return false;
    uint8_t start[4];
    // Six characters decode to 4 bytes, exactly the magic word.
    DecodeSixBitText(text.GetText(), kMagicCharacters, start);
    return ReadLittleEndianWord(start) == kCompressedBlobMagic;
}

uint32_t ReadLittleEndianWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

uint32_t SixBitDecodedSize(uint32_t length)
{
    // Each full group of 4 gives 3 bytes, and a tail of r characters gives r - 1: 6 gives 3 + 1 =
    // 4, 7 gives 3 + 2 = 5, 5 gives 3 + 0 = 3.
    uint32_t size = length / 4 * 3;
    if (length % 4 != 0)
        size += length % 4 - 1;
    return size;
}

void DecodeSixBitText(const char* text, uint32_t length, uint8_t* out)
{
    // 8-bit arithmetic throughout: characters outside '0'..'o' decode the
    // same way every time.
    auto value = [text](uint32_t at) { return uint8_t(uint8_t(text[at]) - 0x30); };
    uint32_t at = 0;
    for (; at + 4 <= length; at += 4) {
        const uint8_t w0 = value(at);
        *out++ = uint8_t(((w0 & 0xF0) << 2) | value(at + 1));
        *out++ = uint8_t(((w0 & 0xFC) << 4) | value(at + 2));
        *out++ = uint8_t((w0 << 6) | value(at + 3));
    }
    // A single leftover character carries no full byte and is ignored.
    const uint32_t tail = length - at;
    if (tail >= 2) {
        const uint8_t w0 = value(at);
        *out++ = uint8_t(((w0 & 0xF0) << 2) | value(at + 1));
        if (tail == 3)
            *out++ = uint8_t(((w0 & 0xFC) << 4) | value(at + 2));
    }
}

bool IsPlausibleInflatedLength(uint64_t declaredLength, uint64_t compressedLength)
{
    // A 10-byte stream may declare at most 10 * 1032 + 64 = 10384 bytes.
    return declaredLength <= compressedLength * kMaxInflateRatio + kInflateSlack;
}
