/*
 * Tests the attribute list that a start tag fills when the XML memory stream reads it. It covers
 * typed reads by name, error texts that carry a line and character, and the positional, size and
 * write operations that the list refuses. ReadStartTag loads a tag into a stream, rewinds it and
 * reads the start tag into the list. Description runs a read that must raise, checks the format
 * error code and returns the text. Each successful read removes one record, so a later read of the
 * same name gets the next record in tag order, and ThrowIfNotEmpty names whichever record is left
 * first.
 */
#include "ErrorCodes.h"
#include "PathScratch.h"
#include "QVXmlAttributeList.h"
#include "QVXmlMemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The attributes of the first start tag of text.
void ReadStartTag(QVXmlMemoryStream& stream, const std::string& text, QVXmlAttributeList& list)
{
    stream.WriteBytes(text.data(), uint32_t(text.size()));
    // The offset is put back to 0 after the write so that the start tag is read from the first
    // byte of the text.
    stream.SetOffset(0);
    stream.ReadElementStart("e", list);
}

std::string Description(const std::function<void()>& read)
{
    // If the error code differs, the check adds a failure without stopping the test, so the
    // description is still returned for the caller to compare.
    QEException failure = Raised(read);
    EXPECT_EQ(failure.GetErrorCode(), QE_BAD_FILE_FORMAT);
    return failure.GetDescription();
}

}  // namespace

TEST(XmlAttributeList, TypedReadsTakeTheFirstAttributeOfTheirName)
{
    QVXmlMemoryStream stream;
    QVXmlAttributeList list;
    ReadStartTag(stream,
                 "\r\n<e n='1' n='2' Name='x' s='&quot;a&apos;&#60;\r\nb' l='12abc' b='TRUE' "
                 "u='-1' d='2,5' ul='18446744073709551615' w='yes'>",
                 list);
    EXPECT_EQ(list.ReadInt("n"), 1);
    EXPECT_EQ(list.ReadInt("n"), 2);  // the start tag held the name twice
    EXPECT_EQ(Description([&] { list.ReadInt("n"); }),
              "Missing XML attribute 'n' on line 2 character 1");
    EXPECT_EQ(Description([&] { list.ReadInt("name"); }),  // names keep their case
              "Missing XML attribute 'name' on line 2 character 1");
    DynamicString text;
    list.ReadString("s", text);
    EXPECT_STREQ(text.GetText(), "\"a'&#60;\r\nb");  // line ends as read
    EXPECT_EQ(list.ReadInt64("l"), 12);  // the attribute form takes a prefix
    EXPECT_TRUE(list.ReadBool("b"));
    // The text -1, read as unsigned, gives 4294967295, the largest 32-bit value.
    EXPECT_EQ(list.ReadUInt("u"), 4294967295u);
    // In the attribute form the comma is taken as the decimal separator, so '2,5' gives 2.5.
    EXPECT_EQ(list.ReadDouble("d"), 2.5);
    EXPECT_EQ(list.ReadUInt64("ul"), 18446744073709551615ull);
    EXPECT_EQ(Description([&] { list.ReadBool("w"); }),
              "XML value on line 3 character 64 is the wrong type. Boolean value expected.");
    // The record taken before the failed conversion is gone.
    ASSERT_EQ(list.GetCount(), 1u);
    // Name is still left because names are matched with their case, so the earlier read of 'name'
    // did not take it.
    EXPECT_EQ(Description([&] { list.ThrowIfNotEmpty(); }),
              "Unexpected XML attribute 'Name' on line 2 character 16");
    // The failed ReadBool took w's record, so this read finds nothing, and the error is raised by
    // the shared location helper.
    EXPECT_STREQ(Raised([&] { list.ReadInt("w"); }).GetFunction(),
                 "ThrowFileFormatErrorWithLocationInfo");
}

