/*
 * Compares two files byte for byte behind an exported C function. The export refuses null or
 * over-long paths; FilesAreIdenticalImpl then opens both files, compares their sizes and reads
 * them in matching 4096-byte chunks until a chunk differs or both end.
 */
#include "FileComparison.h"

#include "ErrorCodes.h"
#include "QVBinaryFileStream.h"
#include "QVExports.h"
#include "UnwindTables.h"

#include <algorithm>
#include <cstring>

bool FilesAreIdenticalImpl(const PathBase& first, const PathBase& second)
{
    QVBinaryFileStream a(first.GetText(), QVBinaryFileStream::kReadExisting);
    QVBinaryFileStream b(second.GetText(), QVBinaryFileStream::kReadExisting);
    uint64_t remaining = a.GetLargeSize();
    if (remaining != b.GetLargeSize())
        return false;
    char bytesA[4096];
    char bytesB[4096];
    while (remaining > 0) {
        // min keeps n at most 4096, so the narrowing to uint32 loses nothing. A 10000-byte file is
        // read as 4096, 4096, then 1808 bytes.
        const uint32_t n = uint32_t(std::min<uint64_t>(remaining, sizeof bytesA));
        a.ReadBytes(bytesA, n, QE_BAD_FILE_FORMAT);
        b.ReadBytes(bytesB, n, QE_BAD_FILE_FORMAT);
        if (std::memcmp(bytesA, bytesB, n) != 0)
            return false;
        remaining -= n;
    }
    return true;
}

extern "C" BOOL WINAPI FilesAreIdentical(const char* firstPath, const char* secondPath)
{
    // A Path holds 260 bytes and would cut a longer text: two different
    // files could then be compared as one.
    if (!firstPath || !secondPath || std::strlen(firstPath) > 260 || std::strlen(secondPath) > 260)
        return FALSE;
    EnsureUnwindTablesRegistered();
    try {
        return FilesAreIdenticalImpl(Path(firstPath), Path(secondPath)) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}
