/*
 * Adapts a caller's std::istream to the LineReader fill callback. ReadLine turns the reader's
 * negative codes into raised errors.
 */
#include "LINESTRM.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "ToolboxCodes.h"

namespace {

const char kSource[] = "LINESTRM";

int32_t FillFromStream(void* in, int32_t maxBytes, int32_t* bytesRead, char* buffer)
{
    return LineStreamFill(static_cast<std::istream*>(in), maxBytes, bytesRead, buffer);
}

}  // namespace

int32_t LineStreamFill(std::istream* in, int32_t maxBytes, int32_t* bytesRead, char* buffer)
{
    in->read(buffer, maxBytes);
    *bytesRead = int32_t(in->gcount());
    // A short last read sets eofbit and failbit together, so eof() counts the end as success and
    // gcount still delivers the final bytes.
    if (in->good() || in->eof())
        return 0;
    return kToolboxIOError;
}

LineStream::LineStream(std::istream& in) : reader_(LineReaderCreate(FillFromStream, &in))
{
    if (!reader_) {
        TableString text = GetErrorCodeText(QE_OUT_OF_MEMORY);
        ThrowError(text.GetText(), "LineStream::LineStream", QE_OUT_OF_MEMORY, 0, kSource, __LINE__,
                   __TIME__);
    }
}

LineStream::~LineStream()
{
    LineReaderDispose(reader_);
}

void LineStream::ReadLine(char* line, int32_t lineSize, int32_t& length, bool& endOfInput)
{
    int32_t n = 0;
    int32_t eof = 0;
    // lineSize - 1 leaves room for the NUL the reader writes after at most maxLength bytes.
    int32_t rc = LineReaderNextNonBlank(reader_, line, lineSize - 1, &n, &eof);
    if (rc < 0) {
        DynamicString text;
        GetToolboxErrorText(rc, text);
        ThrowErrorWithText(text, "LineStream::ReadLine", QE_IO_ERROR, rc, kSource, __LINE__,
                           __TIME__);
    }
    // Set only after a successful read; when ReadLine raises, the caller's length and endOfInput
    // are left unchanged.
    endOfInput = eof != 0;
    length = n;
}
