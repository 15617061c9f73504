// LineStream: the non-blank lines of a standard input stream, read through the
// buffered line reader (LineReader.h). The stream belongs to the caller and
// must outlive the LineStream.
//
//   std::istringstream in("a\r\n\r\n  \r\nb");
//   LineStream lines(in);
//   lines.ReadLine(line, sizeof line, length, end);   // "a"
//   lines.ReadLine(line, sizeof line, length, end);   // "b"
//   lines.ReadLine(line, sizeof line, length, end);   // end true, length 0
//
// Failure contract: the constructor raises -17000 when the reader can't be
// made; ReadLine raises -17200 with the line reader's toolbox text ("I/O
// Error") and the toolbox code as API error code when the stream fails other
// than by reaching its end (line then holds what was read).
#pragma once

#include "LineReader.h"

#include <cstdint>
#include <istream>

class LineStream {
public:
    explicit LineStream(std::istream& in);
    ~LineStream();
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

    // The next non-blank line: at most lineSize - 1 bytes and the NUL.
    void ReadLine(char* line, int32_t lineSize, int32_t& length, bool& endOfInput);

private:
    LineReader* reader_;
};

// The reader's fill over a stream: 0, also at the end of the input (eofbit
// with failbit); -5262 when the stream failed otherwise.
int32_t LineStreamFill(std::istream* in, int32_t maxBytes, int32_t* bytesRead, char* buffer);
