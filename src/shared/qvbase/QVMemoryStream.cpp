/*
 * Implements QVStream over a block obtained with realloc and described by offset_, size_ and
 * capacity_. size_ stays at most capacity_, and all three fit in 32 bits. Every write path first
 * calls PrepareStreamForWrite, which grows the block and moves size_, and then copies at offset_.
 * Reads compare offset_ plus the length with size_ before copying. Typed values pass as raw bytes
 * through PutValue and TakeValue. Strings go either raw with their NUL or, when a string table is
 * set, as their int32 index. WriteStream copies from another memory stream, from this one, or from
 * a file stream.
 */
#include "QVMemoryStream.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "QVBinaryFileStream.h"
#include "QVStringTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char kSource[] = "QVStreams";
// The largest value that a uint32_t offset, size or capacity can hold.
constexpr uint64_t kLargest = 0xFFFFFFFFull;

}  // namespace

QVMemoryStream::~QVMemoryStream()
{
    // free of a null pointer does nothing, so a stream that never wrote frees nothing.
    std::free(data_);
}

void QVMemoryStream::PrepareStreamForWrite(uint32_t count)
{
    static const char kFunction[] = "QVMemoryStream::PrepareStreamForWrite";
    // In 64 bits: an end or a capacity past 4 GiB must not wrap to a small one.
    const uint64_t end = uint64_t(offset_) + count;
    // For example, offset 0xFFFFFFF0 and count 0x20 give an end of 0x100000010, which raises
    // instead of wrapping to 0x10.
    if (end > kLargest)
        ThrowSizeLimitError(kFunction, __LINE__);
    if (end > capacity_) {
        // Doubling keeps repeated small writes to few reallocations. Capacity 0 with end 10 gives
        // 10, and capacity 10 with end 11 gives 20. The cap keeps the result within 32 bits.
        const uint64_t newCapacity = std::min(std::max(end, 2 * uint64_t(capacity_)), kLargest);
        void* block = std::realloc(data_, size_t(newCapacity));
        // realloc leaves the old block in place when it fails, so data_, capacity_ and size_ still
        // agree when this throws.
        if (!block)
            ThrowError(nullptr, kFunction, QE_OUT_OF_MEMORY, 0, kSource, __LINE__, __TIME__);
        data_ = static_cast<char*>(block);
        capacity_ = uint32_t(newCapacity);
    }
    // The gap left by an offset past the end holds no stale heap bytes.
    if (offset_ > size_)
        std::memset(data_ + size_, 0, offset_ - size_);
    // size_ only moves forward; a write inside the existing bytes leaves it as it is.
    if (end > size_)
        size_ = uint32_t(end);
}

template <typename T>
void QVMemoryStream::PutValue(T value)
{
    // Growth comes first so the block is large enough at offset_ before the copy.
    PrepareStreamForWrite(sizeof value);
    // memcpy is used rather than a typed store because offset_ need not be aligned for T.
    std::memcpy(data_ + offset_, &value, sizeof value);
    offset_ += sizeof value;
}

template <typename T>
T QVMemoryStream::TakeValue(const char* function)
{
    // The sum is taken in 64 bits so an offset near 4 GiB cannot wrap past the check. An offset
    // past the end also raises here.
    if (uint64_t(offset_) + sizeof(T) > size_)
        ThrowError(nullptr, function, QE_BAD_FILE_FORMAT, 0, kSource, __LINE__, __TIME__);
    T value;
    std::memcpy(&value, data_ + offset_, sizeof value);
    offset_ += sizeof value;
    return value;
}

void QVMemoryStream::TruncateAtCurrentOffset()
{
    if (offset_ > size_)
        ThrowInvalidArgument(
            "Current offset past end of stream in QVMemoryStream::TruncateAtCurrentOffset",
            "QVMemoryStream::TruncateAtCurrentOffset", kSource, __LINE__, __TIME__);
    // Only the size shrinks; the capacity and the block stay, and later writes reuse them.
    size_ = offset_;
}

void QVMemoryStream::WriteBytes(const void* data, uint32_t count)
{
    PrepareStreamForWrite(count);
    // With a count of 0 the copy is skipped because data_ may still be null.
    if (count)
        std::memcpy(data_ + offset_, data, count);
    offset_ += count;
}

uint32_t QVMemoryStream::ReadBytes(void* buffer, uint32_t count, int32_t errorCodeIfShort)
{
    uint32_t n = count;
    // The sum is taken in 64 bits so the check cannot wrap.
    if (uint64_t(offset_) + count > size_) {
        if (errorCodeIfShort != 0)
            ThrowError(nullptr, "QVMemoryStream::ReadBytes", errorCodeIfShort, 0, kSource,
                       __LINE__, __TIME__);
        // An offset past the end reads nothing. For example, size 10, offset 8 and count 5 read 2
        // bytes and move the offset to 10.
        n = offset_ <= size_ ? size_ - offset_ : 0;
    }
    if (n)
        std::memcpy(buffer, data_ + offset_, n);
    offset_ += n;
    return n;
}

void QVMemoryStream::WriteString(const char* name, const String& value, bool, bool)
{
    // The index goes through the virtual WriteInt, so an override of WriteInt also changes how
    // strings are stored.
    if (stringTable_)
        WriteInt(name, stringTable_->GetIndexForString(value));
    else
        AppendString(value);
}

