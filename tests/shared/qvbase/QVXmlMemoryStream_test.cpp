/*
 * Tests the XML memory stream's writer and reader. The writer side covers element and attribute
 * forms of typed values, escaping, indentation and bare text. The reader side covers comments,
 * positions in error texts, and reads bounded by the stream's size, also under code page 932.
 * Contents copies the written bytes, Load writes a text and rewinds, and RaisedDescription turns a
 * read into the text of what it raised, or an empty string, after checking the error code and the
 * raising function. Values are read in the order they were written, since each read consumes an
 * element at the current offset; a missing element leaves the offset on the next tag.
 */
#include "ErrorCodes.h"
#include "NumberParsing.h"
#include "PathScratch.h"
#include "QVXmlMemoryStream.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

std::string Contents(const QVMemoryStream& stream)
{
    // GetData is not touched when the size is 0, so an empty stream gives an empty string.
    return stream.GetSize() ? std::string(stream.GetData(), stream.GetSize()) : std::string();
}

// A stream holding text, positioned at its start.
void Load(QVXmlMemoryStream& stream, const std::string& text)
{
    stream.WriteBytes(text.data(), uint32_t(text.size()));
    stream.SetOffset(0);
}

uint64_t Bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same five writes serve the element and attribute tests, so the two expected texts describe
// the same values.
void WriteExample(QVXmlMemoryStream& stream)
{
    stream.WriteInt("Count", 3);
    stream.WriteString("Title", BufferString("a<b & 'c'"), true, true);
    stream.WriteBool("Enabled", true);
    stream.WriteDouble("Ratio", 0.5);
    stream.WriteString("Note", BufferString(""), true, true);
}

}  // namespace

TEST(XmlMemoryStream, WritesTheExampleByteForByteAndReadsItBack)
{
    QVXmlMemoryStream elements;
    elements.SetIndentationLevel(1);
    WriteExample(elements);
    EXPECT_EQ(Contents(elements),
              "\t<Count>3</Count>\r\n"
              "\t<Title>a&lt;b &amp; 'c'</Title>\r\n"
              "\t<Enabled>true</Enabled>\r\n"
              "\t<Ratio>0.5</Ratio>\r\n"
              "\t<Note/>\r\n");

    QVXmlMemoryStream attributes;
    attributes.SetIndentationLevel(1);
    attributes.SetAttributeMode(true);
    WriteExample(attributes);
    // In attribute mode the indentation adds nothing, attributes are separated by single spaces,
    // and apostrophes become &apos; because values are quoted with '. The element form leaves
    // apostrophes as they are.
    EXPECT_EQ(Contents(attributes),
              " Count='3' Title='a&lt;b &amp; &apos;c&apos;' Enabled='true' Ratio='0.5' Note=''");

    elements.SetOffset(0);
    EXPECT_EQ(elements.ReadInt("Count"), 3);
    DynamicString title;
    elements.ReadString("Title", title);
    EXPECT_STREQ(title.GetText(), "a<b & 'c'");
    EXPECT_TRUE(elements.ReadBool("Enabled"));
    EXPECT_EQ(elements.ReadDouble("Ratio"), 0.5);
    DynamicString note("x");
    elements.ReadString("Note", note);
    EXPECT_STREQ(note.GetText(), "");
    EXPECT_EQ(elements.GetOffset(), elements.GetSize() - 2);  // the last CR LF is not read
    EXPECT_EQ(elements.GetLineNumber(), 5);  // four LFs consumed after the first line
}

TEST(XmlMemoryStream, WritingFormsOfTextsNamesAndIndentation)
{
    QVXmlMemoryStream stream;
    // In element form a lone LF is written as CR LF, while the existing CR LF and the lone CR are
    // kept.
    stream.WriteString("t", BufferString("it's \"q\"\n\r\n\r"), true, true);
    stream.WriteString("raw", BufferString("<&>\n"), false, true);  // written as it is
    // An empty name writes the text bare, with no tags and no line end after it.
    stream.WriteString("", BufferString("bare"), true, false);
    stream.WriteString("e", BufferString("\xE9"), true, false);  // UTF-8 in the buffer
    // Each level is one tab, so level 25 puts 25 tabs before the element.
    stream.SetIndentationLevel(25);
    stream.WriteInt("deep", -1);
    EXPECT_EQ(Contents(stream), "<t>it's \"q\"\r\n\r\n\r</t>\r\n<raw><&>\n</raw>\r\nbare"
                                "<e>\xC3\xA9</e>\r\n" +
                                    std::string(25, '\t') + "<deep>-1</deep>\r\n");
    QVXmlMemoryStream attribute;
    attribute.SetAttributeMode(true);
    attribute.WriteString("t", BufferString("it's \"q\" <&>"), true, false);
    EXPECT_EQ(Contents(attribute), " t='it&apos;s \"q\" &lt;&amp;&gt;'");
}

