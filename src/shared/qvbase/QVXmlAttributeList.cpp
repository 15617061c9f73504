/*
 * Holds the attributes of one start tag as records in tag order, each marked once it is taken, so
 * typed reads use up attributes by name while every record keeps its position. A read goes from
 * its name through TakeAttribute to FindByName. That tries the first record left, then scans short
 * lists or looks in a sorted name index for long ones. The found record is copied out and marked,
 * and first_ moves past the marked records. The attribute converts its own value and reports
 * errors at its own location, while a missing attribute is reported at the list's location from
 * SetLocation.
 */
#include "QVXmlAttributeList.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "RSTRING.h"

#include <algorithm>
#include <cstring>

namespace {

const char kSource[] = "QVStreams";
// Below this many records left a take walks them; from it on, a take that
// the first record left does not answer uses the name index.
constexpr size_t kNameIndexFrom = 16;

// Used by the stream operations an attribute list does not support. It does not return, so the
// value-returning ones below need no return statement.
[[noreturn]] void ThrowUnsupported(const char* function, int line)
{
    ThrowError(nullptr, function, QE_OPERATION_FAILED, 0, kSource, line, __TIME__);
}

XmlAttribute Taken(QVXmlAttributeList& list, const char* name)
{
    XmlAttribute attribute;
    // A null name is looked up as the empty name. The attribute leaves the list before its value
    // is converted.
    list.TakeAttribute(BufferString(name ? name : ""), attribute);
    return attribute;
}

// The attribute's value converted; wrongTypeKey at its location when
// convert(text, value) fails.
template <typename T, typename Convert>
T Converted(const XmlAttribute& attribute, const char* wrongTypeKey, Convert convert)
{
    T value{};
    if (!convert(attribute.GetValue(), value))
        attribute.ThrowWrongType(wrongTypeKey);
    return value;
}

}  // namespace

void ThrowFileFormatErrorWithLocationInfo(const char* key, const char* text, int32_t line,
                                          const char* buffer, int32_t offset,
                                          int32_t lineStartOffset)
{
    // Without a buffer, or when offset is not past the line start, the position stays 0. Otherwise
    // it is the character count of the UTF-8 bytes from the line start's LF up to offset. For
    // example, an LF at 10 and an attribute at 13 give the LF plus two characters, which is
    // position 3.
    int position = 0;
    if (buffer && offset > lineStartOffset && lineStartOffset >= 0) {
        DynamicString before;
        before.AssignFromUtf8(buffer + lineStartOffset, offset - lineStartOffset);
        position = before.GetCharCount();
    }
    TableString table = StringTable::GetString("ERR_DESCR", key, nullptr);
    DynamicString description(*table.GetValue());
    if (text)
        description.ReplaceArgument(text, 1);
    // %2 and %3 are always filled, even when the text has no %1.
    description.ReplaceArgument(line, 2);
    description.ReplaceArgument(position, 3);
    ThrowErrorWithText(description, "ThrowFileFormatErrorWithLocationInfo", QE_BAD_FILE_FORMAT, 0,
                       kSource, __LINE__, __TIME__);
}

bool XmlTextToBool(const String& text, bool& value)
{
    // Only these four forms count. Anything else, such as "yes" or " 1", returns false and leaves
    // value unchanged.
    if (text.Compare("true", true) == 0 || text.Compare("1", false) == 0) {
        value = true;
        return true;
    }
    if (text.Compare("false", true) == 0 || text.Compare("0", false) == 0) {
        value = false;
        return true;
    }
    return false;
}

// --- XmlAttribute ---

XmlAttribute::XmlAttribute(const String& name, const String& value, int32_t line, int32_t offset,
                           int32_t lineStartOffset, const char* buffer)
    : name_(name), value_(value), line_(line), offset_(offset),
      lineStartOffset_(lineStartOffset), buffer_(buffer)
{
}

void XmlAttribute::GetStringValue(DynamicString& out) const
{
    // The entities are decoded in the copy, so value_ itself stays as read.
    out = value_;
    out.UnescapeXml();
}

int32_t XmlAttribute::GetIntValue() const
{
    // Each getter passes its own key and converter to Converted. ThrowWrongType does not return,
    // so a failed conversion yields no value.
    return Converted<int>(*this, "FILE_FORMAT_ERROR_WRONG_TYPE_INT",
                          [](const String& text, int& value) { return text.ToInt(value); });
}

uint32_t XmlAttribute::GetUIntValue() const
{
    return Converted<unsigned>(*this, "FILE_FORMAT_ERROR_WRONG_TYPE_UINT",
                               [](const String& text, unsigned& value) { return text.ToUInt(value); });
}

