/*
 * Maps each distinct non-empty string to a dense index and back. strings_ holds the texts in the
 * order they were first seen. Each of the kBucketCount buckets, picked by Hash, is an ordered map
 * from text to its index in strings_, created on first use. GetIndexForString looks in the bucket
 * first and appends only on a miss, so an index never changes once given. GetStringForIndex reads
 * strings_ directly.
 */
#include "QVStringTable.h"

#include "ErrorCodes.h"
#include "MbcsChars.h"
#include "QEException.h"

#include <cstring>
#include <new>

namespace {

uint32_t Word(const char* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);  // little-endian on this machine
    return word;
}

// Whole characters of the code page, as _mbslen counts them: a lead byte
// followed by the NUL is not one.
int WholeChars(const char* text)
{
    const MultiByte::LeadBytes lead;
    int chars = 0;
    // A lead byte takes the byte after it too, so a two-byte character counts once.
    for (const char* p = text; *p; ++chars) {
        if (lead.IsLead(static_cast<unsigned char>(*p))) {
            // A lead byte just before the terminator ends the count without being counted, so "ab"
            // followed by a lone lead byte gives 2.
            if (!p[1])
                break;
            ++p;
        }
        ++p;
    }
    return chars;
}

}  // namespace

bool QVStringTable::ByteOrder::operator()(const DynamicString& a, const DynamicString& b) const
{
    return std::strcmp(a.GetText(), b.GetText()) < 0;
}

bool QVStringTable::ByteOrder::operator()(const DynamicString& a, const char* b) const
{
    return std::strcmp(a.GetText(), b) < 0;
}

bool QVStringTable::ByteOrder::operator()(const char* a, const DynamicString& b) const
{
    return std::strcmp(a, b.GetText()) < 0;
}

QVStringTable::QVStringTable() : buckets_(kBucketCount) {}

QVStringTable::~QVStringTable() = default;

int QVStringTable::Hash(const String& text)
{
    const char* bytes = text.GetText();
    const int n = WholeChars(bytes);
    uint32_t value;
    // n whole characters take at least n bytes, so both words lie inside the text. The sum wraps
    // modulo 2^32.
    if (n >= 8)
        value = Word(bytes) + Word(bytes + 4);
    else if (n >= 4)
        value = Word(bytes);
    else
        value = uint32_t(int32_t(static_cast<signed char>(bytes[0])));
    return int(value % kBucketCount);
}

int32_t QVStringTable::GetIndexForString(const String& text)
{
    if (text.IsEmpty())
        return -1;
    // The text is not empty here, so Hash always has at least one byte to read.
    std::unique_ptr<Bucket>& bucket = buckets_[size_t(Hash(text))];
    try {
        if (!bucket)
            bucket.reset(new Bucket);
        // The transparent comparator lets find take the raw bytes without building a
        // DynamicString.
        const auto found = bucket->find(text.GetText());
        if (found != bucket->end())
            return found->second;
        // The new index is the current count, so indexes stay 0, 1, 2 and so on, with no gaps.
        const int32_t index = int32_t(strings_.size());
        const DynamicString key(text);
        strings_.push_back(key);
        // strings_ grows before the map insert. If the insert throws, pop_back undoes the push, so
        // the two stay in step and nothing is added.
        try {
            bucket->emplace(key, index);
        } catch (...) {
            strings_.pop_back();
            throw;
        }
        return index;
    } catch (const std::bad_alloc&) {
        ThrowError(nullptr, "QVStringTable::GetIndexForString", QE_OUT_OF_MEMORY, 0, "QVStreams",
                   __LINE__, __TIME__);
    }
}

const String& QVStringTable::GetStringForIndex(int32_t index) const
{
    // Any negative index, including the -1 given for empty text, maps to the library's empty
    // string.
    if (index < 0)
        return GetEmptyBufferString();
    if (size_t(index) >= strings_.size())
        ThrowError(nullptr, "QVStringTable::GetStringForIndex", QE_BAD_FILE_FORMAT, 0, "QVStreams",
                   __LINE__, __TIME__);
    return strings_[size_t(index)];
}