void QVMemoryStream::ReadString(const char* name, DynamicString& value)
{
    if (stringTable_)
        value = stringTable_->GetStringForIndex(ReadInt(name));
    else
        ReadStringRaw(value);
}

void QVMemoryStream::ReadStringRaw(DynamicString& value)
{
    // The search covers only size_ - offset_ bytes. An offset at or past the end finds nothing and
    // raises.
    const char* nul = offset_ < size_ ? FindNulByte(data_ + offset_, size_ - offset_) : nullptr;
    if (!nul)
        ThrowError(nullptr, "QVMemoryStream::ReadStringRaw", QE_BAD_FILE_FORMAT, 0, kSource,
                   __LINE__, __TIME__);
    const uint32_t length = uint32_t(nul - (data_ + offset_));
    AssignRawBytes(value, data_ + offset_, length);
    // The + 1 steps over the NUL so the next read starts after it.
    offset_ += length + 1;
}

void QVMemoryStream::AppendText(const char* text)
{
    // Without its NUL, appended text can be followed by more text in the same run of bytes.
    WriteBytes(text, uint32_t(std::strlen(text)));
}

void QVMemoryStream::AppendString(const String& value)
{
    WriteBytes(value.GetText(), uint32_t(value.GetLengthWithNul()));
}

void QVMemoryStream::WriteInt(const char*, int32_t value)
{
    PutValue(value);
}

int32_t QVMemoryStream::ReadInt(const char*)
{
    // A value that does not fit before the end raises QE_BAD_FILE_FORMAT under this method's name.
    return TakeValue<int32_t>("QVMemoryStream::ReadInt");
}

void QVMemoryStream::WriteUInt(const char*, uint32_t value)
{
    PutValue(value);
}

uint32_t QVMemoryStream::ReadUInt(const char*)
{
    return TakeValue<uint32_t>("QVMemoryStream::ReadUInt");
}

void QVMemoryStream::WriteDouble(const char*, double value)
{
    PutValue(value);
}

double QVMemoryStream::ReadDouble(const char*)
{
    return TakeValue<double>("QVMemoryStream::ReadDouble");
}

void QVMemoryStream::WriteBool(const char*, bool value)
{
    // One byte, 0 or 1, as in the base layout.
    PutValue(uint8_t(value ? 1 : 0));
}

bool QVMemoryStream::ReadBool(const char*)
{
    // Any non-zero byte reads as true.
    return TakeValue<uint8_t>("QVMemoryStream::ReadBool") != 0;
}

void QVMemoryStream::WriteInt64(const char*, int64_t value)
{
    PutValue(value);
}

int64_t QVMemoryStream::ReadInt64(const char*)
{
    return TakeValue<int64_t>("QVMemoryStream::ReadInt64");
}

void QVMemoryStream::WriteUInt64(const char*, uint64_t value)
{
    PutValue(value);
}

uint64_t QVMemoryStream::ReadUInt64(const char*)
{
    return TakeValue<uint64_t>("QVMemoryStream::ReadUInt64");
}

void QVMemoryStream::WriteStream(QVStream& source, uint32_t startOffset, uint32_t count)
{
    static const char kFunction[] = "QVMemoryStream::WriteStream";
    const uint32_t size = source.GetSize();
    if (startOffset > size)
        ThrowInvalidArgument("invalid starting offset in QVMemoryStream::WriteStream", kFunction,
                             kSource, __LINE__, __TIME__);
    // The count is cut to what the source holds after startOffset.
    const uint32_t n = std::min(count, size - startOffset);
    if (auto* memory = dynamic_cast<QVMemoryStream*>(&source)) {
        if (memory != this) {
            // Another memory stream's block is read directly, and its offset is neither used nor
            // moved.
            WriteBytes(memory->data_ + startOffset, n);
            return;
        }
        // Growth may move the block the bytes come from.
        const std::vector<char> copy(data_ + startOffset, data_ + startOffset + n);
        WriteBytes(copy.data(), n);
        return;
    }
    auto* file = dynamic_cast<QVBinaryFileStream*>(&source);
    if (!file)
        ThrowInvalidArgument("Stream type not support by QVMemoryStream::WriteStream.", kFunction,
                             kSource, __LINE__, __TIME__);
    // The file's pointer is saved so it can be put back whether the copy succeeds or fails.
    const uint32_t fileOffset = file->GetOffset();
    // oldSize lets a failed read undo the size change; the grown capacity stays.
    const uint32_t oldSize = size_;
    // The block is grown before the read so the file's bytes land in it at offset_.
    PrepareStreamForWrite(n);
    try {
        file->SetOffset(startOffset);
        // The error code makes a file that holds fewer bytes than n raise instead of leaving part
        // of the range unfilled.
        file->ReadBytes(data_ + offset_, n, QE_BAD_FILE_FORMAT);
        file->SetOffset(fileOffset);
    } catch (...) {
        // Neither stream keeps a trace of the failed copy.
        size_ = oldSize;
        // A failure to restore the pointer is swallowed so that the original exception is the one
        // rethrown.
        try {
            file->SetOffset(fileOffset);
        } catch (...) {
        }
        throw;
    }
    // offset_ moves only after the read has succeeded.
    offset_ += n;
}

const char* FindNulByte(const char* data, uint32_t length)
{
    return static_cast<const char*>(std::memchr(data, 0, length));
}
