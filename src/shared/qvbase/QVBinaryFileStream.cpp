/*
 * Implements a QVStream over a Windows file handle. The constructor and ChangeStreamType call
 * OpenWithRetry, which repeats OpenWithNoRetry until it succeeds, fails with an error other than
 * access denied or a sharing violation, or runs out of time. OpenWithNoRetry converts path_,
 * closes any open handle, takes the access, share mode, disposition and flags from a table indexed
 * by stream type, and stores the new handle in file_. The position, size and transfer methods act
 * on file_ through the system's file pointer. A failed call among them is raised through
 * ThrowSystemError, and transfers are split into pieces of at most kChunk bytes.
 */
#include "QVBinaryFileStream.h"

#include "Clock.h"
#include "ErrorCodes.h"
#include "PATH.h"
#include "QEException.h"
#include "QVMemoryStream.h"
#include "QVtoolbox.h"
#include "RSTRING.h"

#include <algorithm>
#include <string>

namespace {

const char kSource[] = "QVStreams";
// A uint32_t count is at most 0xFFFFFFFF, so one transfer needs at most four calls: three of
// 0x40000000 bytes and one of 0x3FFFFFFF.
constexpr uint32_t kChunk = 0x40000000;  // 1 GiB per system call

// The CreateFileW arguments for one stream type, which OpenWithNoRetry looks up by the type's
// value.
struct OpenParameters {
    DWORD access;
    DWORD share;  // FILE_SHARE_DELETE is added on request
    DWORD disposition;
    DWORD flags;
    bool writing;  // folders are made first; failures are write errors
};

// Only types 0 and 2 use these flags. They open an existing file with read access, and the
// sequential-scan hint tells the system cache that reads move forward.
constexpr DWORD kSequentialRead = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL;

// By stream type 0 to 4.
constexpr OpenParameters kOpenParameters[] = {
    {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, kSequentialRead, false},
    {GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, true},
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, kSequentialRead, false},
    {GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, true},
    {GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, true},
};

// Raises the framework code of the calling thread's last system error.
[[noreturn]] void ThrowSystemError(const char* function, int line)
{
    // GetLastError must be read before any other system call replaces it, which is why Close saves
    // and restores the error around CloseHandle.
    ThrowError(nullptr, function, Win32ErrorToErrorCode(GetLastError()), 0, kSource, line,
               __TIME__);
}

// Wraps a 64-bit value in the union that SetFilePointerEx takes.
LARGE_INTEGER Large(int64_t value)
{
    LARGE_INTEGER large;
    large.QuadPart = value;
    return large;
}

}  // namespace

// When the constructor returns, the file is open or an exception has left it. path_ keeps the
// multibyte text, and each open converts it again.
QVBinaryFileStream::QVBinaryFileStream(const char* path, int32_t streamType,
                                       double retryTimeoutSeconds, bool shareDelete, bool longPath)
    : path_(path), retryTimeoutSeconds_(retryTimeoutSeconds), shareDelete_(shareDelete),
      longPath_(longPath)
{
    OpenWithRetry(streamType);
}

QVBinaryFileStream::~QVBinaryFileStream()
{
    Close();
}

void QVBinaryFileStream::Close()
{
    // A second call finds INVALID_HANDLE_VALUE and does nothing, so the destructor may follow an
    // explicit Close.
    if (file_ != INVALID_HANDLE_VALUE) {
        // Keeps the error a failure is about to report.
        const DWORD error = GetLastError();
        CloseHandle(file_);
        SetLastError(error);
        // The handle is reset so the stream counts as having no file, which is the state a failed
        // open leaves behind.
        file_ = INVALID_HANDLE_VALUE;
    }
}

BstrText QVBinaryFileStream::ConvertPathAsNeeded(const String& path) const
{
    if (longPath_)
        return PathBase::ConvertForLongPathCalls(path);
    BstrText wide(path.AllocSysString(), false);
    // A zero-length result is raised as out of memory, so an empty path raises that code as well.
    if (wide.Length() == 0)
        ThrowError(nullptr, "QVBinaryFileStream::ConvertPathAsNeeded", QE_OUT_OF_MEMORY, 0,
                   kSource, __LINE__, __TIME__);
    return wide;
}

