// The attributes of one XML start tag, read by QVXmlMemoryStream:
//   XmlAttribute        one attribute as read (name, value with its entities
//                       not decoded) and where it stood;
//   QVXmlAttributeList  the attributes of a start tag as a read-only QVStream:
//                       a typed read takes the first attribute of its name
//                       and converts it; every positional, size and write
//                       operation raises -17500 "Operation Failed." with the
//                       operation's "QVXmlAttributeList::..." name;
//   ThrowFileFormatErrorWithLocationInfo  the one raise of XML format errors.
//
//   <Item Count='3' Name='a&amp;b' Count='4'>
//   list.ReadInt("Count")      3 (the first record; it leaves the list)
//   list.ReadInt("Count")      4
//   list.ReadString("Name", s) "a&b"
//   list.ReadInt("Count")      raises "Missing XML attribute 'Count' on line 1 character 0"
//   list.ThrowIfNotEmpty()     nothing: every attribute was read
//
// Failure contract: format errors raise -17100 from
// "ThrowFileFormatErrorWithLocationInfo" with the "ERR_DESCR" text of their key:
// a missing attribute at the list's location (the start tag); a value of the
// wrong form at the attribute's own. A failed TakeAttribute leaves the list
// as it was; a record taken before its conversion fails stays removed.
#pragma once

#include "QVStreams.h"
#include "qestring.h"

#include <cstdint>
#include <vector>

// Raises -17100 with the text of key in section "ERR_DESCR": "%1" := text
// (when not null), "%2" := line, "%3" := the characters, in the process's code
// page, of the UTF-8 bytes of buffer from lineStartOffset up to offset (0
// without a buffer). The line start is the offset of the line's LF, so the
// first character of a later line is character 1. Never returns.
[[noreturn]] void ThrowFileFormatErrorWithLocationInfo(const char* key, const char* text,
                                                       int32_t line, const char* buffer,
                                                       int32_t offset, int32_t lineStartOffset);

// The typed forms of XML texts: the number at the start of the text (what
// follows it is ignored) or, for booleans, "True"/"False" in any case or
// exactly "1"/"0". False when the text has no such value.
bool XmlTextToBool(const String& text, bool& value);

class XmlAttribute {
public:
    // Empty texts, line 1, offsets 0, no buffer.
    XmlAttribute() = default;
    XmlAttribute(const String& name, const String& value, int32_t line, int32_t offset,
                 int32_t lineStartOffset, const char* buffer);

    const DynamicString& GetName() const { return name_; }
    const DynamicString& GetValue() const { return value_; }
    int32_t GetLine() const { return line_; }
    int32_t GetOffset() const { return offset_; }
    int32_t GetLineStartOffset() const { return lineStartOffset_; }
    const char* GetBuffer() const { return buffer_; }

    // The value with its five entities decoded.
    void GetStringValue(DynamicString& out) const;
    // Each raises its "FILE_FORMAT_ERROR_WRONG_TYPE_..." at the attribute's
    // location when the value has no number (or boolean) of its type.
    int32_t GetIntValue() const;
    uint32_t GetUIntValue() const;
    double GetDoubleValue() const;  // a value outside a double's range too
    bool GetBoolValue() const;
    int64_t GetInt64Value() const;
    uint64_t GetUInt64Value() const;

    // "FILE_FORMAT_ERROR_UNEXPECTED_ATTRIBUTE" naming it, at its location.
    [[noreturn]] void ThrowUnexpected() const;
    // key at its location, with no %1.
    [[noreturn]] void ThrowWrongType(const char* key) const;

private:
    DynamicString name_;
    DynamicString value_;
    int32_t line_ = 1;
    int32_t offset_ = 0;
    int32_t lineStartOffset_ = 0;
    const char* buffer_ = nullptr;  // the stream's, not owned
};

class QVXmlAttributeList : public QVStream {
public:
    QVXmlAttributeList() = default;
    ~QVXmlAttributeList() override;

    uint32_t GetOffset() const override;
    uint64_t GetLargeOffset() const override;
    void SetOffset(uint32_t offset) override;
    void TruncateAtCurrentOffset() override;
    void WriteBytes(const void* data, uint32_t count) override;
    uint32_t ReadBytes(void* buffer, uint32_t count, int32_t errorCodeIfShort) override;
    void WriteString(const char* name, const String& value, bool escape,
                     bool convertLineEnds) override;
    // The value with its entities decoded; line ends as read.
    void ReadString(const char* name, DynamicString& value) override;
    int32_t ReadInt(const char* name) override;
    uint32_t ReadUInt(const char* name) override;
    double ReadDouble(const char* name) override;
    bool ReadBool(const char* name) override;
    int64_t ReadInt64(const char* name) override;
    uint64_t ReadUInt64(const char* name) override;
    void WriteStream(QVStream& source, uint32_t startOffset, uint32_t count) override;
    uint32_t GetSize() const override;
    uint64_t GetLargeSize() const override;

    // out := the first attribute named exactly name, which leaves the list;
    // "FILE_FORMAT_ERROR_MISSING_XML_ATTRIBUTE" at the list's location when
    // there is none.
    void TakeAttribute(const String& name, XmlAttribute& out);
    // "FILE_FORMAT_ERROR_UNEXPECTED_ATTRIBUTE" for the first attribute left.
    void ThrowIfNotEmpty() const;
    // Where the start tag stood (line 1, offsets 0 and no buffer until set).
    void SetLocation(int32_t line, int32_t offset, int32_t lineStartOffset, const char* buffer);

    // Empties the list; the location stays.
    void Clear();
    void Append(const XmlAttribute& attribute);
    // The attributes left, and the one at index among them (tag order).
    size_t GetCount() const { return left_; }
    const XmlAttribute& At(size_t index) const;

private:
    // A taken record stays in its place, marked, so that taking one moves
    // none of the records after it.
    struct Record {
        XmlAttribute attribute;
        bool taken;
    };
    // The first record left named name (exactly), or the record count.
    size_t FindByName(const char* name);
    void BuildNameIndex();

    std::vector<Record> records_;
    size_t first_ = 0;  // no record before it is left
    size_t left_ = 0;
    // Built for the first take of a long list that the first record left
    // does not answer, dropped by Clear and Append: every record's position,
    // sorted by name and then position; and, for the first entry of each
    // name, the entry from which its records may be left (the records of a
    // name are taken in their order).
    std::vector<uint32_t> byName_;
    std::vector<uint32_t> nextOfName_;
    int32_t line_ = 1;
    int32_t offset_ = 0;
    int32_t lineStartOffset_ = 0;
    const char* buffer_ = nullptr;
};