double XmlAttribute::GetDoubleValue() const
{
    return Converted<double>(*this, "FILE_FORMAT_ERROR_WRONG_TYPE_DOUBLE",
                             [](const String& text, double& value) { return text.ToDouble(value); });
}

bool XmlAttribute::GetBoolValue() const
{
    // XmlTextToBool already takes (text, value), so it is passed as it is.
    return Converted<bool>(*this, "FILE_FORMAT_ERROR_WRONG_TYPE_BOOL", XmlTextToBool);
}

int64_t XmlAttribute::GetInt64Value() const
{
    return Converted<int64_t>(*this, "FILE_FORMAT_ERROR_WRONG_TYPE_INT64",
                              [](const String& text, int64_t& value) { return text.ToInt64(value); });
}

uint64_t XmlAttribute::GetUInt64Value() const
{
    return Converted<uint64_t>(
        *this, "FILE_FORMAT_ERROR_WRONG_TYPE_UINT64",
        [](const String& text, uint64_t& value) { return text.ToUInt64(value); });
}

void XmlAttribute::ThrowUnexpected() const
{
    ThrowFileFormatErrorWithLocationInfo("FILE_FORMAT_ERROR_UNEXPECTED_ATTRIBUTE", name_.GetText(),
                                         line_, buffer_, offset_, lineStartOffset_);
}

void XmlAttribute::ThrowWrongType(const char* key) const
{
    ThrowFileFormatErrorWithLocationInfo(key, nullptr, line_, buffer_, offset_, lineStartOffset_);
}

// --- QVXmlAttributeList ---

QVXmlAttributeList::~QVXmlAttributeList() = default;

uint32_t QVXmlAttributeList::GetOffset() const
{
    ThrowUnsupported("QVXmlAttributeList::GetOffset", __LINE__);
}

uint64_t QVXmlAttributeList::GetLargeOffset() const
{
    ThrowUnsupported("QVXmlAttributeList::GetLargeOffset", __LINE__);
}

void QVXmlAttributeList::SetOffset(uint32_t)
{
    ThrowUnsupported("QVXmlAttributeList::SetOffset", __LINE__);
}

void QVXmlAttributeList::TruncateAtCurrentOffset()
{
    ThrowUnsupported("QVXmlAttributeList::TruncateAtCurrentOffset", __LINE__);
}

void QVXmlAttributeList::WriteBytes(const void*, uint32_t)
{
    ThrowUnsupported("QVXmlAttributeList::WriteBytes", __LINE__);
}

uint32_t QVXmlAttributeList::ReadBytes(void*, uint32_t, int32_t)
{
    ThrowUnsupported("QVXmlAttributeList::ReadBytes", __LINE__);
}

void QVXmlAttributeList::WriteString(const char*, const String&, bool, bool)
{
    ThrowUnsupported("QVXmlAttributeList::WriteString", __LINE__);
}

void QVXmlAttributeList::WriteStream(QVStream&, uint32_t, uint32_t)
{
    ThrowUnsupported("QVXmlAttributeList::WriteStream", __LINE__);
}

uint32_t QVXmlAttributeList::GetSize() const
{
    ThrowUnsupported("QVXmlAttributeList::GetSize", __LINE__);
}

uint64_t QVXmlAttributeList::GetLargeSize() const
{
    ThrowUnsupported("QVXmlAttributeList::GetLargeSize", __LINE__);
}

void QVXmlAttributeList::ReadString(const char* name, DynamicString& value)
{
    Taken(*this, name).GetStringValue(value);
}

int32_t QVXmlAttributeList::ReadInt(const char* name)
{
    return Taken(*this, name).GetIntValue();
}

uint32_t QVXmlAttributeList::ReadUInt(const char* name)
{
    return Taken(*this, name).GetUIntValue();
}

double QVXmlAttributeList::ReadDouble(const char* name)
{
    return Taken(*this, name).GetDoubleValue();
}

bool QVXmlAttributeList::ReadBool(const char* name)
{
    return Taken(*this, name).GetBoolValue();
}

int64_t QVXmlAttributeList::ReadInt64(const char* name)
{
    return Taken(*this, name).GetInt64Value();
}

uint64_t QVXmlAttributeList::ReadUInt64(const char* name)
{
    return Taken(*this, name).GetUInt64Value();
}

void QVXmlAttributeList::Clear()
{
    // Dropping the index vectors makes the next long-list take rebuild them for the new records.
    records_.clear();
    first_ = 0;
    left_ = 0;
    byName_.clear();
    nextOfName_.clear();
}

