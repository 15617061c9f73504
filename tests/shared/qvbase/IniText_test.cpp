/*
 * Tests the INI text parser through a Document that owns one context, feeds a string to
 * IniTextParse through a LineReader over a TextSource, and renders the result as a dump of
 * sections and items with their line numbers. Tables of texts pin down how lines are classified
 * and trimmed, how line ends are counted and how " Line" runs join into one item. Further tests
 * cover appending parses, exact look-ups and the three recent sections, sorted and indexed search,
 * booleans, a section filter, file and sink failures and the quoting and prefix helpers. A last
 * fixture walks lines by whole characters under RunTimeCodePage932.
 */
#include "IniText.h"
#include "RunTimeCodePage.h"
#include "ScratchFolder.h"
#include "TextSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A context and the text parsers of the tests.
class Document {
public:
    // The context belongs to the Document and is disposed once; copying is deleted so no two
    // objects dispose the same context.
    Document() : context_(IniTextCreate()) {}
    ~Document() { IniTextDispose(context_); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    IniTextContext* operator->() const { return context_; }
    IniTextContext* get() const { return context_; }

    int32_t Parse(const std::string& text)
    {
        // The source hands out the whole text with its default settings; each Parse appends to the
        // same context, as ParsingTwiceAppends shows.
        TextSource source{text};
        LineReader* reader = LineReaderCreate(FillFromText, &source);
        int32_t rc = IniTextParse(context_, IniTextLineReaderSource, reader);
        LineReaderDispose(reader);
        return rc;
    }

    // "[S]@1 a=1@2 q=x(q)@3": sections and items in order, with their line
    // numbers; a quoted value is followed by "(q)".
    std::string Dump() const
    {
        std::string dump;
        for (int s = 1; s <= ToolboxListCount(context_->sections); ++s) {
            const IniTextSection* section =
                *static_cast<IniTextSection**>(ToolboxListGetItemPointer(context_->sections, s));
            dump += (dump.empty() ? "[" : " [") + std::string(section->name) + "]@" +
                    std::to_string(section->line);
            for (int i = 1; i <= ToolboxListCount(section->items); ++i) {
                const IniTextItem* item =
                    *static_cast<IniTextItem**>(ToolboxListGetItemPointer(section->items, i));
                dump += " " + std::string(item->tag) + "=" + item->value + (item->quoted ? "(q)" : "") +
                        "@" + std::to_string(item->line);
            }
        }
        return dump;
    }

    // A failed look-up shows as "<absent>", so an empty value and a missing item stay apart.
    std::string Raw(const char* section, const char* tag) const
    {
        const char* value = nullptr;
        return IniTextGetRawString(context_, section, tag, &value) ? value : "<absent>";
    }

private:
    IniTextContext* context_;
};

// The dump without line numbers.
std::string Items(const Document& document)
{
    std::string dump = document.Dump();
    std::string items;
    for (size_t at = 0; at < dump.size(); ++at) {
        // An '@' and the digits after it up to the next space are skipped, so "[S]@1 a=1@2"
        // becomes "[S] a=1".
        if (dump[at] == '@') {
            while (at + 1 < dump.size() && dump[at + 1] != ' ')
                ++at;
        } else {
            items += dump[at];
        }
    }
    return items;
}

// A section filter that counts each call in the int behind data and keeps only sections named
// "Keep".
int32_t KeepOnlyKeep(IniTextContext*, void* data, const char* name)
{
    ++*static_cast<int*>(data);
    return std::strcmp(name, "Keep") == 0;
}

}  // namespace

