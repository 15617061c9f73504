/*
 * Supplies QVStream's default typed operations, which copy each value's own bytes through the
 * virtual WriteBytes and ReadBytes. Also provides the raw string assignment and the 32-bit limit
 * check that the concrete streams call.
 */
#include "QVStreams.h"

#include "ErrorCodes.h"
#include "QEException.h"

#include <cstring>

namespace {

template <typename T>
void WriteRaw(QVStream& stream, T value)
{
    // The value's bytes are written in the machine's order.
    stream.WriteBytes(&value, sizeof value);
}

template <typename T>
T ReadRaw(QVStream& stream)
{
    T value;
    // Reading with QE_BAD_FILE_FORMAT makes a short read raise, so a half-filled value is not
    // returned.
    stream.ReadBytes(&value, sizeof value, QE_BAD_FILE_FORMAT);
    return value;
}

}  // namespace

QVStream::~QVStream() = default;

void QVStream::WriteInt(const char*, int32_t value)
{
    WriteRaw(*this, value);
}

int32_t QVStream::ReadInt(const char*)
{
    return ReadRaw<int32_t>(*this);
}

void QVStream::WriteUInt(const char*, uint32_t value)
{
    WriteRaw(*this, value);
}

uint32_t QVStream::ReadUInt(const char*)
{
    return ReadRaw<uint32_t>(*this);
}

void QVStream::WriteDouble(const char*, double value)
{
    WriteRaw(*this, value);
}

double QVStream::ReadDouble(const char*)
{
    return ReadRaw<double>(*this);
}

void QVStream::WriteBool(const char*, bool value)
{
    WriteRaw(*this, uint8_t(value ? 1 : 0));
}

bool QVStream::ReadBool(const char*)
{
    return ReadRaw<uint8_t>(*this) != 0;
}

void QVStream::WriteInt64(const char*, int64_t value)
{
    WriteRaw(*this, value);
}

int64_t QVStream::ReadInt64(const char*)
{
    return ReadRaw<int64_t>(*this);
}

void QVStream::WriteUInt64(const char*, uint64_t value)
{
    WriteRaw(*this, value);
}

uint64_t QVStream::ReadUInt64(const char*)
{
    return ReadRaw<uint64_t>(*this);
}

void QVStream::AssignRawBytes(DynamicString& value, const char* bytes, uint32_t length)
{
    // A length of 0 clears value without reserving.
    if (length == 0) {
        value.Clear();
        return;
    }
    // The bound keeps length + 1 within int32_t: 0x7FFFFFFE needs 0x7FFFFFFF and passes. A Reserve
    // result below the needed size raises out of memory.
    if (length >= 0x7FFFFFFFu || value.Reserve(int32_t(length + 1)) < int32_t(length + 1))
        ThrowError(nullptr, "QVStream::AssignRawBytes", QE_OUT_OF_MEMORY, 0, "QVStreams", __LINE__,
                   __TIME__);
    char* buffer = value.GetWritableBuffer();
    std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
    // The bytes were written straight into the buffer, so the string drops its stored length after
    // the direct write.
    value.InvalidateLength();
}

void ThrowSizeLimitError(const char* function, int line)
{
    ThrowErrorWithText(BufferString("32-BIT SIZE LIMITATION."), function, QE_UINT32_OVERFLOW, 0,
                       "QVStreams", line, __TIME__);
}

uint32_t Check32BitLimit(uint64_t value, const char* function, int line)
{
    // For example, 0x100000000 raises and 0xFFFFFFFF passes.
    if (value > 0xFFFFFFFFull)
        ThrowSizeLimitError(function, line);
    return uint32_t(value);
}