TEST(XmlAttributeList, ALongTagReadInAnyOrderGivesEachNamesRecordsInTheirOrder)
{
    // n0 to n9, twice over: the value is the record's place in the tag.
    std::string tag = "<e";
    // Twenty records whose names cycle n0 to n9, so the second record of nK holds K + 10.
    for (int i = 0; i < 20; ++i)
        tag += " n" + std::to_string(i % 10) + "='" + std::to_string(i) + "'";
    tag += ">";
    QVXmlMemoryStream stream;
    QVXmlAttributeList list;
    ReadStartTag(stream, tag, list);
    struct Row {
        const char* name;
        int value;  // -1: missing
        // left is the count after the row's read, and firstLeft is the name expected at index 0,
        // or null when the list is empty.
        size_t left;
        const char* firstLeft;
    };
    // Trace: the first n9 takes value 9 and leaves 19 with n0 in front, the second takes 19, and a
    // third finds none. N5, n and n10 match nothing because names must match whole and with case.
    // Once both n0 records are gone, n1 leads until its first record is taken.
    const Row rows[] = {
        {"n9", 9, 19, "n0"},   {"n9", 19, 18, "n0"}, {"n9", -1, 18, "n0"}, {"N5", -1, 18, "n0"},
        {"n0", 0, 17, "n1"},   {"n5", 5, 16, "n1"},  {"n5", 15, 15, "n1"}, {"n", -1, 15, "n1"},
        {"n10", -1, 15, "n1"}, {"n1", 1, 14, "n2"},  {"n8", 8, 13, "n2"},  {"n2", 2, 12, "n3"},
        {"n2", 12, 11, "n3"},  {"n3", 3, 10, "n4"},  {"n4", 4, 9, "n6"},   {"n0", 10, 8, "n6"},
        {"n7", 7, 7, "n6"},    {"n6", 6, 6, "n1"},   {"n6", 16, 5, "n1"},  {"n7", 17, 4, "n1"},
        {"n8", 18, 3, "n1"},   {"n4", 14, 2, "n1"},  {"n1", 11, 1, "n3"},  {"n3", 13, 0, nullptr},
        {"n3", -1, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.name << " " << row.value);
        if (row.value < 0) {
            EXPECT_EQ(Description([&] { list.ReadInt(row.name); }),
                      std::string("Missing XML attribute '") + row.name + "' on line 1 character 0");
        } else {
            EXPECT_EQ(list.ReadInt(row.name), row.value);
        }
        // ASSERT stops the loop on a wrong count, since every later row assumes the records taken
        // so far.
        ASSERT_EQ(list.GetCount(), row.left);
        if (row.firstLeft) {
            EXPECT_STREQ(list.At(0).GetName().GetText(), row.firstLeft);
            // A position of 0 for the name checks that the description begins with the first
            // record left, whatever location follows it.
            EXPECT_EQ(Description([&] { list.ThrowIfNotEmpty(); }).find(
                          std::string("Unexpected XML attribute '") + row.firstLeft + "'"),
                      0u);
        } else {
            // With every record taken, ThrowIfNotEmpty must return without raising.
            list.ThrowIfNotEmpty();
        }
    }

    // The records left, in the tag's order, after takes out of order; the
    // list filled again.
    QVXmlMemoryStream second;
    // The list, emptied by the rows above, is filled again from a second stream with seventeen
    // attributes, a to q.
    ReadStartTag(second, "<e a='1' b='2' c='3' d='4' e='5' f='6' g='7' h='8' i='9' j='10' "
                         "k='11' l='12' m='13' n='14' o='15' p='16' q='17'/>",
                 list);
    // Five takes out of tag order leave the other twelve records in their original order.
    for (const char* name : {"p", "b", "q", "a", "h"})
        list.ReadInt(name);
    std::string left;
    for (size_t i = 0; i < list.GetCount(); ++i)
        left += list.At(i).GetName().GetText();
    EXPECT_EQ(left, "cdefgijklmno");
    EXPECT_EQ(list.At(4).GetLine(), 1);
    // At(4) is g, after c, d, e and f. Its offset 39 is the byte of its name: '<e' is 2 bytes, the
    // six attributes before it take 6 each, and one space follows.
    EXPECT_EQ(list.At(4).GetOffset(), 39);  // where g='7' stood
}

