/*
 * Checks LineStream::ReadLine over std::istream sources: blank and white-space-only lines are
 * passed over, the CR of a CRLF is no part of the line, and over-long lines are cut to the buffer.
 * The end of input sets the end flag with length 0, on every later call too. A stream that fails
 * for any other reason raises a QEException; the last test pins down its codes, description,
 * function and file name.
 */
#include "LINESTRM.h"
#include "PathScratch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Delivers its text, then fails as a broken device would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text_(std::move(text))
    {
        // The get area covers the whole text, so reads take the text straight from it and
        // underflow is reached only once it is used up.
        setg(&text_[0], &text_[0], &text_[0] + text_.size());
    }

protected:
    // Reached only when the get area is empty: a device that fails partway through, after its text
    // was delivered.
    int_type underflow() override { throw std::runtime_error("device gone"); }

private:
    std::string text_;
};

}  // namespace

TEST(LineStream, DeliversTheNonBlankLinesThenEndOfInput)
{
    // The empty line and the line of two spaces between a and b are passed over, and the CR before
    // each LF is stripped.
    std::istringstream in("a\r\n\r\n  \r\nb");
    LineStream lines(in);
    char line[16];
    int32_t length = -1;
    bool end = true;
    for (const char* expected : {"a", "b"}) {
        lines.ReadLine(line, sizeof line, length, end);
        EXPECT_FALSE(end);
        EXPECT_STREQ(line, expected);
        EXPECT_EQ(length, 1);
    }
    // After the last line the next call reports the end, with an empty length.
    lines.ReadLine(line, sizeof line, length, end);
    EXPECT_TRUE(end);
    EXPECT_EQ(length, 0);
    // The end of input is no failure, however often asked.
    lines.ReadLine(line, sizeof line, length, end);
    EXPECT_TRUE(end);

    // Input with no bytes at all reports the end on the first call.
    std::istringstream empty("");
    LineStream none(empty);
    none.ReadLine(line, sizeof line, length, end);
    EXPECT_TRUE(end);
    EXPECT_EQ(length, 0);
}

TEST(LineStream, ALineIsCutToTheBufferLessItsNul)
{
    // With a 5-byte buffer a line keeps 4 bytes and the NUL; the rest of the line, 456789, is
    // dropped instead of coming back as a further line, so the next call gives next.
    std::istringstream in("0123456789\nnext");
    LineStream lines(in);
    char line[5];
    int32_t length = 0;
    bool end = false;
    lines.ReadLine(line, sizeof line, length, end);
    EXPECT_STREQ(line, "0123");
    EXPECT_EQ(length, 4);
    lines.ReadLine(line, sizeof line, length, end);
    EXPECT_STREQ(line, "next");
}

TEST(LineStream, AStreamThatFailsOtherThanAtItsEndRaisesIOError)
{
    FailingBuffer buffer("ab");
    std::istream broken(&buffer);
    std::istringstream failed("text");
    // A stream already in the fail state before any read also counts as failing, not as reaching
    // its end.
    failed.setstate(std::ios::failbit);
    for (std::istream* in : {&broken, static_cast<std::istream*>(&failed)}) {
        LineStream lines(*in);
        char line[16];
        int32_t length = 0;
        bool end = false;
        QEException raised = Raised([&] { lines.ReadLine(line, sizeof line, length, end); });
        EXPECT_EQ(raised.GetErrorCode(), -17200);
        EXPECT_EQ(raised.GetAPIErrorCode(), -5262);
        EXPECT_STREQ(raised.GetDescription(), "I/O Error");
        EXPECT_STREQ(raised.GetFunction(), "LineStream::ReadLine");
        EXPECT_STREQ(raised.GetFile(), "LINESTRM");
    }
}
