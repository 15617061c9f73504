// QVMemoryStream: a QVStream over a growable block of the C heap, in the
// binary layout of QVStreams.h. Writes land at the offset and move the end
// past them; the first write into an empty stream allocates exactly what it
// needs, later growth takes max(end, 2 * capacity). The offset may be set
// past the end: reads there find nothing, and a write there fills the gap
// with zero bytes. With a QVStringTable (not owned) strings are written as
// their int32 index in the table, through the stream's own virtual WriteInt.
//
//   QVMemoryStream stream;
//   stream.WriteBytes("0123456789", 10);    // capacity 10
//   stream.WriteBool(nullptr, true);        // capacity 20, offset and size 11
//   stream.SetOffset(0);
//   stream.ReadInt(nullptr);                // 0x33323130
//
// Failure contract: a failed operation leaves the offset, the size and the
// block as they were.
// - growth that cannot be allocated raises -17000; an end past 4 GiB raises
//   -17011.
// - typed reads, ReadString and ReadStringRaw past the end raise -17100;
//   ReadBytes raises the caller's code or returns the shorter count.
// - TruncateAtCurrentOffset past the end, a start offset past the source's
//   end and a source that is neither a memory nor a file stream raise -17001.
#pragma once

#include "QVStreams.h"

class QVStringTable;

class QVMemoryStream : public QVStream {
public:
    QVMemoryStream() = default;
    explicit QVMemoryStream(QVStringTable* stringTable) : stringTable_(stringTable) {}
    ~QVMemoryStream() override;
    QVMemoryStream(const QVMemoryStream&) = delete;
    QVMemoryStream& operator=(const QVMemoryStream&) = delete;

    uint32_t GetOffset() const override { return offset_; }
    uint64_t GetLargeOffset() const override { return offset_; }
    void SetOffset(uint32_t offset) override { offset_ = offset; }
    void TruncateAtCurrentOffset() override;
    void WriteBytes(const void* data, uint32_t count) override;
    uint32_t ReadBytes(void* buffer, uint32_t count, int32_t errorCodeIfShort) override;
    void WriteString(const char* name, const String& value, bool escape,
                     bool convertLineEnds) override;
    void ReadString(const char* name, DynamicString& value) override;
    void WriteInt(const char* name, int32_t value) override;
    int32_t ReadInt(const char* name) override;
    void WriteUInt(const char* name, uint32_t value) override;
    uint32_t ReadUInt(const char* name) override;
    void WriteDouble(const char* name, double value) override;
    double ReadDouble(const char* name) override;
    void WriteBool(const char* name, bool value) override;
    bool ReadBool(const char* name) override;
    void WriteInt64(const char* name, int64_t value) override;
    int64_t ReadInt64(const char* name) override;
    void WriteUInt64(const char* name, uint64_t value) override;
    uint64_t ReadUInt64(const char* name) override;
    // From a memory stream (this one included) or a file stream, whose file
    // position is the same afterwards.
    void WriteStream(QVStream& source, uint32_t startOffset, uint32_t count) override;
    uint32_t GetSize() const override { return size_; }
    uint64_t GetLargeSize() const override { return size_; }

    // Room for count bytes at the offset; the end moves past them.
    void PrepareStreamForWrite(uint32_t count);
    // The NUL-terminated text at the offset; the offset moves past the NUL.
    void ReadStringRaw(DynamicString& value);
    void AppendText(const char* text);         // without its NUL
    void AppendString(const String& value);    // with its NUL

    const char* GetData() const { return data_; }  // null while nothing is allocated
    uint32_t GetCapacity() const { return capacity_; }
    QVStringTable* GetStringTable() const { return stringTable_; }
    void SetStringTable(QVStringTable* stringTable) { stringTable_ = stringTable; }

protected:
    template <typename T>
    void PutValue(T value);
    // A value of T at the offset, read as its raw bytes: -17100 from
    // function when fewer are left; else the offset moves past it.
    template <typename T>
    T TakeValue(const char* function);

    uint32_t offset_ = 0;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    char* data_ = nullptr;
    QVStringTable* stringTable_ = nullptr;
};

// The first 0 byte of the length bytes at data, or null.
const char* FindNulByte(const char* data, uint32_t length);
