// The buffered line reader: text line by line from any source that delivers
// bytes in blocks through a fill callback (a file, a standard stream), read
// through a 2048-byte buffer. CR, LF and NUL end a line; two different
// line-end bytes in a row are one line end, two equal ones end an empty line
// between them, and a CR or LF as the very first byte is swallowed.
//
//   "a\r\nb"  => "a", "b", then end of input   (line count 2)
//   "a\r\rb"  => "a", "", "b"
//   with maxLength 4, "abcdefg\n" => "abcd" (length 4); the rest of the line is dropped
//
// Lines longer than maxLength are cut at a byte, not at a character: a
// double-byte character may lose its trail byte (the NUL follows its lead byte).
//
// Failure contract: nothing raises. A fill callback's negative toolbox code
// ends the read: the bytes stored so far are NUL-terminated, their count is
// reported and the code is returned. Creation returns null when out of memory.
#pragma once

#include <cstdint>

// Delivers up to maxBytes bytes into buffer; 0 bytes means end of input.
// Returns a negative toolbox code on failure, else 0 or more.
using LineReaderFillFunction = int32_t (*)(void* source, int32_t maxBytes, int32_t* bytesRead,
                                           char* buffer);

constexpr int32_t kLineReaderBufferSize = 2048;

struct LineReader {
    void* source;
    LineReaderFillFunction fill;
    char* buffer;
    int32_t remaining;       // unread bytes in the buffer
    char* cursor;            // next unread byte
    int32_t lineCount;       // lines ended so far
    int32_t totalRead;       // bytes delivered by fill so far
    int32_t lastLineEnd;     // the byte that ended the previous line; 0 at the start
    int32_t lineStart;       // input offset of the current line's first byte; -1 at creation
    int32_t skippedLineEnds;
    int32_t skippedBlankBytes;
};

// The file fill: fread from the FILE* source; -5002 when the file's error
// indicator is set afterwards.
int32_t IniTextFileFill(void* file, int32_t maxBytes, int32_t* bytesRead, char* buffer);

// A null fill means IniTextFileFill. Null when out of memory.
LineReader* LineReaderCreate(LineReaderFillFunction fill, void* source);
void LineReaderDispose(LineReader* reader);  // null is ignored
// Counters, lastLineEnd and the buffer back to their starting values; the
// source is not rewound.
void LineReaderReset(LineReader* reader);
// The next line, at most maxLength bytes of it, into line (maxLength + 1
// bytes with the NUL); length may be null. *endOfInput is 1 when the input
// ended before any byte of a line.
int32_t LineReaderReadLine(LineReader* reader, char* line, int32_t maxLength, int32_t* length,
                           int32_t* endOfInput);
// The same, passing over lines made only of white space.
int32_t LineReaderNextNonBlank(LineReader* reader, char* line, int32_t maxLength, int32_t* length,
                               int32_t* endOfInput);
// Refills the buffer when it is empty, else 0.
int32_t LineReaderFill(LineReader* reader);
int32_t LineReaderGetLineNumber(const LineReader* reader);