void QVBinaryFileStream::OpenWithNoRetry(int32_t streamType)
{
    static const char kFunction[] = "QVBinaryFileStream::OpenWithNoRetry";
    // The conversion runs before streamType_ is stored and before Close, so a path that cannot
    // convert leaves the old file open and the old type in place.
    const BstrText wide = ConvertPathAsNeeded(path_);
    // The type is stored before it is checked, so an invalid type stays recorded while the open
    // throws.
    streamType_ = streamType;
    // The old handle is closed before the new open, so a failed reopen leaves no file open.
    Close();
    // The unsigned cast brings negative types into the same check: -1 becomes 0xFFFFFFFF, which is
    // above kNoFile.
    if (uint32_t(streamType) > kNoFile)
        ThrowInvalidArgument("Invalid streamType passed into QVBinaryFileStream::QVBinaryFileStream()",
                             kFunction, kSource, __LINE__, __TIME__);
    if (streamType == kNoFile)
        return;
    // streamType is 0 to 4 here, within the table's five rows.
    const OpenParameters& open = kOpenParameters[streamType];
    // Missing folders are created only for writing types and only when the path is complete; any
    // other path is opened as it stands.
    if (open.writing) {
        DynamicPath file(path_);
        if (file.IsComplete())
            file.MakeAllDirectoriesInPathName_Impl(true, false);
    }
    // shareDelete_ adds FILE_SHARE_DELETE to the row's share mode, so type 1 with shareDelete
    // shares deletion and nothing else.
    const DWORD share = open.share | (shareDelete_ ? FILE_SHARE_DELETE : 0);
    const HANDLE file = CreateFileW(wide.GetBSTR(), open.access, share, nullptr, open.disposition,
                                    open.flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The error is saved at once because building the message below may make system calls that
        // replace it.
        const DWORD error = GetLastError();
        // Writing types get the write-error text and reading types the open-error text. Argument 1
        // of the text is then replaced with the path.
        TableString text = StringTable::GetString(
            "ERR_DESCR", open.writing ? "QE_CANT_WRITE_FILE_ELAB" : "QE_UNABLE_TO_OPEN_FILE_DESC",
            nullptr);
        DynamicString description(*text.GetValue());
        description.ReplaceArgument(path_, 1);
        // The exception carries the framework code of the system error, and OpenWithRetry reads
        // that code to decide whether to try again.
        ThrowErrorWithText(description, kFunction, Win32ErrorToErrorCode(error), 0, kSource,
                           __LINE__, __TIME__);
    }
    file_ = file;
}

void QVBinaryFileStream::OpenWithRetry(int32_t streamType)
{
    // Time is measured from before the first attempt. With a time-out of 0, the first busy error
    // meets 0 >= 0 and is thrown, so only one attempt is made.
    const double start = GetElapsedSeconds();
    for (;;) {
        try {
            OpenWithNoRetry(streamType);
            return;
        } catch (const QEException& failure) {
            const int code = failure.GetErrorCode();
            // Only these two codes count as busy. Every other failure, the invalid-type error
            // included, is rethrown at once.
            const bool busy = code == QE_ACCESS_DENIED || code == QE_SHARING_VIOLATION;
            if (!busy || GetElapsedSeconds() - start >= retryTimeoutSeconds_)
                throw;
        }
        // Each wait is 75 ms plus a random part, the truncated result of ToolboxRandomRange(0.0,
        // 25.0), so repeated attempts are spread out in time.
        Sleep(DWORD(75 + int(ToolboxRandomRange(0.0, 25.0))));
    }
}

void QVBinaryFileStream::ChangeStreamType(int32_t streamType)
{
    // Asking for the current type does not reopen the file, so the offset is kept and types 3 and
    // 4 do not empty it again.
    if (streamType != streamType_)
        OpenWithRetry(streamType);
}

int32_t QVBinaryFileStream::GetStreamType() const
{
    return streamType_;
}

uint64_t QVBinaryFileStream::GetLargeOffset() const
{
    LARGE_INTEGER position;
    // A move of 0 from FILE_CURRENT reads the pointer without changing it.
    if (!SetFilePointerEx(file_, Large(0), &position, FILE_CURRENT))
        ThrowSystemError("QVBinaryFileStream::GetLargeOffset", __LINE__);
    return uint64_t(position.QuadPart);
}

uint32_t QVBinaryFileStream::GetOffset() const
{
    // An offset of 4 GiB or more raises the size-limit error instead of being cut to 32 bits.
    return Check32BitLimit(GetLargeOffset(), "QVBinaryFileStream::GetOffset", __LINE__);
}

void QVBinaryFileStream::SetOffset(uint32_t offset)
{
    // The offset counts from the start of the file. The system accepts a position past the end.
    if (!SetFilePointerEx(file_, Large(offset), nullptr, FILE_BEGIN))
        ThrowSystemError("QVBinaryFileStream::SetOffset", __LINE__);
}

