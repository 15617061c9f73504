/*
 * Reads lines out of one buffer that the fill callback refills only once every byte is consumed.
 * ReadLine moves the cursor byte by byte, copying at most maxLength bytes, and remembers which
 * byte ended the previous line so that a CR LF or LF CR pair counts as one line end. NextNonBlank
 * repeats ReadLine, and lineStart and skippedBlankBytes record input offsets.
 */
#include "LineReader.h"

#include "ToolboxCodes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

bool IsBlank(const char* line, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        // isspace takes the byte's unsigned value: a negative char is no character.
        if (!std::isspace(static_cast<unsigned char>(line[i])))
            return false;
    }
    return true;
}

}  // namespace

int32_t IniTextFileFill(void* file, int32_t maxBytes, int32_t* bytesRead, char* buffer)
{
    FILE* stream = static_cast<FILE*>(file);
    *bytesRead = int32_t(std::fread(buffer, 1, size_t(maxBytes), stream));
    // fread returns a short count both at end of file and on error, so only the error indicator
    // tells them apart; bytes read before an error are still counted.
    return std::ferror(stream) ? kToolboxErrorReadingFile : 0;
}

LineReader* LineReaderCreate(LineReaderFillFunction fill, void* source)
{
    LineReader* reader = static_cast<LineReader*>(std::calloc(1, sizeof(LineReader)));
    if (!reader)
        return nullptr;
    reader->buffer = static_cast<char*>(std::malloc(kLineReaderBufferSize));
    if (!reader->buffer) {
        std::free(reader);
        return nullptr;
    }
    reader->source = source;
    // With a null fill, source must be a FILE*.
    reader->fill = fill ? fill : IniTextFileFill;
    LineReaderReset(reader);
    return reader;
}

void LineReaderDispose(LineReader* reader)
{
    if (!reader)
        return;
    std::free(reader->buffer);
    std::free(reader);
}

void LineReaderReset(LineReader* reader)
{
    reader->remaining = 0;
    reader->cursor = reader->buffer;
    reader->lineCount = 0;
    reader->totalRead = 0;
    reader->lastLineEnd = 0;
    reader->lineStart = -1;
    reader->skippedLineEnds = 0;
    reader->skippedBlankBytes = 0;
}

int32_t LineReaderFill(LineReader* reader)
{
    // Refills only an empty buffer, so unread bytes are never overwritten.
    if (reader->remaining != 0)
        return 0;
    int32_t got = 0;
    int32_t rc = reader->fill(reader->source, kLineReaderBufferSize, &got, reader->buffer);
    if (rc < 0)
        return rc;
    reader->cursor = reader->buffer;
    reader->totalRead += got;
    reader->remaining = got;
    return rc;
}

int32_t LineReaderReadLine(LineReader* reader, char* line, int32_t maxLength, int32_t* length,
                           int32_t* endOfInput)
{
    *endOfInput = 0;
    // Bytes delivered minus bytes still unread: after one 2048-byte fill with 48 bytes left, the
    // line starts at offset 2000.
    reader->lineStart = reader->totalRead - reader->remaining;
    reader->skippedLineEnds = 0;
    int32_t n = 0;
    bool first = true;
    bool done = false;
    int32_t rc = 0;
    while (!done && !*endOfInput) {
        if (reader->remaining == 0) {
            rc = LineReaderFill(reader);
            if (rc < 0)
                break;
            // A zero-byte fill means end of input: endOfInput is set if no byte was stored, else
            // the stored text is returned as a last line.
            if (reader->remaining == 0) {
                if (n == 0)
                    *endOfInput = 1;
                else
                    done = true;  // a last line without a line end
                continue;
            }
        }
        char c = *reader->cursor;
        if (IsLineEnd(c)) {
            // On the first byte, a line end differing from the previous one is the second half of
            // a pair. An equal one ends an empty line ("a\r\rb" gives ""). At the start
            // lastLineEnd is 0, so a leading CR or LF is swallowed, while a leading NUL ends an
            // empty line.
            if (first && static_cast<unsigned char>(c) != reader->lastLineEnd) {
                // The second half of the previous line's end (CR LF, LF CR).
                ++reader->lineStart;
                ++reader->skippedLineEnds;
            } else {
                reader->lastLineEnd = static_cast<unsigned char>(c);
                done = true;
            }
        } else if (n < maxLength) {
            line[n++] = c;
        }
        ++reader->cursor;
        --reader->remaining;
        first = false;
    }
    line[n] = '\0';
    if (length)
        *length = n;
    // A line ended by end of input also counts; a failed read or an end with no bytes does not.
    if (done)
        ++reader->lineCount;
    return rc;
}

int32_t LineReaderNextNonBlank(LineReader* reader, char* line, int32_t maxLength, int32_t* length,
                               int32_t* endOfInput)
{
    reader->skippedBlankBytes = 0;
    for (;;) {
        int32_t n = 0;
        int32_t rc = LineReaderReadLine(reader, line, maxLength, &n, endOfInput);
        if (length)
            *length = n;
        if (rc < 0 || *endOfInput || !IsBlank(line, n))
            return rc;
        // Adds the swallowed pair byte, the stored bytes and one byte for the line end. Bytes
        // dropped past maxLength are not counted.
        reader->skippedBlankBytes += reader->skippedLineEnds + n + 1;
    }
}

int32_t LineReaderGetLineNumber(const LineReader* reader)
{
    // Counts every ended line, blank ones included, so it is the 1-based number of the line last
    // returned.
    return reader->lineCount;
}