TEST(XmlMemoryStream, TypedValuesComeBackAsWritten)
{
    const double needs17 = 0.1 + 0.2;  // "%.16g" reads back as 0.3
    const double doubles[] = {0.1,     1.0 / 3,  needs17, -1e-300, DBL_MAX, -DBL_MAX, DBL_MIN,
                              1e22,    123456.0, 2.5e-308, 0.0,
                              SpecialDoubleNaN,  SpecialDoubleIndeterminate,
                              SpecialDoubleInfinity, SpecialDoubleNegativeInfinity};
    QVXmlMemoryStream stream;
    stream.WriteInt("i", INT_MIN);
    stream.WriteInt("i", INT_MAX);
    stream.WriteUInt("u", UINT_MAX);
    stream.WriteBool("b", false);
    stream.WriteInt64("l", INT64_MIN);
    stream.WriteInt64("l", INT64_MAX);
    stream.WriteUInt64("ul", UINT64_MAX);
    for (double value : doubles)
        stream.WriteDouble("d", value);
    // -0.0 is written outside the loop because it reads back as +0, while the loop compares exact
    // bits.
    stream.WriteDouble("d", -0.0);
    stream.WriteString("s", BufferString("a\nb\r&amp;\xE9"), true, true);

    stream.SetOffset(0);
    EXPECT_EQ(stream.ReadInt("i"), INT_MIN);
    EXPECT_EQ(stream.ReadInt("i"), INT_MAX);
    EXPECT_EQ(stream.ReadUInt("u"), UINT_MAX);
    EXPECT_FALSE(stream.ReadBool("b"));
    EXPECT_EQ(stream.ReadInt64("l"), INT64_MIN);
    EXPECT_EQ(stream.ReadInt64("l"), INT64_MAX);
    EXPECT_EQ(stream.ReadUInt64("ul"), UINT64_MAX);
    for (double value : doubles) {
        SCOPED_TRACE(value);
        // Bits are compared so that the NaN values, which never compare equal, are checked as
        // well.
        EXPECT_EQ(Bits(stream.ReadDouble("d")), Bits(value));
    }
    EXPECT_EQ(Bits(stream.ReadDouble("d")), Bits(0.0)) << "-0 reads as +0";
    DynamicString text;
    stream.ReadString("s", text);
    // The LF was written as CR LF and reads back as LF, and the lone CR is kept. The '&amp;' text
    // is escaped once on writing and unescaped once on reading, so it comes back as it was given.
    EXPECT_STREQ(text.GetText(), "a\nb\r&amp;\xE9");

    // Sixteen digits where they suffice, seventeen where they do not.
    QVXmlMemoryStream texts;
    texts.WriteDouble("d", 0.1);
    texts.WriteDouble("d", needs17);
    EXPECT_EQ(Contents(texts), "<d>0.1</d>\r\n<d>0.30000000000000004</d>\r\n");
}

namespace {

struct ReadRow {
    const char* text;
    const char* description;  // "" when the read succeeds
};

// The description of what read raised, or "".
std::string RaisedDescription(const std::function<void()>& read)
{
    QEException failure = Raised(read);
    // An error code of 0 is taken to mean that the call returned without raising.
    if (failure.GetErrorCode() == 0)
        return "";
    EXPECT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
    EXPECT_STREQ(failure.GetFunction(), "ThrowFileFormatErrorWithLocationInfo");
    return failure.GetDescription();
}

}  // namespace

