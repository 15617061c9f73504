/*
 * Writes values to a memory buffer as XML text and reads them back. Each writer formats its value
 * as text and passes it through WriteElement to WriteTagged, which writes one of three forms: a
 * name='value' attribute in attribute mode, the bare text for an empty name, or an indented
 * element ending in CRLF. Readers walk data_ with offset_ and keep lineNumber_ and
 * lineStartOffset_ in step so that errors report a line and character. One element is read by
 * ReadElementStart, then its value, then ReadElementEnd, and emptyElementPending_ carries a "/>"
 * from the start to the end. Peeks save a Location and restore it with GoBack.
 */
#include "QVXmlMemoryStream.h"

#include "FormatString.h"
#include "QVtoolbox.h"

#include <cctype>
#include <cstring>

namespace {

const char kMissingString[] = "FILE_FORMAT_ERROR_MISSING_EXPECTED_STRING";

bool IsSpaceByte(char c)
{
    // isspace needs a value that fits in unsigned char, so bytes of 0x80 and above are cast first.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

QVXmlMemoryStream::~QVXmlMemoryStream() = default;

// --- Writing ---

void QVXmlMemoryStream::WriteIndentation()
{
    static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // The tab string holds 20 tabs, so level 45 writes 20, 20 and then 5. Level 0 or below writes
    // nothing.
    constexpr int32_t kChunk = sizeof kTabs - 1;
    for (int32_t left = indentationLevel_; left > 0; left -= kChunk)
        WriteBytes(kTabs, uint32_t(left < kChunk ? left : kChunk));
}

void QVXmlMemoryStream::WriteTagged(const char* name, const char* bytes)
{
    // A null name is treated as empty, which outside attribute mode selects the bare-text form.
    if (!name)
        name = "";
    if (attributeMode_) {
        // An attribute gets a leading space and no indentation. The value is placed between single
        // quotes.
        AppendText(" ");
        AppendText(name);
        AppendText("='");
        AppendText(bytes);
        AppendText("'");
        return;
    }
    if (!*name) {
        AppendText(bytes);
        return;
    }
    WriteIndentation();
    AppendText("<");
    AppendText(name);
    // An empty value becomes a self-closing <name/>.
    if (!*bytes) {
        AppendText("/>\r\n");
        return;
    }
    AppendText(">");
    AppendText(bytes);
    AppendText("</");
    AppendText(name);
    AppendText(">\r\n");
}

void QVXmlMemoryStream::WriteElement(const char* name, const String& value, bool escape,
                                     bool convertLineEnds)
{
    // Empty values and values written without escaping pass through as they are, with no UTF-8
    // conversion.
    if (value.IsEmpty() || !escape) {
        WriteTagged(name, value.GetText());
        return;
    }
    DynamicString copy(value);
    copy.EscapeXml(attributeMode_);
    if (convertLineEnds)
        copy.ToCrLfLineEnds();
    Utf8Text utf8(copy);
    // A null UTF-8 result is written as empty, which outside attribute mode gives <name/>.
    WriteTagged(name, utf8.Get() ? utf8.Get() : "");
}

void QVXmlMemoryStream::WriteString(const char* name, const String& value, bool escape,
                                    bool convertLineEnds)
{
    WriteElement(name, value, escape, convertLineEnds);
}

void QVXmlMemoryStream::WriteInt(const char* name, int32_t value)
{
    char text[256];
    FormatString(text, sizeof text, "%d", value);
    // Digits need no escaping, so the text goes through unchanged.
    WriteElement(name, BufferString(text), false, false);
}

void QVXmlMemoryStream::WriteUInt(const char* name, uint32_t value)
{
    char text[256];
    FormatString(text, sizeof text, "%u", value);
    WriteElement(name, BufferString(text), false, false);
}

void QVXmlMemoryStream::WriteDouble(const char* name, double value)
{
    StaticString<64> text;
    text.Append(value, 3, "%.16g");
    // Sixteen digits do not give every double back: those that need it are
    // written with seventeen, which always do.
    double back = 0.0;
    // Only finite values are checked, since NaN never equals itself and would always take the
    // 17-digit path. For example, 0.1 + 0.2 prints as 0.3 with 16 digits and reads back
    // differently, so it is written as 0.30000000000000004.
    if (ClassifyDouble(value) == kDoubleFinite && (!text.ToDouble(back) || back != value)) {
        text.Clear();
        text.Append(value, 3, "%.17g");
    }
    WriteElement(name, text, false, false);
}

void QVXmlMemoryStream::WriteBool(const char* name, bool value)
{
    // The lowercase words are among the forms XmlTextToBool accepts when the value is read back.
    WriteElement(name, BufferString(value ? "true" : "false"), false, false);
}

void QVXmlMemoryStream::WriteInt64(const char* name, int64_t value)
{
    StaticString<64> text;
    text.Append(value);
    WriteElement(name, text, false, false);
}

void QVXmlMemoryStream::WriteUInt64(const char* name, uint64_t value)
{
    StaticString<64> text;
    text.Append(value);
    WriteElement(name, text, false, false);
}

// --- Reading ---

bool QVXmlMemoryStream::BytesAtOffset(const char* text, uint32_t length) const
{
    // The length test comes first, so memcmp runs only when that many bytes remain.
    return Remaining() >= length && std::memcmp(data_ + offset_, text, length) == 0;
}

void QVXmlMemoryStream::GoBack(const Location& location)
{
    // All three fields are restored together, so the line count matches the offset again.
    lineNumber_ = location.line;
    offset_ = uint32_t(location.offset);
    lineStartOffset_ = location.lineStart;
}

void QVXmlMemoryStream::ThrowAt(const char* key, const char* text, const Location& location) const
{
    // An offset set past the end counts only the bytes the stream holds.
    const uint32_t offset = uint32_t(location.offset) < size_ ? uint32_t(location.offset) : size_;
    ThrowFileFormatErrorWithLocationInfo(key, text, location.line, data_, int32_t(offset),
                                         location.lineStart);
}

void QVXmlMemoryStream::SkipWhiteSpaceAndComments()
{
    bool inComment = false;
    while (offset_ < size_) {
        const char c = data_[offset_];
        // Line feeds are counted before the comment state is checked, so lines inside comments
        // still count. lineStartOffset_ is the LF's own offset.
        if (c == '\n') {
            ++lineNumber_;
            lineStartOffset_ = int32_t(offset_);
            ++offset_;
        } else if (inComment) {
            // An unterminated comment consumes the rest of the buffer.
            if (BytesAtOffset("-->", 3)) {
                offset_ += 3;
                inComment = false;
            } else {
                ++offset_;
            }
        } else if (IsSpaceByte(c)) {
            ++offset_;
        } else if (BytesAtOffset("<!--", 4)) {
            offset_ += 4;
            inComment = true;
        } else {
            break;
        }
    }
}

bool QVXmlMemoryStream::MatchString(const char* text, bool throwIfMissing)
{
    if (!text)
        text = "";
    // An empty literal always matches and consumes nothing.
    const uint32_t length = uint32_t(std::strlen(text));
    if (BytesAtOffset(text, length)) {
        offset_ += length;
        return true;
    }
    if (throwIfMissing)
        ThrowAt(kMissingString, text, Here());
    return false;
}

bool QVXmlMemoryStream::ReadUntil(DynamicString& out, char stop, bool throwIfMissing,
                                  bool stopAtWhiteSpace)
{
    // Lines are counted during a scan that leaves offset_ alone and are applied only on success,
    // so a failed read keeps the position and line.
    int32_t lines = 0;
    uint32_t lastLineFeed = 0;
    uint32_t at = offset_;
    for (; at < size_; ++at) {
        const char c = data_[at];
        // The stop byte is not consumed, so offset_ is left on it for the caller to match.
        if (c == stop || (stopAtWhiteSpace && IsSpaceByte(c)))
            break;
        if (c == '\n') {
            ++lines;
            lastLineFeed = at;
        }
    }
    if (at >= size_) {
        if (throwIfMissing) {
            // The error names the stop character, even when whitespace could also have ended the
            // read.
            const char text[2] = {stop, '\0'};
            ThrowAt(kMissingString, text, Here());
        }
        return false;
    }
    // The bytes between are decoded as UTF-8.
    out.AssignFromUtf8(data_ + offset_, int(at - offset_));
    lineNumber_ += lines;
    if (lines)
        lineStartOffset_ = int32_t(lastLineFeed);
    offset_ = at;
    return true;
}

bool QVXmlMemoryStream::PeekNextElementName(DynamicString& out)
{
    // The whole peek, including skipped whitespace, is undone by GoBack.
    const Location start = Here();
    SkipWhiteSpaceAndComments();
    bool read = false;
    if (MatchString("<", false)) {
        DynamicString name;
        // The name ends at '>' or whitespace. So "<Item Count='3'>" gives "Item", "<Item/>" gives
        // "Item" once the slash is dropped, and "</Item>" gives "/Item".
        if (ReadUntil(name, '>', false, true)) {
            if (name.GetCharCount() > 1 && name.GetLastChar() == '/')
                name.Remove(name.GetCharCount() - 1, 1);
            out = name;
            read = true;
        }
    }
    GoBack(start);
    return read;
}

bool QVXmlMemoryStream::IsNextElement(const char* name)
{
    DynamicString next;
    return PeekNextElementName(next) && next.Compare(name, false) == 0;
}

void QVXmlMemoryStream::ReadElementStart(const char* name, QVXmlAttributeList& attributes)
{
    attributes.Clear();
    SkipWhiteSpaceAndComments();
    // The location is the '<' itself, after whitespace and comments have been skipped.
    attributes.SetLocation(lineNumber_, int32_t(offset_), lineStartOffset_, data_);
    MatchString("<", true);
    MatchString(name, true);
    for (;;) {
        SkipWhiteSpaceAndComments();
        if (MatchString(">", false))
            return;
        // "/>" is left unread, and ReadElementEnd consumes it because of the pending flag.
        if (BytesAtOffset("/>", 2)) {
            emptyElementPending_ = true;
            return;
        }
        // An attribute's location is where its name starts.
        const Location at = Here();
        DynamicString attributeName;
        // The name stops at '=' or whitespace, so "a = 'x'" also reads.
        ReadUntil(attributeName, '=', true, true);
        SkipWhiteSpaceAndComments();
        MatchString("=", true);
        SkipWhiteSpaceAndComments();
        const char* quote = "'";
        // A single quote is tried first, then a double quote is required. The value ends at the
        // same quote, so the other kind may appear inside it.
        if (!MatchString(quote, false)) {
            quote = "\"";
            MatchString(quote, true);
        }
        DynamicString value;
        // The value is kept as read, with entities encoded, and may span lines.
        ReadUntil(value, *quote, true, false);
        MatchString(quote, true);
        attributes.Append(
            XmlAttribute(attributeName, value, at.line, at.offset, at.lineStart, data_));
    }
}

void QVXmlMemoryStream::ExpectNoAttributes(const char* name)
{
    QVXmlAttributeList attributes;
    ReadElementStart(name, attributes);
    // Any attribute on the element raises the unexpected-attribute error.
    attributes.ThrowIfNotEmpty();
}

void QVXmlMemoryStream::ReadElementEnd(const char* name)
{
    // After a self-closing start tag, the end is the "/>" still waiting at the offset.
    if (emptyElementPending_) {
        MatchString("/>", true);
        emptyElementPending_ = false;
        return;
    }
    SkipWhiteSpaceAndComments();
    const Location start = Here();
    // Whitespace is allowed between the name and '>'. A failure is reported where the end tag
    // should begin.
    bool found = MatchString("</", false) && MatchString(name, false);
    if (found) {
        SkipWhiteSpaceAndComments();
        found = MatchString(">", false);
    }
    if (!found) {
        DynamicString end("</");
        end.Append(name);
        end.Append(">");
        ThrowAt("FILE_FORMAT_ERROR_MISSING_XML_ELEMENT_END", end.GetText(), start);
    }
}

bool QVXmlMemoryStream::ReadElementValue(const char* name, DynamicString& out, bool decode)
{
    const Location start = Here();
    const bool named = name && *name;
    if (named) {
        // The peek checks the name before anything is consumed.
        if (!IsNextElement(name)) {
            GoBack(start);
            ThrowAt("FILE_FORMAT_ERROR_MISSING_XML_ELEMENT", name, start);
        }
        ExpectNoAttributes(name);
    }
    // A self-closing element reads as empty text.
    if (emptyElementPending_)
        out.Clear();
    else
        ReadUntil(out, '<', true, false);
    if (named)
        ReadElementEnd(name);
    // Only strings are decoded. Typed reads convert the raw text.
    if (decode) {
        out.UnescapeXml();
        out.ToLfLineEnds();
    }
    // Failures raise, so the result is always true.
    return true;
}

void QVXmlMemoryStream::ReadString(const char* name, DynamicString& value)
{
    ReadElementValue(name, value, true);
}

template <typename T, typename Convert>
T QVXmlMemoryStream::ReadTyped(const char* name, const char* wrongTypeKey, Convert convert)
{
    // Whitespace is skipped before the start is saved, so a wrong-type error points at the element
    // itself.
    SkipWhiteSpaceAndComments();
    const Location start = Here();
    DynamicString text;
    ReadElementValue(name, text, false);
    T value{};
    if (!convert(text, value))
        ThrowAt(wrongTypeKey, nullptr, start);
    return value;
}

int32_t QVXmlMemoryStream::ReadInt(const char* name)
{
    return ReadTyped<int>(name, "FILE_FORMAT_ERROR_WRONG_TYPE_INT",
                          [](const String& text, int& value) { return text.ToInt(value); });
}

uint32_t QVXmlMemoryStream::ReadUInt(const char* name)
{
    return ReadTyped<unsigned>(name, "FILE_FORMAT_ERROR_WRONG_TYPE_UINT",
                               [](const String& text, unsigned& value) { return text.ToUInt(value); });
}

double QVXmlMemoryStream::ReadDouble(const char* name)
{
    return ReadTyped<double>(name, "FILE_FORMAT_ERROR_WRONG_TYPE_DOUBLE",
                             [](const String& text, double& value) { return text.ToDouble(value); });
}

bool QVXmlMemoryStream::ReadBool(const char* name)
{
    return ReadTyped<bool>(name, "FILE_FORMAT_ERROR_WRONG_TYPE_BOOL", XmlTextToBool);
}

// The 64-bit forms need the whole text to be the number.
int64_t QVXmlMemoryStream::ReadInt64(const char* name)
{
    return ReadTyped<int64_t>(name, "FILE_FORMAT_ERROR_WRONG_TYPE_INT64",
                              [](const String& text, int64_t& value) {
                                  int used = 0;
                                  // used counts the characters consumed. "12abc" stops at 2 of 5
                                  // and fails.
                                  return text.ToInt64(value, used) && used >= text.GetCharCount();
                              });
}

uint64_t QVXmlMemoryStream::ReadUInt64(const char* name)
{
    return ReadTyped<uint64_t>(name, "FILE_FORMAT_ERROR_WRONG_TYPE_UINT64",
                               [](const String& text, uint64_t& value) {
                                   int used = 0;
                                   return text.ToUInt64(value, used) &&
                                          used >= text.GetCharCount();
                               });
}
