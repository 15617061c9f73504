/*
 * Tests the C-style LineReader API, fed either by a callback over a TextSource or by a FILE that
 * it reads in blocks. Reader owns one reader from LineReaderCreate to LineReaderDispose, and
 * AllLines drains it. AllLines checks that each call returns 0, that the length matches strlen,
 * and that the end of input leaves an empty line with length 0. The cases cover CR, LF, CRLF, LFCR
 * and NUL line ends at a large and a one-byte chunk size, cuts at maxLength bytes, and the offsets
 * and counters in the reader's fields. They also cover white-space classification by unsigned byte
 * value and failed fills.
 */
#include "LineReader.h"
#include "ScratchFolder.h"
#include "TextSource.h"

#include <gtest/gtest.h>

#include <io.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Reader {
public:
    // The callback form: FillFromText pulls bytes from the TextSource passed as the context.
    explicit Reader(TextSource& source) : reader_(LineReaderCreate(FillFromText, &source)) {}
    // With no callback the context is the FILE the reader reads itself.
    explicit Reader(FILE* file) : reader_(LineReaderCreate(nullptr, file)) {}
    ~Reader() { LineReaderDispose(reader_); }
    LineReader* operator->() const { return reader_; }
    LineReader* get() const { return reader_; }

    // Every line up to the end of input.
    std::vector<std::string> AllLines(bool nonBlank = false, int32_t maxLength = 640)
    {
        std::vector<std::string> lines;
        // One byte more than maxLength, for the NUL stored after a line of maxLength bytes.
        std::vector<char> line(size_t(maxLength) + 1);
        // The guard turns a reader that never reports the end into a test failure instead of a
        // hang.
        for (int guard = 0; guard < 10000; ++guard) {
            int32_t length = -1;
            int32_t end = 0;
            int32_t rc = nonBlank ? LineReaderNextNonBlank(reader_, line.data(), maxLength, &length, &end)
                                  : LineReaderReadLine(reader_, line.data(), maxLength, &length, &end);
            EXPECT_EQ(rc, 0);
            if (end) {
                EXPECT_EQ(length, 0);
                EXPECT_EQ(line[0], '\0');
                return lines;
            }
            EXPECT_EQ(size_t(length), std::strlen(line.data()));
            lines.emplace_back(line.data(), size_t(length));
        }
        ADD_FAILURE() << "no end of input";
        return lines;
    }

private:
    LineReader* reader_;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(LineReader, LineEnds)
{
    struct Row {
        std::string input;
        Lines lines;
    };
    // CR and LF in either order end one line, while two CRs or two LFs leave an empty line
    // between; a NUL ends a line, and a last line with no end is still returned.
    const Row rows[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {std::string("a\0b", 3), {"a", "b"}},
        {std::string("a\r\0b", 4), {"a", "b"}},
        // The first byte of the input: a CR or LF is swallowed, a NUL is no
        // different from the 0 that stands for "no line end yet".
        {"\na", {"a"}},
        {"\r\na", {"", "a"}},
        {std::string("\0a", 2), {"", "a"}},
        {"", {}},
        {"last line", {"last line"}},
    };
    // A chunk of 1 makes each fill deliver a single byte, so every CR LF pair is split across two
    // fills.
    for (size_t chunk : {size_t(2048), size_t(1)}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "row '" << row.input << "', chunk " << chunk);
            TextSource source{row.input, chunk};
            Reader reader(source);
            EXPECT_EQ(reader.AllLines(), row.lines);
            // The line number equals the count of lines returned, so reaching the end adds none.
            EXPECT_EQ(LineReaderGetLineNumber(reader.get()), int32_t(row.lines.size()));
            // End of input again on the next call.
            char line[8];
            int32_t length = -1;
            int32_t end = 0;
            EXPECT_EQ(LineReaderReadLine(reader.get(), line, 7, &length, &end), 0);
            EXPECT_EQ(end, 1);
            EXPECT_EQ(length, 0);
        }
    }
}

TEST(LineReader, LongLinesAreCutAtMaxLengthBytes)
{
    TextSource source{"abcdefg\nhi\n\xE3\x81\x82\xE3\x81\x82"};
    Reader reader(source);
    // The cut counts bytes, not characters: four bytes keep the first three-byte group and one
    // byte of the second.
    EXPECT_EQ(reader.AllLines(false, 4), (Lines{"abcd", "hi", "\xE3\x81\x82\xE3"}));
}

