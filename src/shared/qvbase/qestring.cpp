// Storage of the string family: assignment, append, lengths and positions.
#include "qestring.h"

#include "MbcsChars.h"

#include <climits>
#include <cstring>

template class StaticString<64>;
template class StaticString<256>;
template class StaticString<260>;
template class StaticString<1024>;

String::~String() = default;

char* String::GetPointerToChar(int charPos)
{
    return MultiByte::LeadBytes().Advance(GetWritableBuffer(), charPos);
}

void String::InvalidateLength()
{
    cachedLength_ = -1;
}

CopyOnWriteMemory* String::GetCopyOnWriteMemory() const
{
    return nullptr;
}

int32_t String::GetLengthWithNul() const
{
    if (cachedLength_ < 0)
        cachedLength_ = int32_t(std::strlen(GetText())) + 1;
    return cachedLength_;
}

int32_t String::GetLength() const
{
    return GetLengthWithNul() - 1;
}

int32_t String::GetCharCount() const
{
    return MultiByte::LeadBytes().CountChars(GetText());
}

uint16_t String::GetCharAt(int charPos) const
{
    MultiByte::LeadBytes lead;
    return lead.CharValue(lead.Advance(GetText(), charPos));
}

int32_t String::CharIndexFromByteOffset(int byteOffset) const
{
    return MultiByte::LeadBytes().CharsInBytes(GetText(), byteOffset);
}

int32_t String::ByteOffsetFromCharIndex(int charPos) const
{
    return MultiByte::LeadBytes().BytesOfChars(GetText(), charPos);
}

void String::AssignCut(const char* src, int32_t length)
{
    if (length <= 0) {
        Clear();
        return;
    }
    int32_t usable = SetBufferSize(length + 1, false, false);
    // The source is measured before the buffer is touched: it may be (part
    // of) the own text of a kind that cannot move its buffer.
    int32_t n = length;
    if (n > usable - 1)
        n = MultiByte::LeadBytes().WholeBytesWithin(src, usable - 1);
    char* buffer = GetWritableBuffer();
    std::memmove(buffer, src, n);
    buffer[n] = '\0';
    cachedLength_ = n + 1;
}

void String::Assign(const char* text)
{
    AssignCut(text, text ? int32_t(std::strlen(text)) : 0);
}

void String::Assign(const String& text)
{
    if (text.GetLengthWithNul() == 1) {
        Clear();
        return;
    }
    AssignCut(text.GetText(), text.GetLength());
}

void String::AssignChars(const char* text, int charCount)
{
    if (!text || charCount == 0) {
        Clear();
        return;
    }
    AssignCut(text, MultiByte::LeadBytes().BytesOfChars(text, charCount));
}

void String::AssignBytes(const char* text, int byteCount)
{
    if (!text) {
        Clear();
        return;
    }
    if (byteCount < 0) {
        Assign(text);
        return;
    }
    AssignChars(text, MultiByte::LeadBytes().CharsInBytes(text, byteCount));
}

void String::Clear()
{
    GetWritableBuffer()[0] = '\0';
    cachedLength_ = 1;
}

void String::Append(const char* text)
{
    if (!text || !*text)
        return;
    AppendFrom(nullptr, text, int32_t(std::strlen(text)));
}

void String::Append(const String& text)
{
    int32_t length = text.GetLength();
    if (length == 0)
        return;
    AppendFrom(&text, nullptr, length);
}

void String::AppendFrom(const String* sourceString, const char* sourceText, int32_t length)
{
    const int32_t own = GetLength();
    // In 64 bits: a string appended to itself near 1 GiB needs more than
    // int32 holds. A DynamicString then raises -17000; the other kinds cut.
    const int64_t need = int64_t(own) + length + 1;
    const int32_t usable = SetBufferSize(need > INT32_MAX ? INT32_MAX : int32_t(need), true, false);
    char* dest = GetWritableBuffer() + own;
    // Taken after the buffer may have moved, so a string can append itself.
    const char* source = sourceString ? sourceString->GetText() : sourceText;
    // Copies by the known length: when the source is the own text its
    // terminator is overwritten by the copy.
    if (usable >= need) {
        std::memmove(dest, source, length);
        dest[length] = '\0';
        cachedLength_ = int32_t(need);
    } else if (usable - own > 0) {
        int32_t n = MultiByte::LeadBytes().WholeBytesWithin(source, usable - own - 1);
        std::memmove(dest, source, n);
        dest[n] = '\0';
    }
}