void QVBinaryFileStream::TruncateAtCurrentOffset()
{
    // The end of the file moves to the current pointer: bytes after it are dropped, and a pointer
    // past the end extends the file.
    if (!SetEndOfFile(file_))
        ThrowSystemError("QVBinaryFileStream::TruncateAtCurrentOffset", __LINE__);
}

uint64_t QVBinaryFileStream::GetLargeSize() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size))
        ThrowSystemError("QVBinaryFileStream::GetLargeSize", __LINE__);
    return uint64_t(size.QuadPart);
}

uint32_t QVBinaryFileStream::GetSize() const
{
    return Check32BitLimit(GetLargeSize(), "QVBinaryFileStream::GetSize", __LINE__);
}

void QVBinaryFileStream::WriteBytes(const void* data, uint32_t count)
{
    static const char kFunction[] = "QVBinaryFileStream::WriteBytes";
    const char* next = static_cast<const char*>(data);
    uint32_t remaining = count;
    // Because this is a do-while loop, a count of 0 still makes one WriteFile call of 0 bytes.
    do {
        const uint32_t chunk = std::min(remaining, kChunk);
        DWORD written = 0;
        if (!WriteFile(file_, next, chunk, &written, nullptr))
            ThrowSystemError(kFunction, __LINE__);
        // Bytes the system did not take are lost bytes, not a success.
        if (written < chunk)
            ThrowError(nullptr, kFunction, QE_DISK_FULL, 0, kSource, __LINE__, __TIME__);
        // The pointer advances by the whole chunk because a shorter write has already thrown.
        next += chunk;
        remaining -= chunk;
    } while (remaining > 0);
}

uint32_t QVBinaryFileStream::ReadBytes(void* buffer, uint32_t count, int32_t errorCodeIfShort)
{
    static const char kFunction[] = "QVBinaryFileStream::ReadBytes";
    char* next = static_cast<char*>(buffer);
    uint32_t remaining = count;
    // Unlike WriteBytes, a count of 0 makes no system call and returns 0.
    while (remaining > 0) {
        const uint32_t chunk = std::min(remaining, kChunk);
        DWORD got = 0;
        if (!ReadFile(file_, next, chunk, &got, nullptr))
            ThrowSystemError(kFunction, __LINE__);
        // got is added before the short check so the result includes a partial chunk. For example,
        // count 10 with 6 bytes left gives got 6 and remaining 4, and the call returns 6.
        next += got;
        remaining -= got;
        // A chunk that comes back short means the end of the file was reached.
        if (got < chunk) {
            if (errorCodeIfShort != 0)
                ThrowError(nullptr, kFunction, errorCodeIfShort, 0, kSource, __LINE__, __TIME__);
            return count - remaining;
        }
    }
    return count;
}

void QVBinaryFileStream::WriteString(const char*, const String& value, bool, bool)
{
    // The length includes the terminator, and ReadString stops at that byte.
    WriteBytes(value.GetText(), uint32_t(value.GetLengthWithNul()));
}

void QVBinaryFileStream::ReadString(const char*, DynamicString& value)
{
    value.Clear();
    std::string bytes;
    try {
        for (;;) {
            char byte;
            // Reads one byte per system call. A file that ends before a NUL raises
            // QE_BAD_FILE_FORMAT.
            ReadBytes(&byte, 1, QE_BAD_FILE_FORMAT);
            if (byte == '\0')
                break;
            bytes += byte;
        }
    } catch (const QEException&) {
        // The bytes before the end stay read.
        AssignRawBytes(value, bytes.data(), uint32_t(bytes.size()));
        // value holds the bytes read before the failure when the exception leaves.
        throw;
    }
    AssignRawBytes(value, bytes.data(), uint32_t(bytes.size()));
}

void QVBinaryFileStream::WriteStream(QVStream& source, uint32_t startOffset, uint32_t count)
{
    static const char kFunction[] = "QVBinaryFileStream::WriteStream";
    // GetSize is 32-bit, so a source of 4 GiB or more raises there.
    const uint32_t size = source.GetSize();
    if (startOffset > size)
        ThrowInvalidArgument("invalid starting offset in QVBinaryFileStream::WriteStream",
                             kFunction, kSource, __LINE__, __TIME__);
    // Only a memory stream is accepted as a source, and its bytes are written straight from its
    // block.
    const auto* memory = dynamic_cast<const QVMemoryStream*>(&source);
    if (!memory)
        ThrowInvalidArgument("Stream type not support by QVBinaryFileStream::WriteStream.",
                             kFunction, kSource, __LINE__, __TIME__);
    // The count is cut to what the source holds after startOffset. For example, size 100, start 90
    // and count 50 write 10 bytes. The source's offset is not used.
    WriteBytes(memory->GetData() + startOffset, std::min(count, size - startOffset));
}