void QVXmlAttributeList::Append(const XmlAttribute& attribute)
{
    // A new record starts untaken, so it counts in left_. The index is dropped because it holds no
    // entry for the new position.
    records_.push_back(Record{attribute, false});
    ++left_;
    byName_.clear();
    nextOfName_.clear();
}

const XmlAttribute& QVXmlAttributeList::At(size_t index) const
{
    // With no taken record after the first one left, the records left are
    // a plain range.
    if (left_ == records_.size() - first_)
        return records_[first_ + index].attribute;
    // Otherwise the walk skips taken records and counts down only untaken ones. For example, with
    // A(taken) B C(taken) D and first_ = 1, index 1 passes B and C and returns D.
    size_t at = first_;
    for (size_t skip = index;; ++at) {
        if (!records_[at].taken && skip-- == 0)
            return records_[at].attribute;
    }
}

void QVXmlAttributeList::BuildNameIndex()
{
    // Every entry starts as its own position, and every nextOfName_ slot starts at its own entry.
    // Taken records are indexed too and are skipped at lookup.
    std::vector<uint32_t> byName(records_.size());
    std::vector<uint32_t> nextOfName(records_.size());
    for (size_t i = 0; i < records_.size(); ++i)
        byName[i] = nextOfName[i] = uint32_t(i);
    // The stable sort keeps records of the same name in position order, which the forward-only
    // nextOfName_ cursor relies on.
    std::stable_sort(byName.begin(), byName.end(), [this](uint32_t a, uint32_t b) {
        return std::strcmp(records_[a].attribute.GetName().GetText(),
                           records_[b].attribute.GetName().GetText()) < 0;
    });
    byName_.swap(byName);
    nextOfName_.swap(nextOfName);
}

size_t QVXmlAttributeList::FindByName(const char* name)
{
    // The record count is the not-found value that TakeAttribute tests for.
    const size_t none = records_.size();
    auto named = [&](size_t at) {
        return records_[at].attribute.GetName().Compare(name, false, -1, 0) == 0;
    };
    // Names read in the tag's order meet their record first.
    if (first_ < none && named(first_))
        return first_;
    // Short lists scan forward from first_, skipping taken records.
    if (left_ < kNameIndexFrom) {
        for (size_t at = first_; at < none; ++at) {
            if (!records_[at].taken && named(at))
                return at;
        }
        return none;
    }
    // Exact comparison is equality of the bytes, so the index sorts by them.
    if (byName_.empty())
        BuildNameIndex();
    auto nameOf = [this](uint32_t position) {
        return records_[position].attribute.GetName().GetText();
    };
    // lower_bound lands on the first entry of the name, whose nextOfName_ slot is the cursor for
    // all of that name's records.
    const auto found = std::lower_bound(
        byName_.begin(), byName_.end(), name,
        [&](uint32_t position, const char* key) { return std::strcmp(nameOf(position), key) < 0; });
    if (found == byName_.end() || std::strcmp(nameOf(*found), name) != 0)
        return none;
    // next is a reference, so moving it past taken records is kept for later takes. Records of one
    // name are always taken in position order, so the taken ones form a prefix of the name's
    // entries.
    uint32_t& next = nextOfName_[size_t(found - byName_.begin())];
    while (next < byName_.size() && std::strcmp(nameOf(byName_[next]), name) == 0) {
        if (!records_[byName_[next]].taken)
            return byName_[next];
        ++next;
    }
    return none;
}

void QVXmlAttributeList::TakeAttribute(const String& name, XmlAttribute& out)
{
    const size_t at = FindByName(name.GetText());
    if (at == records_.size())
        ThrowFileFormatErrorWithLocationInfo("FILE_FORMAT_ERROR_MISSING_XML_ATTRIBUTE",
                                             name.GetText(), line_, buffer_, offset_,
                                             lineStartOffset_);
    // The record is copied before it is marked, so a copy that throws leaves it in the list.
    out = records_[at].attribute;
    records_[at].taken = true;
    --left_;
    // first_ moves past taken records so the fast paths in At, FindByName and ThrowIfNotEmpty see
    // the first record left.
    while (first_ < records_.size() && records_[first_].taken)
        ++first_;
}

void QVXmlAttributeList::ThrowIfNotEmpty() const
{
    // While left_ is above zero, first_ is an untaken record, because TakeAttribute moves it past
    // every taken one.
    if (left_ > 0)
        records_[first_].attribute.ThrowUnexpected();
}

void QVXmlAttributeList::SetLocation(int32_t line, int32_t offset, int32_t lineStartOffset,
                                     const char* buffer)
{
    // Used only for missing-attribute errors. The buffer is not owned.
    line_ = line;
    offset_ = offset;
    lineStartOffset_ = lineStartOffset;
    buffer_ = buffer;
}