TEST(IniText, Lines)
{
    struct Row {
        const char* name;
        std::string text;
        std::string items;
    };
    // A tag whose first " Line" is followed only by digits that fit a long takes part in a run.
    // Number 1 starts a run named by the text before " Line", any other number continues the
    // current run whatever its prefix, and any other item ends the run. So "U Line0002" after "T
    // Line = n" stays whole. In the long-line row, "k = " takes 4 of the 640 bytes, leaving 636
    // x's.
    const Row rows[] = {
        {"an item before any section", "a = 1\n[S]\na = 1", "[S] a=1"},
        {"blanks inside the brackets", "[ S ]\n  \n", "[S]"},
        {"white space around everything", "\t[\tS\t]\t\n\tk\t=\tv\t", "[S] k=v"},
        {"other lines keep the section current", "[S]\na=1\n[S] x\nb=2\n[S\nc=3\n[]\nd=4",
         "[S] a=1 b=2 c=3 d=4"},
        {"the last bracket closes", "[a]b]\nk=v", "[a]b] k=v"},
        {"separators", "[S]\nk = a = b\nk =\n= v\n novalue\n", "[S] k=a = b"},
        {"quotes", "[S]\nq = \"x\"\ne = \"\"\nz = \"\nw = \"a\" b\"\ni = a\"b\"",
         "[S] q=x(q) e=(q) z=\" w=a\" b(q) i=a\"b\""},
        {"comments only at a line's start",
         "[S]\n; c = 1\n  ;x = 2\na;b = 2\nv = 1 ; no comment\n;[T]\n", "[S] a;b=2 v=1 ; no comment"},
        {"case-sensitive sections and tags", "[S]\nk=1\nK=2\n[s]\nk=3", "[S] k=1 K=2 [s] k=3"},
        {"continuation runs",
         "[S]\nT Line0001 = ab\nT Line0002 = cd\nT Line3 = ef\nT Line = n\nU Line0002 = x\n"
         "V Line1 = 1\nW Line1 = 2\nT Line12a = m\nT Line1x = o",
         "[S] T=abcdef T Line=n U Line0002=x V=1 W=2 T Line12a=m T Line1x=o"},
        {"later numbers join whatever their prefix", "[S]\nT Line1 = a\nU Line7 = b\nT Line0 = c",
         "[S] T=abc"},
        {"a number 1 starts a new run", "[S]\nA Line1 = a\nA Line2 = b\nA Line1 = c\nB Line9 = d",
         "[S] A=ab A=cd"},
        {"the first ' Line' decides", "[S]\nA Line B Line1 = a\nC Line1 D = b", "[S] A Line B Line1=a C Line1 D=b"},
        {"digits beyond a long", "[S]\nT Line99999999999 = a\nT Line1 = b", "[S] T Line99999999999=a T=b"},
        {"runs stay within their section", "[S]\nT Line1 = a\n[U]\nT Line2 = b", "[S] T=a [U] T Line2=b"},
        {"a quoted part keeps its first item's flag", "[S]\nT Line1 = \"a\"\nT Line2 = b", "[S] T=ab(q)"},
        {"a long line keeps its first 640 bytes", "[S]\nk = " + std::string(700, 'x'),
         "[S] k=" + std::string(636, 'x')},
        {"NUL ends a line", std::string("[S]\nk = a\0b = c", 15), "[S] k=a b=c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Document document;
        EXPECT_EQ(document.Parse(row.text), 0);
        EXPECT_EQ(Items(document), row.items);
    }
}

TEST(IniText, LineEndsGiveTheSameItemsAndLineNumbers)
{
    const char* lines[] = {"; header", "[S]", "a = 1", "", "b = 2"};
    for (const char* end : {"\r\n", "\n", "\n\r"}) {
        SCOPED_TRACE(::testing::Message() << int(end[0]) << " " << int(end[1]));
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + end;
        Document document;
        document.Parse(text);
        EXPECT_EQ(document.Dump(), "[S]@2 a=1@3 b=2@5");
    }
    Document document;
    document.Parse("[S]\r\ra = 1\r\rb = 2");
    EXPECT_EQ(document.Dump(), "[S]@1 a=1@3 b=2@5") << "CR CR ends an empty line";
}

TEST(IniText, JoinedRunsLeaveTheOtherItemsInOrderWithTheirLines)
{
    Document document;
    document.Parse("[S]\na = 1\nT Line1 = x\nT Line2 = y\nb = 2\nU Line1 = p\nU Line2 = q\n"
                   "U Line3 = r\nc = 3\nV Line2 = lone\nW Line1 = w\nW Line2 = v\n"
                   "[E]\nX Line1 = 1\nX Line2 = 2\n[F]\nf = 1\nY Line1 = 1\nY Line5 = 5\n"
                   "[G]\nZ Line1 = z\ng = 1\nZ Line2 = after");
    // A joined item takes the first line of its run. V Line2 starts no run and stays whole, Y
    // Line5 continues Y Line1, and Z Line2 stays whole because g ended Z's run.
    EXPECT_EQ(document.Dump(),
              "[S]@1 a=1@2 T=xy@3 b=2@5 U=pqr@6 c=3@9 V Line2=lone@10 W=wv@11 "
              "[E]@13 X=12@14 [F]@16 f=1@17 Y=15@18 [G]@20 Z=z@21 g=1@22 Z Line2=after@23");
    EXPECT_EQ(document.Raw("S", "c"), "3");
    EXPECT_EQ(document.Raw("S", "W"), "wv");
    EXPECT_EQ(document.Raw("F", "Y"), "15");
}

TEST(IniText, ParsingTwiceAppends)
{
    Document document;
    document.Parse("[S]\na=1\n");
    // T Line2 has no run before it in this parse and stays whole, and the second [S] is kept as a
    // section of its own.
    document.Parse("[S]\na=2\nT Line2 = x\n[U]\nb=3");
    EXPECT_EQ(Items(document), "[S] a=1 [S] a=2 T Line2=x [U] b=3");
    EXPECT_EQ(document.Raw("S", "a"), "1") << "the first section of the name";
    EXPECT_EQ(document.Raw("U", "b"), "3");
}

TEST(IniText, LookUpIsExactAndRemembersTheLastThreeSections)
{
    Document document;
    document.Parse("[A]\nk=a\n[B]\nk=b\n[C]\nk=c\n[D]\nk=d\n[s]\nK=lower");
    struct Row {
        const char* section;
        const char* tag;
        const char* value;
    };
    const Row rows[] = {
        {"A", "k", "a"}, {"a", "k", "<absent>"}, {"A", "K", "<absent>"}, {"s", "K", "lower"},
        {"S", "K", "<absent>"}, {"D", "k", "d"}, {"", "k", "<absent>"}, {"A ", "k", "<absent>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.section << "/" << row.tag);
        EXPECT_EQ(document.Raw(row.section, row.tag), row.value);
    }
    // The look-ups above leave D, s and A the recent ones, newest first.
    IniTextSection** recent = document->recentSections;
    IniTextSection* b = IniTextFindSection(document.get(), "B");
    EXPECT_EQ(recent[0], b);
    EXPECT_STREQ(recent[1]->name, "D");
    EXPECT_STREQ(recent[2]->name, "s");
    // D is already recent, so finding it returns that pointer without moving it.
    IniTextSection* d = IniTextFindSection(document.get(), "D");
    EXPECT_EQ(d, recent[1]);
    EXPECT_EQ(recent[0], b) << "a recent match leaves the order as it is";
    // Section and item indexes count from 1, and 0 means no match.
    EXPECT_EQ(IniTextSectionIndex(document.get(), "C"), 3);
    EXPECT_EQ(IniTextItemIndex(d, "k"), 1);
    EXPECT_EQ(IniTextItemIndex(d, "x"), 0);

    document->lastItemLine = -1;
    EXPECT_EQ(document.Raw("C", "k"), "c");
    EXPECT_EQ(document->lastItemLine, 6);
}

TEST(IniText, SortedAndIndexedLookUpsFindTheSameValues)
{
    std::string text;
    // Sections run from S40 down to S1 and tags from k9 down to k1, so neither is already in
    // order.
    for (int s = 40; s > 0; --s) {
        text += "[S" + std::to_string(s) + "]\n";
        for (int i = 9; i > 0; --i)
            text += "k" + std::to_string(i) + " = " + std::to_string(s * 10 + i) + "\n";
    }
    auto everyValue = [](Document& document) {
        for (int s = 1; s <= 40; ++s) {
            for (int i = 1; i <= 9; ++i) {
                const std::string section = "S" + std::to_string(s);
                const std::string tag = "k" + std::to_string(i);
                ASSERT_EQ(document.Raw(section.c_str(), tag.c_str()), std::to_string(s * 10 + i))
                    << section << "/" << tag;
            }
        }
        EXPECT_EQ(document.Raw("S41", "k1"), "<absent>");
        EXPECT_EQ(document.Raw("S1", "k0"), "<absent>");
    };
    Document indexed;
    indexed.Parse(text);
    ASSERT_EQ(IniTextBuildIndex(indexed.get()), 0);
    // A later parse rebuilds the index it found.
    indexed.Parse("[S0]\nk0 = new");
    EXPECT_EQ(indexed.Raw("S0", "k0"), "new");
    everyValue(indexed);

    Document sorted;
    sorted.Parse(text);
    IniTextSort(sorted.get());
    EXPECT_TRUE(sorted->sorted);
    // Sorting compares bytes, so S10 comes right after S1, at position 2.
    EXPECT_EQ(IniTextSectionIndex(sorted.get(), "S1"), 1);
    EXPECT_EQ(IniTextSectionIndex(sorted.get(), "S10"), 2);
    everyValue(sorted);
    // Sorted from then on: a later parse sorts what it adds.
    sorted.Parse("[A]\nz = 1\nb = 2");
    EXPECT_EQ(IniTextSectionIndex(sorted.get(), "A"), 1);
    EXPECT_EQ(sorted.Raw("A", "b"), "2");
    IniTextClearIndex(indexed.get());
    EXPECT_EQ(indexed->sectionIndex, nullptr);
}

TEST(IniText, Booleans)
{
    Document document;
    document.Parse("[S]\nu = TRUE\nf = false\nt = True\ny = yes\nb = \"  \"\nq = \"False\"\n");
    struct Row {
        const char* section;
        const char* tag;
        int32_t rc;
        int32_t value;
    };
    // The value starts at 7, so a call that does not set it shows. TRUE, True, false and a quoted
    // False give 1 and set it; "yes" gives -5024; a blank quoted value, a missing tag or a missing
    // section give 0. These last four leave the 7.
    const Row rows[] = {
        {"S", "u", 1, 1}, {"S", "f", 1, 0}, {"S", "t", 1, 1}, {"S", "q", 1, 0},
        {"S", "y", -5024, 7}, {"S", "b", 0, 7}, {"S", "none", 0, 7}, {"T", "u", 0, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        int32_t value = 7;
        EXPECT_EQ(IniTextGetBoolean(document.get(), row.section, row.tag, &value), row.rc);
        EXPECT_EQ(value, row.value);
    }
}

TEST(IniText, ASectionFilterLeavesSectionsAndTheirItemsOut)
{
    Document document;
    int asked = 0;
    IniTextSetSectionFilter(document.get(), KeepOnlyKeep, &asked);
    document.Parse("[Keep]\na=1\n[Drop]\nb=2\nc=3\n[Keep]\nd=4");
    // The filter is asked once per section header, three times here, and a dropped section's items
    // go with it.
    EXPECT_EQ(Items(document), "[Keep] a=1 [Keep] d=4");
    EXPECT_EQ(asked, 3);
}

TEST(IniText, FilesAndTheirFailures)
{
    ScratchFolder scratch("ini text");
    WriteFileText(scratch / "a.ini", "[S]\r\nk = v\r\n");
    Document document;
    EXPECT_EQ(IniTextReadFile(document.get(), (scratch / "a.ini").c_str()), 0);
    EXPECT_EQ(document.Dump(), "[S]@1 k=v@2");
    EXPECT_EQ(IniTextReadFile(document.get(), (scratch / "missing.ini").c_str()), -5001);

    // A source's failure ends the parse; what came before it stays.
    TextSource source{"[S]\nk = v\n[T]\nx", 12, 1};
    LineReader* reader = LineReaderCreate(FillFromText, &source);
    Document failed;
    EXPECT_EQ(IniTextParse(failed.get(), IniTextLineReaderSource, reader), -5262);
    LineReaderDispose(reader);
    EXPECT_EQ(failed.Dump(), "[S]@1 k=v@2");
}

TEST(IniText, SeparatorsAndSinks)
{
    Document document;
    EXPECT_STREQ(document->separator, "=");
    EXPECT_EQ(document->separatorLength, 1);
    EXPECT_STREQ(document->writtenSeparator, " = ");
    EXPECT_EQ(document->writtenSeparatorLength, 3);
    EXPECT_STREQ(document->commentMarker, ";");
    EXPECT_EQ(document->lastItemLine, -1);

    ScratchFolder scratch("ini sink");
    FILE* file = std::fopen((scratch / "out.ini").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(IniTextFileLineSink(file, "[S]"), 0);
    EXPECT_EQ(IniTextFileLineSink(file, ""), 0);
    std::fclose(file);
    // Each line is written with CRLF, the empty one too.
    EXPECT_EQ(ReadFileText(scratch / "out.ini"), "[S]\r\n\r\n");
    FILE* readOnly = std::fopen((scratch / "out.ini").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    // A stream opened read-only fails the write, reported as -5262.
    EXPECT_EQ(IniTextFileLineSink(readOnly, "x"), -5262);
    std::fclose(readOnly);
}

TEST(IniText, QuotesAndPrefixes)
{
    struct Quote {
        const char* text;
        const char* copy;
        int32_t quoted;
    };
    // Only a surrounding pair of quotes is removed and sets quoted; a lone quote, or one only at
    // the end, stays in the copy, which the caller frees with free.
    for (const Quote& row : {Quote{"\"x\"", "x", 1}, Quote{"\"\"", "", 1}, Quote{"\"", "\"", 0},
                             Quote{"x\"", "x\"", 0}, Quote{"", "", 0}}) {
        SCOPED_TRACE(row.text);
        int32_t quoted = 7;
        char* copy = IniTextUnquoteCopy(row.text, &quoted);
        EXPECT_STREQ(copy, row.copy);
        EXPECT_EQ(quoted, row.quoted);
        std::free(copy);
    }
    struct Prefix {
        const char* key;
        const char* name;
        int32_t result;
    };
    // Gives 0 when key is a prefix of name, equal or empty included; otherwise it gives the
    // difference of the first differing bytes taken unsigned. So "abc" against "ab" gives 'c' - 0,
    // and byte 0xE0 against "a" gives 0xE0 - 'a', a positive number.
    for (const Prefix& row : {Prefix{"ab", "abc", 0}, Prefix{"ab", "ab", 0}, Prefix{"", "x", 0},
                              Prefix{"abc", "ab", 'c'}, Prefix{"ab", "ac", -1},
                              Prefix{"\xE0", "a", 0xE0 - 'a'}}) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(IniTextComparePrefix(row.key, row.name), row.result);
    }
    Document document;
    document.Parse("[S]\nk = v");
    IniTextItem* item = IniTextFindItem(IniTextFindSection(document.get(), "S"), "k");
    ASSERT_NE(item, nullptr);
    // Setting a value strips its quotes as IniTextUnquoteCopy does and sets the quoted flag.
    EXPECT_EQ(IniTextSetItemValue(item, "\"w\""), 0);
    EXPECT_STREQ(item->value, "w");
    EXPECT_EQ(item->quoted, 1);
}

using Cp932IniText = RunTimeCodePage932;

TEST_F(Cp932IniText, LinesAreWalkedByWholeCharacters)
{
    struct Row {
        const char* name;
        std::string line;
        int32_t kind;
        const char* part;  // the name, or the tag
        const char* value;
    };
    // 0x81 0x40 is the ideographic space; 0x81 0x5D has ']' as its trail byte.
    const Row rows[] = {
        {"ideographic spaces are white space", "\x81\x40[\x81\x40S\x81\x40]\x81\x40", 1, "S", nullptr},
        {"a trail byte is no bracket", "[S\x81\x5D]", 1, "S\x81\x5D", nullptr},
        {"no bracket but a trail byte", "[S\x81\x5D", 3, nullptr, nullptr},
        {"trimmed tag and value", "k\x81\x40=\x81\x40v\x81\x40", 2, "k", "v"},
        // A lead byte whose trail byte the 640-byte cut took: the NUL after it
        // ends the text, whatever the buffer holds beyond.
        {"a lone lead byte before the separator", std::string("k\x82\0= v", 6), 3, nullptr, nullptr},
        {"a lone lead byte in a section", std::string("[S\x82\0]", 5), 3, nullptr, nullptr},
        {"a lone lead byte ends a value", std::string("k = v\x82\0w", 8), 2, "k", "v\x82"},
    };
    Document document;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Four NULs after the line let the classifier look past a lone lead byte without leaving
        // the buffer. The kind is 1 for a section, 2 for an item and 3 for a line that is neither.
        std::string buffer = row.line + std::string(4, '\0');
        IniTextLineParts parts;
        EXPECT_EQ(IniTextClassifyLine(document.get(), &buffer[0], &parts), row.kind);
        if (row.kind == 1) {
            EXPECT_STREQ(parts.name, row.part);
        }
        if (row.kind == 2) {
            EXPECT_STREQ(parts.tag, row.part);
            EXPECT_STREQ(parts.value, row.value);
        }
    }
    // A line cut inside a double-byte character parses all the same.
    const std::string cut = "[S]\nk = " + std::string(635, 'x') + "\x82\xA0tail";
    document.Parse(cut);
    EXPECT_EQ(document.Raw("S", "k"), std::string(635, 'x') + "\x82");
}