TEST(XmlMemoryStream, NumbersAndBooleansOfTheElementForm)
{
    const char intWrong[] = "XML value on line 1 character 0 is the wrong type. Integer expected.";
    const char int64Wrong[] =
        "XML value on line 1 character 0 is the wrong type. 64-bit Integer expected.";
    const char boolWrong[] =
        "XML value on line 1 character 0 is the wrong type. Boolean value expected.";
    const char doubleWrong[] =
        "XML value on line 1 character 0 is the wrong type. Floating point number expected.";
    struct Row {
        const char* text;
        char type;  // i int, l int64, b bool, d double
        const char* description;
        int64_t value;
    };
    // ReadInt accepts a numeric prefix such as '12xyz', while ReadInt64 needs the whole text but
    // accepts a leading space and a 0x prefix. Boolean text matches true or false in any case, or
    // 1 and 0, and nothing else.
    const Row rows[] = {
        {"<a>12xyz</a>", 'i', "", 12},
        {"<a>12xyz</a>", 'l', int64Wrong, 0},  // the whole text must be the number
        {"<a> 12</a>", 'l', "", 12},
        {"<a>0x1f</a>", 'l', "", 31},
        {"<a>x</a>", 'i', intWrong, 0},
        {"<a/>", 'i', intWrong, 0},
        {"<a>TRUE</a>", 'b', "", 1},
        {"<a>true</a>", 'b', "", 1},
        {"<a>False</a>", 'b', "", 0},
        {"<a>1</a>", 'b', "", 1},
        {"<a>0</a>", 'b', "", 0},
        {"<a>yes</a>", 'b', boolWrong, 0},
        {"<a> 1</a>", 'b', boolWrong, 0},
        {"<a>1e400</a>", 'd', doubleWrong, 0},
        {"<a>2,5</a>", 'd', "", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " as " << row.type);
        QVXmlMemoryStream stream;
        Load(stream, row.text);
        // -1 marks a value that was never set. It is compared only when the read succeeded.
        int64_t value = -1;
        std::string description = RaisedDescription([&] {
            switch (row.type) {
            case 'i':
                value = stream.ReadInt("a");
                break;
            case 'l':
                value = stream.ReadInt64("a");
                break;
            case 'b':
                value = stream.ReadBool("a");
                break;
            default:
                // The double is truncated by the cast, so '2,5', read as 2.5, gives 2.
                value = int64_t(stream.ReadDouble("a"));
            }
        });
        EXPECT_EQ(description, row.description);
        if (!*row.description) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(XmlMemoryStream, TextsCommentsAndLocatedErrors)
{
    // The first eight rows succeed and line up with values. The rest must raise with the given
    // text.
    const ReadRow rows[] = {
        {"<a> x </a>", ""},
        {"<a></a>", ""},
        {"<!-- one --> <a>y<!--x--></a>", ""},  // the text ends at the comment
        {"<a>&amp;lt;&#60;&quot;&apos;&gt;</a>", ""},
        {"<a>x\r\ny\rz</a>", ""},
        {"<a >v</a >", ""},
        {"<a/>", ""},
        {"<a />", ""},
        {"<!-- open <a>1</a>", "Missing XML element 'a' on line 1 character 0"},
        {"\r\n<ab>1</ab>", "Missing XML element 'a' on line 1 character 0"},
        {"<a k='1'>2</a>", "Unexpected XML attribute 'k' on line 1 character 3"},
        {"<a>1</b>", "Missing XML element end '</a>' on line 1 character 4"},
        {"<a>1", "Missing expected string '<' on line 1 character 3"},
        {"\r\n\t<a k=>1</a>", "Missing expected string '\"' on line 2 character 7"},
        {"<a k='1>1</a>", "Missing expected string ''' on line 1 character 6"},
    };
    // '&amp;lt;' becomes '&lt;' while '&#60;' is kept, so only the named entities are unescaped.
    // CR LF inside a value reads as LF, and a lone CR is kept.
    const char* const values[] = {" x ", "", "y", "&lt;&#60;\"'>", "x\ny\rz", "v", "", ""};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].text);
        QVXmlMemoryStream stream;
        Load(stream, rows[i].text);
        DynamicString value("old");
        EXPECT_EQ(RaisedDescription([&] { stream.ReadString("a", value); }), rows[i].description);
        if (!*rows[i].description) {
            EXPECT_STREQ(value.GetText(), values[i]);
        }
    }
}

TEST(XmlMemoryStream, PositionsCountCharactersFromTheLineStart)
{
    // The LF counts: the first character of a later line is character 1.
    QVXmlMemoryStream stream;
    Load(stream, "<a>\xC3\xA9</a><b>x</b>\r\n\t<c>y</c>");
    DynamicString text;
    stream.ReadString("a", text);
    EXPECT_STREQ(text.GetText(), "\xE9");
    // '<a>' takes characters 0 to 2, the two-byte character is 3, and '</a>' takes 4 to 7, so
    // '<b>' begins at character 8, where the error for its value is reported.
    EXPECT_EQ(RaisedDescription([&] { stream.ReadInt("b"); }),
              "XML value on line 1 character 8 is the wrong type. Integer expected.");
    // The LF is character 0 and the tab 1, so '<c>' stands at 2.
    EXPECT_EQ(RaisedDescription([&] { stream.ReadUInt("c"); }),
              "XML value on line 2 character 2 is the wrong type. Unsigned Integer expected.");

    // A missing element puts the position back.
    QVXmlMemoryStream counter;
    Load(counter, "\r\n  <Counter>1</Counter>");
    EXPECT_EQ(RaisedDescription([&] { counter.ReadInt("Count"); }),
              "Missing XML element 'Count' on line 2 character 3");
    // Offset 4 is the '<' after CR LF and two spaces, so the skipped white space stays skipped and
    // only the failed name match is undone.
    EXPECT_EQ(counter.GetOffset(), 4u);
    EXPECT_EQ(counter.GetLineNumber(), 2);
    EXPECT_EQ(counter.ReadInt("Counter"), 1);

    // An empty name reads the text up to the next '<'.
    QVXmlMemoryStream bare;
    Load(bare, "text<next/>");
    DynamicString value;
    // The read stops before '<', leaving the stream on the next element.
    EXPECT_TRUE(bare.ReadElementValue("", value, false));
    EXPECT_STREQ(value.GetText(), "text");
    EXPECT_TRUE(bare.IsNextElement("next"));
    EXPECT_TRUE(bare.PeekNextElementName(value));
    EXPECT_STREQ(value.GetText(), "next");
}

