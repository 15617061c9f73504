#include "QVXmlAttributeList.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "RSTRING.h"

namespace {

const char kSource[] = "QVStreams";

[[noreturn]] void ThrowUnsupported(const char* function, int line)
{
    ThrowError(nullptr, function, QE_OPERATION_FAILED, 0, kSource, line, __TIME__);
}

XmlAttribute Taken(QVXmlAttributeList& list, const char* name)
{
    XmlAttribute attribute;
    list.TakeAttribute(BufferString(name ? name : ""), attribute);
    return attribute;
}

}  // namespace

void ThrowFileFormatErrorWithLocationInfo(const char* key, const char* text, int32_t line,
                                          const char* buffer, int32_t offset,
                                          int32_t lineStartOffset)
{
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
    description.ReplaceArgument(line, 2);
    description.ReplaceArgument(position, 3);
    ThrowErrorWithText(description, "ThrowFileFormatErrorWithLocationInfo", QE_BAD_FILE_FORMAT, 0,
                       kSource, __LINE__, __TIME__);
}

bool XmlTextToBool(const String& text, bool& value)
{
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
    out = value_;
    out.UnescapeXml();
}

int32_t XmlAttribute::GetIntValue() const
{
    int value = 0;
    if (!value_.ToInt(value))
        ThrowWrongType("FILE_FORMAT_ERROR_WRONG_TYPE_INT");
    return value;
}

uint32_t XmlAttribute::GetUIntValue() const
{
    unsigned value = 0;
    if (!value_.ToUInt(value))
        ThrowWrongType("FILE_FORMAT_ERROR_WRONG_TYPE_UINT");
    return value;
}

double XmlAttribute::GetDoubleValue() const
{
    double value = 0.0;
    if (!value_.ToDouble(value))
        ThrowWrongType("FILE_FORMAT_ERROR_WRONG_TYPE_DOUBLE");
    return value;
}

bool XmlAttribute::GetBoolValue() const
{
    bool value = false;
    if (!XmlTextToBool(value_, value))
        ThrowWrongType("FILE_FORMAT_ERROR_WRONG_TYPE_BOOL");
    return value;
}

int64_t XmlAttribute::GetInt64Value() const
{
    int64_t value = 0;
    if (!value_.ToInt64(value))
        ThrowWrongType("FILE_FORMAT_ERROR_WRONG_TYPE_INT64");
    return value;
}

uint64_t XmlAttribute::GetUInt64Value() const
{
    uint64_t value = 0;
    if (!value_.ToUInt64(value))
        ThrowWrongType("FILE_FORMAT_ERROR_WRONG_TYPE_UINT64");
    return value;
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

void QVXmlAttributeList::TakeAttribute(const String& name, XmlAttribute& out)
{
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (it->GetName().Compare(name, false) == 0) {
            out = *it;
            attributes_.erase(it);
            return;
        }
    }
    ThrowFileFormatErrorWithLocationInfo("FILE_FORMAT_ERROR_MISSING_XML_ATTRIBUTE", name.GetText(),
                                         line_, buffer_, offset_, lineStartOffset_);
}

void QVXmlAttributeList::ThrowIfNotEmpty() const
{
    if (!attributes_.empty())
        attributes_.front().ThrowUnexpected();
}

void QVXmlAttributeList::SetLocation(int32_t line, int32_t offset, int32_t lineStartOffset,
                                     const char* buffer)
{
    line_ = line;
    offset_ = offset;
    lineStartOffset_ = lineStartOffset;
    buffer_ = buffer;
}