TEST(LineReader, OffsetsOfLinesAndSkippedBytes)
{
    TextSource source{"ab\r\n  \n\t\r\nx"};
    Reader reader(source);
    char line[16];
    int32_t length = 0;
    int32_t end = 0;
    // lineStart is -1 before any line has been read, and again after a reset.
    EXPECT_EQ(reader->lineStart, -1);
    LineReaderReadLine(reader.get(), line, 15, &length, &end);
    EXPECT_EQ(reader->lineStart, 0);
    // The length pointer may be null.
    EXPECT_EQ(LineReaderNextNonBlank(reader.get(), line, 15, nullptr, &end), 0);
    EXPECT_STREQ(line, "x");
    EXPECT_EQ(reader->lineStart, 10);
    // "  " with the LF before it (1 + 2 + 1), then "\t" (0 + 1 + 1).
    EXPECT_EQ(reader->skippedBlankBytes, 6);
    // Skipped blank lines still count: ab, the two blank lines and x make 4.
    EXPECT_EQ(LineReaderGetLineNumber(reader.get()), 4);

    LineReaderReset(reader.get());
    EXPECT_EQ(reader->lineCount, 0);
    EXPECT_EQ(reader->totalRead, 0);
    EXPECT_EQ(reader->remaining, 0);
    EXPECT_EQ(reader->lastLineEnd, 0);
    EXPECT_EQ(reader->lineStart, -1);
}

TEST(LineReader, NextNonBlankPassesLinesOfWhiteSpaceOnly)
{
    // Bytes from 0x80 are no white space: their unsigned value is classified.
    TextSource source{"  \n\t\n\v\f \nx\n \xA0\n\xFF\n"};
    Reader reader(source);
    // Lines of spaces, tabs, vertical tabs and form feeds are skipped; under the default locale
    // lines holding 0xA0 or 0xFF are kept.
    EXPECT_EQ(reader.AllLines(true), (Lines{"x", " \xA0", "\xFF"}));
}

TEST(LineReader, WhiteSpaceIsClassifiedByTheByteValue)
{
    // In code page 1252 0xA0 (no-break space) is white space, as the byte
    // 0xA0, never as the negative char -96.
    struct CtypeLocale {
        // Only LC_CTYPE changes, and the destructor sets it back to C so later tests classify
        // bytes as before.
        CtypeLocale() { ok = std::setlocale(LC_CTYPE, ".1252") != nullptr; }
        ~CtypeLocale() { std::setlocale(LC_CTYPE, "C"); }
        bool ok;
    } locale;
    ASSERT_TRUE(locale.ok);
    TextSource source{" \xA0\n\xA0\nx\n"};
    Reader reader(source);
    EXPECT_EQ(reader.AllLines(true), Lines{"x"});
}

TEST(LineReader, AFailedFillEndsTheLineWithWhatWasRead)
{
    // The source is set up so a fill fails; the bytes read before the failure still become the
    // line.
    TextSource source{"ab", 2048, 1};
    Reader reader(source);
    char line[8] = "zzzzzzz";
    int32_t length = -1;
    int32_t end = 0;
    // The failure code is returned, while end stays 0 and the line is not counted.
    EXPECT_EQ(LineReaderReadLine(reader.get(), line, 7, &length, &end), -5262);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(length, 2);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(LineReaderGetLineNumber(reader.get()), 0);

    // Here the fill fails while blank lines are being passed, and LineReaderNextNonBlank returns
    // the same code.
    TextSource blanks{" \n \n", 2, 1};
    Reader second(blanks);
    EXPECT_EQ(LineReaderNextNonBlank(second.get(), line, 7, &length, &end), -5262);
}

TEST(LineReader, FilesAreReadInBlocksAndAPairSplitAcrossThemCountsOnce)
{
    ScratchFolder scratch("line reader");
    // The CR ends the first 2048-byte block, its LF starts the next.
    const std::string first(2047, 'x');
    // 2047 x bytes and the CR fill the first 2048-byte block exactly, so the LF is the first byte
    // of the second block.
    WriteFileText(scratch / "split.txt", first + "\r\nnext\r\n\r\nlast");
    FILE* file = std::fopen((scratch / "split.txt").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    {
        Reader reader(file);
        EXPECT_EQ(reader.AllLines(false, 4096), (Lines{first, "next", "", "last"}));
        // totalRead counts each line with its end: 2047 plus CRLF, next plus CRLF, the empty
        // line's CRLF, and last, 2061 bytes, the whole file.
        EXPECT_EQ(reader->totalRead, 2047 + 2 + 6 + 2 + 4);
    }
    std::fclose(file);

    // A stream whose descriptor was closed under it: the read sets its error indicator.
    FILE* broken = std::fopen((scratch / "split.txt").c_str(), "rb");
    ASSERT_NE(broken, nullptr);
    // The descriptor is closed but the FILE stays open, so the first block read fails and
    // LineReaderReadLine returns an error code instead of reporting the end.
    _close(_fileno(broken));
    {
        Reader reader(broken);
        char line[8];
        int32_t end = 0;
        EXPECT_EQ(LineReaderReadLine(reader.get(), line, 7, nullptr, &end), -5002);
    }
    std::fclose(broken);
}