TEST(XmlMemoryStream, StartTagsCarryAttributesInAnyQuotingAndComments)
{
    QVXmlMemoryStream stream;
    Load(stream, "<item x=\"1\" y = '2'<!-- c -->x='3'\r\n z='&quot;'/>\r\n<next>");
    QVXmlAttributeList attributes;
    stream.ReadElementStart("item", attributes);
    ASSERT_EQ(attributes.GetCount(), 4u);
    // A read takes the first record of the name still left, so x gives 1 here and 3 next.
    EXPECT_EQ(attributes.ReadInt("x"), 1);
    EXPECT_EQ(attributes.ReadInt("x"), 3);  // the second record of the name
    EXPECT_EQ(attributes.ReadInt("y"), 2);
    // After two reads of x and one of y, z is the only record left, at index 0.
    const XmlAttribute& z = attributes.At(0);
    EXPECT_STREQ(z.GetValue().GetText(), "&quot;");  // as read
    EXPECT_EQ(z.GetLine(), 2);
    EXPECT_EQ(z.GetOffset(), 37);
    EXPECT_EQ(z.GetLineStartOffset(), 35);
    stream.ReadElementEnd("item");  // the pending "/>"
    EXPECT_TRUE(stream.IsNextElement("next"));
    EXPECT_EQ(RaisedDescription([&] { attributes.ThrowIfNotEmpty(); }),
              "Unexpected XML attribute 'z' on line 2 character 2");
}

TEST(XmlMemoryStream, ReadingNeverPassesTheStreamsSize)
{
    // Bytes left in the block beyond the end must not be read.
    QVXmlMemoryStream stream;
    Load(stream, "<a>1</a>");
    // The offset is 0 after Load, so truncating leaves the stream with size 0.
    stream.TruncateAtCurrentOffset();
    stream.SetOffset(1);
    // With false, a failed match returns false and leaves the offset as it was. With true, the
    // same failure raises.
    EXPECT_FALSE(stream.MatchString("a>", false));
    EXPECT_EQ(stream.GetOffset(), 1u);
    EXPECT_EQ(RaisedDescription([&] { stream.MatchString("a>", true); }),
              "Missing expected string 'a>' on line 1 character 0");
    stream.SetOffset(0);
    EXPECT_EQ(RaisedDescription([&] { stream.ReadInt("a"); }),
              "Missing XML element 'a' on line 1 character 0");
    // An offset past the size reads nothing, and skipping white space does not move it.
    stream.SetOffset(1000);
    DynamicString value;
    EXPECT_FALSE(stream.ReadUntil(value, '<', false, false));
    stream.SkipWhiteSpaceAndComments();
    EXPECT_EQ(stream.GetOffset(), 1000u);
}

using Cp932XmlMemoryStream = RunTimeCodePage932;

TEST_F(Cp932XmlMemoryStream, PositionsCountCharactersOfTheCodePage)
{
    // Two three-byte UTF-8 characters, each one double-byte character here.
    QVXmlMemoryStream stream;
    Load(stream, "<a>\xE6\x97\xA5\xE6\x9C\xAC</a><b>x</b>");
    DynamicString text;
    stream.ReadString("a", text);
    EXPECT_STREQ(text.GetText(), "\x93\xFA\x96\x7B");
    // Each three-byte character counts once, so '<a>' is 0 to 2, the two characters are 3 and 4,
    // '</a>' is 5 to 8, and '<b>' begins at 9.
    EXPECT_EQ(RaisedDescription([&] { stream.ReadInt("b"); }),
              "XML value on line 1 character 9 is the wrong type. Integer expected.");
    QVXmlMemoryStream written;
    written.WriteString("t", BufferString("\x93\xFA<"), true, false);
    // The code page text is written out as UTF-8, and the '<' is escaped.
    EXPECT_EQ(Contents(written), "<t>\xE6\x97\xA5&lt;</t>\r\n");
}
