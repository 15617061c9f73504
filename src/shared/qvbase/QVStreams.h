// QVStream: the library's abstract stream. Values are written at the
// stream's offset and read back from it: raw bytes, strings and typed values
// (int32, uint32, double, bool, int64, uint64), each under a name that only
// the XML streams use. The binary layout, shared by the file and memory
// streams: each value's own little-endian bytes with no tag, name, length or
// padding (4 bytes for int32 and uint32, 8 for double, int64 and uint64, 1
// for bool: 0 or 1 written, any non-zero byte read as true); a string is its
// bytes and one NUL.
//
//   QVBinaryFileStream file(path, QVBinaryFileStream::kWriteNew);
//   file.WriteInt("count", 3);                       // 03 00 00 00
//   file.WriteString("name", BufferString("abc"), false, false);   // 61 62 63 00
//
// The typed operations of this class go through WriteBytes and ReadBytes; a
// read that finds the stream ending inside its value raises -17100 (bad file
// format). Failures raise QEException with the operation's name
// ("QVBinaryFileStream::ReadBytes") and source unit "QVStreams".
// The concrete streams: QVBinaryFileStream.h, QVMemoryStream.h.
#pragma once

#include "qestring.h"

#include <cstdint>

class QVStream {
public:
    virtual ~QVStream();

    virtual uint32_t GetOffset() const = 0;
    virtual uint64_t GetLargeOffset() const = 0;
    virtual void SetOffset(uint32_t offset) = 0;
    virtual void TruncateAtCurrentOffset() = 0;
    virtual void WriteBytes(const void* data, uint32_t count) = 0;
    // The bytes read. When fewer than count are left: raises errorCodeIfShort,
    // or returns what was read when it is 0.
    virtual uint32_t ReadBytes(void* buffer, uint32_t count, int32_t errorCodeIfShort) = 0;
    // escape and convertLineEnds are options of the XML streams.
    virtual void WriteString(const char* name, const String& value, bool escape,
                             bool convertLineEnds) = 0;
    virtual void ReadString(const char* name, DynamicString& value) = 0;
    virtual void WriteInt(const char* name, int32_t value);
    virtual int32_t ReadInt(const char* name);
    virtual void WriteUInt(const char* name, uint32_t value);
    virtual uint32_t ReadUInt(const char* name);
    virtual void WriteDouble(const char* name, double value);
    virtual double ReadDouble(const char* name);
    virtual void WriteBool(const char* name, bool value);
    virtual bool ReadBool(const char* name);
    virtual void WriteInt64(const char* name, int64_t value);
    virtual int64_t ReadInt64(const char* name);
    virtual void WriteUInt64(const char* name, uint64_t value);
    virtual uint64_t ReadUInt64(const char* name);
    // Writes count bytes of source from startOffset (fewer when source ends
    // first) at this stream's offset; source's own offset does not move.
    virtual void WriteStream(QVStream& source, uint32_t startOffset, uint32_t count) = 0;
    virtual uint32_t GetSize() const = 0;
    virtual uint64_t GetLargeSize() const = 0;

protected:
    QVStream() = default;
    QVStream(const QVStream&) = default;
    QVStream& operator=(const QVStream&) = default;

    // value := exactly the length bytes at bytes (any byte values; no
    // character is cut). Raises -17000 when value cannot grow.
    static void AssignRawBytes(DynamicString& value, const char* bytes, uint32_t length);
};

// Raises -17011 "32-BIT SIZE LIMITATION." from function. Never returns.
[[noreturn]] void ThrowSizeLimitError(const char* function, int line);
// value when it is below 2^32, else ThrowSizeLimitError.
uint32_t Check32BitLimit(uint64_t value, const char* function, int line);