// --- DynamicString ---

DynamicString::DynamicString() : String(1), record_(GetEmptyCopyOnWriteMemory())
{
    record_->AddRef();
}

DynamicString::DynamicString(const char* text, bool copy) : DynamicString()
{
    if (copy) {
        String::Assign(text);
    } else if (text) {
        int32_t size = int32_t(std::strlen(text)) + 1;
        CopyOnWriteMemory::AdoptBuffer(record_, const_cast<char*>(text), size);
        cachedLength_ = size;
    }
}

DynamicString::DynamicString(const DynamicString& other)
    : String(other.cachedLength_), record_(other.record_)
{
    record_->AddRef();
}

DynamicString::DynamicString(const String& other) : DynamicString()
{
    Assign(other);
}

DynamicString::~DynamicString()
{
    record_->Release();
}

DynamicString& DynamicString::operator=(const DynamicString& other)
{
    Assign(other);
    return *this;
}

DynamicString& DynamicString::operator=(const String& other)
{
    Assign(other);
    return *this;
}

DynamicString& DynamicString::operator=(const char* text)
{
    String::Assign(text);
    return *this;
}

void DynamicString::Assign(const String& other)
{
    if (CopyOnWriteMemory* shared = other.GetCopyOnWriteMemory()) {
        int32_t length = CachedLengthOf(other);
        CopyOnWriteMemory::ShareRecord(record_, shared);
        cachedLength_ = length;
    } else if (!other.IsEmpty()) {
        String::Assign(other);
    } else {
        Clear();
    }
}

void DynamicString::Clear()
{
    CopyOnWriteMemory::ShareRecord(record_, GetEmptyCopyOnWriteMemory());
    cachedLength_ = 1;
}

char* DynamicString::GetWritableBuffer()
{
    cachedLength_ = -1;
    return CopyOnWriteMemory::GetWritableData(record_);
}

int32_t DynamicString::SetBufferSize(int32_t size, bool preserveContents, bool exact)
{
    const CopyOnWriteMemory* oldRecord = record_;
    const char* oldData = record_->GetData();
    const bool oldOwned = record_->IsOwned();
    const int32_t before = record_->GetCapacity();
    const int32_t usable = CopyOnWriteMemory::MakeWritable(record_, size, preserveContents, exact);
    char* data = record_->GetData();
    // A new record, or a new block in place of an adopted one, that did not
    // take the old bytes holds no text yet.
    const bool fresh = record_ != oldRecord || (!oldOwned && data != oldData);
    if (fresh && !preserveContents) {
        data[0] = '\0';
        cachedLength_ = 1;
    } else if (usable < before && !std::memchr(data, '\0', size_t(usable))) {
        // The smaller block cut the text: it ends within the block, between
        // characters.
        const int32_t kept = MultiByte::LeadBytes().WholeBytesWithin(data, usable - 1);
        data[kept] = '\0';
        cachedLength_ = kept + 1;
    }
    return usable;
}

void DynamicString::ShareBuffer(const String& source)
{
    if (!source.GetCopyOnWriteMemory()) {
        String::Assign(source);
        return;
    }
    int32_t length = CachedLengthOf(source);
    CopyOnWriteMemory::ShareRecord(record_, source.GetCopyOnWriteMemory());
    cachedLength_ = length;
}

int32_t DynamicString::Reserve(int32_t size)
{
    return SetBufferSize(size, true, false);
}

// --- BufferString ---

BufferString::~BufferString() = default;

int32_t BufferString::GetCapacity() const
{
    if (capacity_ < 0)
        capacity_ = int32_t(std::strlen(buffer_)) + 1;
    return capacity_;
}

const BufferString& GetEmptyBufferString()
{
    // Writable storage behind a view marked constant: a stray Clear cannot fault.
    static char emptyText[1] = {'\0'};
    // Length and capacity are set when it is built (at compile time):
    // threads reading it at once write nothing.
    static const BufferString empty(emptyText, 0);
    return empty;
}