TEST(XmlAttributeList, WrongTypesNameTheirType)
{
    struct Row {
        const char* value;
        std::function<void(QVXmlAttributeList&)> read;
        const char* type;
    };
    // ' 1' fails as a Boolean because of its leading space, '1e999' overflows a double, the empty
    // text fails as a 64-bit integer, and '0x' has no digits after its prefix.
    const Row rows[] = {
        {"x", [](QVXmlAttributeList& l) { l.ReadInt("a"); }, "Integer"},
        {"x", [](QVXmlAttributeList& l) { l.ReadUInt("a"); }, "Unsigned Integer"},
        {"1e999", [](QVXmlAttributeList& l) { l.ReadDouble("a"); }, "Floating point number"},
        {" 1", [](QVXmlAttributeList& l) { l.ReadBool("a"); }, "Boolean value"},
        {"", [](QVXmlAttributeList& l) { l.ReadInt64("a"); }, "64-bit Integer"},
        {"0x", [](QVXmlAttributeList& l) { l.ReadUInt64("a"); }, "64-bit Unsigned Integer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        QVXmlMemoryStream stream;
        QVXmlAttributeList list;
        // Each row builds its own stream and list, so no record is left over from an earlier row.
        // The error is at character 3, where the name a stands after '<e '.
        ReadStartTag(stream, std::string("<e a='") + row.value + "'/>", list);
        EXPECT_EQ(Description([&] { row.read(list); }),
                  std::string("XML value on line 1 character 3 is the wrong type. ") + row.type +
                      " expected.");
    }
}

TEST(XmlAttributeList, AFreshListReportsLineOneCharacterZero)
{
    QVXmlAttributeList list;
    DynamicString text;
    EXPECT_EQ(Description([&] { list.ReadString("a", text); }),
              "Missing XML attribute 'a' on line 1 character 0");
    // An empty list passes ThrowIfNotEmpty.
    list.ThrowIfNotEmpty();
    // With 4 as the line, byte 7 as the place and byte 2 as the line start: the LF at byte 2 is
    // character 0, the two-byte character is 1, x is 2 and y is 3, so byte 7 is character 4.
    list.SetLocation(4, 7, 2, "ab\n\xC3\xA9xyz");  // a two-byte character counts once
    EXPECT_EQ(Description([&] { list.ReadInt("a"); }),
              "Missing XML attribute 'a' on line 4 character 4");
}

TEST(XmlAttributeList, PositionalSizeAndWriteOperationsFail)
{
    QVXmlAttributeList list;
    QVXmlMemoryStream other;
    char byte = 0;
    DynamicString none;
    struct Row {
        const char* function;
        std::function<void()> call;
    };
    // The typed writes all report WriteBytes as the raising function, so each of them fails in the
    // byte write it leads to.
    const Row rows[] = {
        {"QVXmlAttributeList::GetOffset", [&] { list.GetOffset(); }},
        {"QVXmlAttributeList::GetLargeOffset", [&] { list.GetLargeOffset(); }},
        {"QVXmlAttributeList::SetOffset", [&] { list.SetOffset(0); }},
        {"QVXmlAttributeList::TruncateAtCurrentOffset", [&] { list.TruncateAtCurrentOffset(); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteBytes(&byte, 1); }},
        {"QVXmlAttributeList::ReadBytes", [&] { list.ReadBytes(&byte, 1, 0); }},
        {"QVXmlAttributeList::WriteString", [&] { list.WriteString("a", none, true, true); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteInt("a", 1); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteUInt("a", 1); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteDouble("a", 1.0); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteBool("a", true); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteInt64("a", 1); }},
        {"QVXmlAttributeList::WriteBytes", [&] { list.WriteUInt64("a", 1); }},
        {"QVXmlAttributeList::WriteStream", [&] { list.WriteStream(other, 0, 0); }},
        {"QVXmlAttributeList::GetSize", [&] { list.GetSize(); }},
        {"QVXmlAttributeList::GetLargeSize", [&] { list.GetLargeSize(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        // Every call must raise QE_OPERATION_FAILED with the same generic text and 'QVStreams' as
        // the file.
        QEException failure = Raised(row.call);
        EXPECT_EQ(failure.GetErrorCode(), QE_OPERATION_FAILED);
        EXPECT_STREQ(failure.GetFunction(), row.function);
        EXPECT_STREQ(failure.GetDescription(), "Operation Failed.");
        EXPECT_STREQ(failure.GetFile(), "QVStreams");
    }
}
