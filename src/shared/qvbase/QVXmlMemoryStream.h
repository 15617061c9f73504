// QVXmlMemoryStream: the XML form of the memory stream. Its buffer, offset
// and byte operations are QVMemoryStream's; named, typed values are written
// as UTF-8 XML text and read back from it. In element mode each value is one
// line, indented by TABs; in attribute mode it is an attribute of the start
// tag the owner is writing. No declaration and no root element are written
// or expected: enclosing elements are the owner's.
//
// Element mode, indentation 1:
//   WriteInt("Count", 3)                          "\t<Count>3</Count>\r\n"
//   WriteString("Title", "a<b & 'c'", true, true) "\t<Title>a&lt;b &amp; 'c'</Title>\r\n"
//   WriteDouble("Ratio", 0.5)                     "\t<Ratio>0.5</Ratio>\r\n"
//   WriteString("Note", "", true, true)           "\t<Note/>\r\n"
//   WriteString("", "text", false, false)         "text"
// Attribute mode: " Count='3'", " Title='a&lt;b &amp; &apos;c&apos;'". The
// double quote is never encoded.
//
// Doubles are written with "%.16g" when that text reads back equal, else with
// "%.17g"; special doubles as "NAN", "IND", "INF", "-INF"; booleans as
// "true"/"false" (read also as any case of those, or "1"/"0").
//
// Reading skips white space and comments ("<!--" to "-->") before elements
// and inside start tags, counts LF bytes for error positions and never reads
// past the stream's size. 32-bit reads take the number at the start of the
// text; 64-bit reads need the whole text to be the number.
//
// Failure contract: format errors raise -17100 through
// ThrowFileFormatErrorWithLocationInfo (QVXmlAttributeList.h) with the line
// and character where they were found. A failed read leaves the offset where
// the failing step stopped; only a missing element puts it back first.
// Growth that cannot be allocated raises -17000.
#pragma once

#include "QVMemoryStream.h"
#include "QVXmlAttributeList.h"

#include <cstdint>
#include <vector>

class QVXmlMemoryStream : public QVMemoryStream {
public:
    QVXmlMemoryStream() = default;
    ~QVXmlMemoryStream() override;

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

    // One value in the current mode. With escape (and a value) '<', '>', '&'
    // (and "'" in attribute mode) are encoded, LF becomes CR LF with
    // convertLineEnds, and the text is written in UTF-8; without, the bytes
    // are written as they are. The caller's string is not changed.
    void WriteElement(const char* name, const String& value, bool escape, bool convertLineEnds);
    void WriteIndentation();

    // The text of element name (with an empty name: the text up to the next
    // '<', no tags read), its entities and CR LF decoded when decode. Always
    // true.
    bool ReadElementValue(const char* name, DynamicString& out, bool decode);
    // A start tag and its attributes, as read (entities not decoded); "/>"
    // leaves the element pending for ReadElementEnd.
    void ReadElementStart(const char* name, QVXmlAttributeList& attributes);
    // A start tag with no attribute.
    void ExpectNoAttributes(const char* name);
    void ReadElementEnd(const char* name);
    // The name of the next element ("/name" for an end tag), a final '/'
    // dropped; the position does not move.
    bool PeekNextElementName(DynamicString& out);
    bool IsNextElement(const char* name);
    void SkipWhiteSpaceAndComments();
    // Consumes text when the bytes at the offset are it; else raises
    // "FILE_FORMAT_ERROR_MISSING_EXPECTED_STRING" or returns false.
    bool MatchString(const char* text, bool throwIfMissing);
    // out := the text from the offset up to stop (or white space), which is
    // not consumed; false (or the error) when none follows, nothing changed.
    bool ReadUntil(DynamicString& out, char stop, bool throwIfMissing, bool stopAtWhiteSpace);

    int32_t GetIndentationLevel() const { return indentationLevel_; }
    void SetIndentationLevel(int32_t level) { indentationLevel_ = level < 0 ? 0 : level; }
    bool IsAttributeMode() const { return attributeMode_; }
    void SetAttributeMode(bool on) { attributeMode_ = on; }
    // The reader's line (1 for a new stream) and the offset of the last LF
    // it consumed.
    int32_t GetLineNumber() const { return lineNumber_; }
    int32_t GetLineStartOffset() const { return lineStartOffset_; }
    void SetLineNumber(int32_t line) { lineNumber_ = line; }

private:
    // Where the reader stood: line, offset and line-start offset.
    struct Location {
        int32_t line;
        int32_t offset;
        int32_t lineStart;
    };
    Location Here() const { return {lineNumber_, int32_t(offset_), lineStartOffset_}; }
    void GoBack(const Location& location);

    // Bytes left from the offset to the size (0 past the end).
    uint32_t Remaining() const { return offset_ < size_ ? size_ - offset_ : 0; }
    bool BytesAtOffset(const char* text, uint32_t length) const;
    void WriteTagged(const char* name, const char* bytes);
    // The element's text converted; wrongTypeKey at the element's start
    // when convert(text, value) fails.
    template <typename T, typename Convert>
    T ReadTyped(const char* name, const char* wrongTypeKey, Convert convert);
    // key (%1 := text when not null) at location, never past the size.
    [[noreturn]] void ThrowAt(const char* key, const char* text, const Location& location) const;

    int32_t indentationLevel_ = 0;
    bool attributeMode_ = false;
    int32_t lineNumber_ = 1;
    int32_t lineStartOffset_ = 0;
    bool emptyElementPending_ = false;
    std::vector<uint32_t> entries_;
};
