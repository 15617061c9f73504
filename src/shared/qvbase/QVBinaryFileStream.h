// QVBinaryFileStream: a QVStream over a file handle, opened in one of six
// stream types (the CreateFileW access, share mode and disposition of each
// are in the .cpp). The offset is the system's file pointer, 0 after every
// open; transfers go to the system in chunks of at most 1 GiB.
//
//   QVBinaryFileStream in("C:\\data\\a.bin", QVBinaryFileStream::kReadExisting);
//   uint64_t size = in.GetLargeSize();      // GetSize raises -17011 from 4 GiB on
//   int32_t first = in.ReadInt(nullptr);     // -17100 when fewer than 4 bytes are left
//
// An open that meets access denied (-17205) or a sharing violation (-17209)
// is tried again every 75 to 99 ms until retryTimeoutSeconds have passed
// since the first attempt (a time-out of 0 tries once).
//
// Failure contract:
// - an open that fails raises the framework code of the system error with
//   "Unable to open file '<path>'." (reading types) or "Error writing to file
//   '<path>'." (writing types); the stream then has no file open. A stream
//   type above 5 raises -17001 and leaves no file open, the type stored.
// - any other failed system call raises the framework code of its error with
//   the operation's name; the file stays open. A write the system takes only
//   in part raises -17207 (disk full).
// - 32-bit offsets and sizes from 4 GiB on raise -17011 "32-BIT SIZE
//   LIMITATION."; WriteStream takes only a QVMemoryStream (-17001 otherwise,
//   and for a start offset past the source's end).
#pragma once

#include "BstrText.h"
#include "QVStreams.h"
#include "WinSys.h"

class QVBinaryFileStream : public QVStream {
public:
    enum StreamType : int32_t {
        kReadExisting = 0,       // an existing file, for reading
        kWriteKeep = 1,          // for writing, keeping an existing file's bytes
        kReadWriteExisting = 2,  // an existing file, for reading and writing
        kWriteNew = 3,           // a new or emptied file, for writing
        kReadWriteNew = 4,       // a new or emptied file, for reading and writing
        kNoFile = 5,             // nothing is opened
    };

    // Opens path (multibyte text, kept as given) for streamType. The writing
    // types (1, 3, 4) first create the missing folders of a complete path.
    // shareDelete lets others delete the open file; longPath opens through
    // the "\\?\" form. Raises as OpenWithRetry does.
    QVBinaryFileStream(const char* path, int32_t streamType, double retryTimeoutSeconds = 0.0,
                       bool shareDelete = false, bool longPath = false);
    ~QVBinaryFileStream() override;
    QVBinaryFileStream(const QVBinaryFileStream&) = delete;
    QVBinaryFileStream& operator=(const QVBinaryFileStream&) = delete;

    uint32_t GetOffset() const override;
    uint64_t GetLargeOffset() const override;
    // Offsets from 4 GiB on cannot be set.
    void SetOffset(uint32_t offset) override;
    void TruncateAtCurrentOffset() override;
    void WriteBytes(const void* data, uint32_t count) override;
    uint32_t ReadBytes(void* buffer, uint32_t count, int32_t errorCodeIfShort) override;
    // The text and its NUL; name and the options are not used.
    void WriteString(const char* name, const String& value, bool escape,
                     bool convertLineEnds) override;
    // Bytes up to the next NUL, each kept as it is; -17100 when none comes.
    void ReadString(const char* name, DynamicString& value) override;
    void WriteStream(QVStream& source, uint32_t startOffset, uint32_t count) override;
    uint32_t GetSize() const override;
    uint64_t GetLargeSize() const override;

    // Reopens the file for another type (offset 0; types 3 and 4 empty it);
    // the current type does nothing.
    virtual void ChangeStreamType(int32_t streamType);
    virtual int32_t GetStreamType() const;

    void Close();
    // One attempt to (re)open the file for streamType.
    void OpenWithNoRetry(int32_t streamType);
    void OpenWithRetry(int32_t streamType);
    // The wide form of path, "\\?\" form with longPath. Raises -17000 when
    // no text converts.
    BstrText ConvertPathAsNeeded(const String& path) const;

private:
    int32_t streamType_ = 0;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DynamicString path_;
    double retryTimeoutSeconds_;
    bool shareDelete_;
    bool longPath_;
};
