/*
 * Reads INI documents into an IniText context. ReadFile validates the path and lets ReadAsBinary
 * try the two compressed forms by their signature; otherwise it hands the file to the text parser.
 * Each failure becomes a QEException with the path text appended. ReadString decodes the
 * text-encoded form when present and parses through a LineStream over the text in place. The
 * boolean getter maps the parser's outcomes onto value and valid, and the parser's section
 * callback forwards to the object's own filter function.
 */
#include "INIOBJ.h"

#include "Compressor.h"
#include "ErrorCodes.h"
#include "HeapBuffer.h"
#include "LINESTRM.h"
#include "QEException.h"
#include "RSTRING.h"
#include "ToolboxCodes.h"

#include <io.h>

#include <cstdio>
#include <cstring>
#include <istream>
#include <streambuf>

namespace {

const char kSource[] = "INIOBJ";
const char kBinaryMarker[] = "QuorvalisBinary";
const char kTextMarker[] = "QuorvalisBinaryText";
// Lengths without the NUL; because the text marker begins with the binary marker, a text-encoded
// file also passes the binary check.
constexpr size_t kBinaryMarkerLength = sizeof kBinaryMarker - 1;
constexpr size_t kTextMarkerLength = sizeof kTextMarker - 1;
// The header field that holds the marker; the binary layout's words follow at 20, 24 and 28.
constexpr size_t kSignatureSize = 20;
// The smallest binary file: the 20-byte field plus three 4-byte words.
constexpr int64_t kBinaryHeaderSize = 32;

// Owns a C stream; closes it on every way out.
class FileHolder {
public:
    explicit FileHolder(FILE* file) : file_(file) {}
    ~FileHolder()
    {
        if (file_)
            std::fclose(file_);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    FILE* Get() const { return file_; }

private:
    FILE* file_;
};

// An input stream buffer over a text held elsewhere: nothing is copied.
class TextInputBuffer : public std::streambuf {
public:
    TextInputBuffer(const char* text, size_t length)
    {
        // setg takes non-const pointers; the stream only reads, and the text must outlive the
        // stream.
        char* begin = const_cast<char*>(text);
        setg(begin, begin, begin + length);
    }
};

// "Error reading from file '<path>'."
void AppendReadErrorText(DynamicString& text, const PathBase& path)
{
    DynamicString note;
    {
        // The table text is copied into note and released at the end of the block.
        TableString table = StringTable::GetString("ERR_DESCR", "QE_CANT_READ_FILE_ELAB", nullptr);
        note.Assign(table.GetText());
    }
    // The path replaces the first argument placeholder of the message.
    note.ReplaceArgument(path.GetText(), 1);
    text.Append(note);
}

[[noreturn]] void ThrowReadAsBinary(int code, int line)
{
    ThrowError(nullptr, "IniObj::ReadAsBinary", code, 0, kSource, line, __TIME__);
}

// Reads count bytes at the stream's position; a short read or an error
// indicator raises -17200.
void ReadExactly(FILE* file, void* buffer, size_t count)
{
    // Either a short count or the stream's error flag raises the I/O error.
    if (std::fread(buffer, 1, count, file) != count || std::ferror(file))
        ThrowReadAsBinary(QE_IO_ERROR, __LINE__);
}

// Whether the file exists: a complete path as it is, any other below the
// current folder.
bool IniFileExists(const PathBase& path)
{
    // A relative path is tried only against the current folder.
    if (path.IsComplete())
        return path.FileExists();
    Path candidate;
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    // A failed or over-long current folder leaves candidate empty before the component is
    // appended.
    if (length > 0 && length < MAX_PATH)
        candidate = folder;
    candidate.NormalizeDriveSpec();
    candidate.AppendComponent(path.GetText());
    return PathExists(candidate, false, kPathIsFile);
}

}  // namespace

IniObj::IniObj()
{
    Create();
}

IniObj::IniObj(const PathBase& path)
{
    // A failing Create leaves context_ null, so only a failing read needs the cleanup below.
    Create();
    try {
        ReadFile(path);
    } catch (...) {
        // No destructor runs for an object whose constructor failed.
        IniTextDispose(context_);
        throw;
    }
}

IniObj::~IniObj()
{
    IniTextDispose(context_);
}

void IniObj::Create()
{
    IniTextContext* context = IniTextCreate();
    if (!context)
        ThrowError(nullptr, "IniObj::Create", QE_OUT_OF_MEMORY, 0, kSource, __LINE__, __TIME__);
    // The old document is disposed only after the new context exists, so a failed Create keeps the
    // old one.
    IniTextDispose(context_);
    context_ = context;
    // The object's filter fields and the new context's filter are reset together, so they agree.
    filterByName_ = false;
    sectionFilter_ = nullptr;
    sectionFilterData_ = nullptr;
    IniTextSetSectionFilter(context_, nullptr, nullptr);
}

void IniObj::ReadFile(const PathBase& path)
{
    DynamicString reason;
    // Validation comes before any open, so an invalid path gets its own code and its reason.
    if (!path.IsValid(false, &reason)) {
        DynamicString description;
        AppendReadErrorText(description, path);
        description.Append("\n");
        description.Append(reason);
        ThrowError(description.GetText(), "IniObj::ReadFile", QE_INVALID_PATHNAME, 0, kSource,
                   __LINE__, __TIME__);
    }
    bool compressed = false;
    // Only QEExceptions are rewrapped; each keeps its codes, and the read error text is appended
    // to its description.
    try {
        compressed = ReadAsBinary(path);
    } catch (const QEException& e) {
        DynamicString description(e.GetDescription());
        description.Append("\n");
        AppendReadErrorText(description, path);
        ThrowErrorWithText(description, "IniObj::ReadFile", e.GetErrorCode(), e.GetAPIErrorCode(),
                           kSource, __LINE__, __TIME__);
    }
    // A compressed read has already parsed the text, so the text parser is skipped.
    if (compressed) {
        wasBinary_ = true;
        return;
    }
    // A non-negative result means the text was parsed; a negative toolbox code is translated
    // below.
    const int32_t rc = IniTextReadFile(context_, path.GetText());
    if (rc >= 0)
        return;
    // Given the earlier open in ReadAsBinary, this is reached only when the file vanished before
    // its text failed to read.
    if (!IniFileExists(path)) {
        DynamicString description;
        {
            TableString text = StringTable::GetString("ERR_DESCR", "CANT_FIND_FILE", nullptr);
            description.Assign(text.GetText());
        }
        description.ReplaceArgument(path.GetText(), 1);
        ThrowErrorWithText(description, "IniObj::ReadFile", QE_FILE_NOT_FOUND, 0, kSource, __LINE__,
                           __TIME__);
    }
    DynamicString description;
    GetToolboxErrorText(rc, description);
    description.Append("\n");
    AppendReadErrorText(description, path);
    ThrowErrorWithText(description, "IniObj::ReadFile", ToolboxErrorToErrorCode(rc), rc, kSource,
                       __LINE__, __TIME__);
}

bool IniObj::ReadAsBinary(const PathBase& path)
{
    // FileHolder closes the file on every return and throw below.
    FileHolder file(std::fopen(path.GetText(), "rb"));
    if (!file.Get())
        ThrowReadAsBinary(QE_UNABLE_TO_OPEN_FILE, __LINE__);
    // In 64 bits; -1 when the length can't be read (a pipe, a device).
    const int64_t fileSize = _filelengthi64(_fileno(file.Get()));
    if (fileSize < 0)
        ThrowReadAsBinary(QE_IO_ERROR, __LINE__);

    uint8_t header[kSignatureSize];
    // A short read is not an error here: a file under 20 bytes is simply plain text.
    const size_t got = std::fread(header, 1, sizeof header, file.Get());
    if (std::ferror(file.Get()))
        ThrowReadAsBinary(QE_IO_ERROR, __LINE__);
    // Only the first 15 bytes are compared, so both compressed forms pass.
    if (got < sizeof header || std::memcmp(header, kBinaryMarker, kBinaryMarkerLength) != 0)
        return false;

    DynamicString iniText;
    // Tested after the binary marker, because both forms start alike; the text-encoded form wins.
    if (std::memcmp(header, kTextMarker, kTextMarkerLength) == 0) {
        // Everything after the 19-byte marker is encoded text; for example, a 119-byte file gives
        // 100 bytes.
        const int64_t encodedSize = fileSize - int64_t(kTextMarkerLength);
        // Keeps encodedSize + 1 within int32 for Reserve.
        if (encodedSize >= INT32_MAX)
            ThrowReadAsBinary(QE_OUT_OF_MEMORY, __LINE__);
        // The header read left the stream at 20, so it goes back to 19, where the encoded text
        // starts.
        if (_fseeki64(file.Get(), int64_t(kTextMarkerLength), SEEK_SET) != 0)
            ThrowReadAsBinary(QE_IO_ERROR, __LINE__);
        DynamicString encoded;
        // A capacity below the one asked for is treated as out of memory.
        if (encoded.Reserve(int32_t(encodedSize + 1)) < int32_t(encodedSize + 1))
            ThrowReadAsBinary(QE_OUT_OF_MEMORY, __LINE__);
        char* buffer = encoded.GetWritableBuffer();
        buffer[0] = '\0';
        ReadExactly(file.Get(), buffer, size_t(encodedSize));
        buffer[encodedSize] = '\0';
        // InvalidateLength follows the direct writes into the string's buffer.
        encoded.InvalidateLength();
        GetOvCompressor().CompressedStringToString(encoded, iniText);
    } else {
        // Below 32 bytes, the layout words at 20 to 28 would lie past the end of the file.
        if (fileSize < kBinaryHeaderSize)
            ThrowReadAsBinary(QE_BAD_FILE_FORMAT, __LINE__);
        // The whole file is held in one buffer whose size is 32-bit.
        if (fileSize > int64_t(UINT32_MAX))
            ThrowReadAsBinary(QE_OUT_OF_MEMORY, __LINE__);
        const uint32_t size = uint32_t(fileSize);
        // HeapBuffer raises -17000 when allocation fails and frees the block on every exit.
        HeapBuffer buffer(size);
        uint8_t* bytes = buffer.GetData();
        // The 20 header bytes already read are copied in, and the rest is read from position 20;
        // size - 20 is at least 12 after the check above.
        std::memcpy(bytes, header, sizeof header);
        ReadExactly(file.Get(), bytes + sizeof header, size - sizeof header);
        const uint32_t dataOffset = ReadLittleEndianWord(bytes + 20);
        const uint32_t length = ReadLittleEndianWord(bytes + 28);
        // The word at 24 must be zero, the data offset must lie within the file, and the length
        // must not be all ones.
        if (ReadLittleEndianWord(bytes + 24) != 0 || dataOffset > size || length == 0xFFFFFFFF)
            ThrowReadAsBinary(QE_BAD_FILE_FORMAT, __LINE__);
        // The length comes from the file: it is checked against what the
        // stream can give before anything is allocated for it.
        if (length >= uint32_t(INT32_MAX) || !IsPlausibleInflatedLength(length, size - dataOffset))
            ThrowReadAsBinary(QE_BAD_FILE_FORMAT, __LINE__);
        // Room for the declared length plus the NUL written at text[length].
        if (iniText.Reserve(int32_t(length + 1)) < int32_t(length + 1))
            ThrowReadAsBinary(QE_OUT_OF_MEMORY, __LINE__);
        char* text = iniText.GetWritableBuffer();
        // In, the room given; out, the bytes produced, which must equal the declared length.
        uint32_t produced = length;
        GetOvCompressor().UncompressRaw(reinterpret_cast<uint8_t*>(text), &produced,
                                        bytes + dataOffset, size - dataOffset);
        if (produced != length)
            ThrowReadAsBinary(QE_BAD_FILE_FORMAT, __LINE__);
        text[length] = '\0';
        iniText.InvalidateLength();
    }
    ReadString(iniText);
    return true;
}

void IniObj::ReadString(const String& text)
{
    DynamicString decoded;
    const String* source = &text;
    // Only the marker's length is compared, so a text of any length may carry the marker.
    if (std::strncmp(text.GetText(), kTextMarker, kTextMarkerLength) == 0) {
        // The encoded part starts right after the 19-byte marker.
        const BufferString encoded(static_cast<const char*>(text.GetText() + kTextMarkerLength));
        GetOvCompressor().CompressedStringToString(encoded, decoded);
        source = &decoded;
        // The object is marked only when the marker was found.
        wasBinary_ = true;
    }
    // Parses straight from the source's bytes, which stay alive for the whole parse as the
    // argument or the local decoded string.
    TextInputBuffer buffer(source->GetText(), size_t(source->GetLength()));
    std::istream in(&buffer);
    LineStream lines(in);
    const int32_t rc = IniTextParse(context_, IniObjLineStreamSource, &lines);
    if (rc < 0) {
        DynamicString description;
        GetToolboxErrorText(rc, description);
        ThrowError(description.GetText(), "IniObj::ReadString", ToolboxErrorToErrorCode(rc), rc,
                   kSource, __LINE__, __TIME__);
    }
}

bool IniObj::Get(const char* section, const char* key, bool& value, bool& valid)
{
    int32_t read = 0;
    const int32_t rc = IniTextGetBoolean(context_, section, key, &read);
    // Positive: a True or False value was read.
    if (rc > 0) {
        valid = true;
        value = read != 0;
        return true;
    }
    // Zero: the item is absent or blank, and value keeps what the caller put there.
    if (rc == 0) {
        valid = true;
        return false;
    }
    // An unrecognized word is reported through valid, not raised.
    if (rc == kToolboxInvalidBooleanValue) {
        valid = false;
        return false;
    }
    // Any other negative code is a parser failure and raises.
    DynamicString description;
    GetToolboxErrorText(rc, description);
    ThrowErrorWithText(description, "IniObj::Get", ToolboxErrorToErrorCode(rc), rc, kSource,
                       __LINE__, __TIME__);
}

bool IniObj::Get(const char* section, const char* key, bool& value)
{
    bool valid = false;
    // Callers that do not need valid get false both for an absent item and for an invalid one.
    return Get(section, key, value, valid);
}

void IniObj::SetSectionFilter(IniObjSectionFilter filter)
{
    sectionFilter_ = filter;
    // The filter data is always reset to null here; MatchSectionName ignores its data.
    sectionFilterData_ = nullptr;
    // The parser receives this object as its data, so it calls back into the current
    // sectionFilter_.
    if (filter)
        IniTextSetSectionFilter(context_, CallSectionFilter, this);
    else
        IniTextSetSectionFilter(context_, nullptr, nullptr);
}

void IniObj::ClearSectionFilter()
{
    // Also turns off name matching, which SetSectionFilter(nullptr) leaves as it is.
    filterByName_ = false;
    sectionFilter_ = nullptr;
    sectionFilterData_ = nullptr;
    IniTextSetSectionFilter(context_, nullptr, nullptr);
}

int32_t IniObj::CallSectionFilter(IniTextContext*, void* data, const char* sectionName)
{
    IniObj* object = static_cast<IniObj*>(data);
    // Forwards with the object, because the parser knows only its context and the data pointer.
    return object->sectionFilter_(object, object->sectionFilterData_, sectionName);
}

int32_t IniObj::MatchSectionName(IniObj* object, void*, const char* sectionName)
{
    // With name filtering off, every section is kept.
    if (!object->filterByName_)
        return 1;
    // Compare with true ignores case.
    return object->filterSectionName_.Compare(sectionName, true) == 0 ? 1 : 0;
}

int32_t IniObjStringSink(void* data, const char* line)
{
    IniObjStringSinkData* sink = static_cast<IniObjStringSinkData*>(data);
    try {
        // A growth failure raised as a QEException becomes the toolbox out-of-memory code, because
        // the writer works with codes.
        sink->out->Append(line);
        sink->out->Append(sink->lineFeedOnly ? "\n" : "\r\n");
    } catch (const QEException&) {
        return kToolboxOutOfMemory;
    }
    return 0;
}

int32_t IniObjMeasureSink(void* data, const char* line)
{
    IniObjMeasureSinkData* measure = static_cast<IniObjMeasureSinkData*>(data);
    ++measure->lines;
    // Only the line's own bytes are counted.
    measure->bytes += int32_t(std::strlen(line));
    return 0;
}

int32_t IniObjLineStreamSource(void* lineStream, char* line, int32_t maxLength,
                               int32_t* endOfInput, int32_t* /*lineNumber*/)
{
    // The parser never raises: the stream's failure goes back as its code.
    try {
        int32_t length = 0;
        bool eof = false;
        // The parser's buffer holds maxLength bytes and a NUL, so ReadLine is given maxLength + 1.
        static_cast<LineStream*>(lineStream)->ReadLine(line, maxLength + 1, length, eof);
        *endOfInput = eof || length == 0 ? 1 : 0;
        return 0;
    } catch (const QEException& e) {
        // A zero or positive API code would read as success, so it is replaced by the I/O error
        // code.
        return e.GetAPIErrorCode() < 0 ? e.GetAPIErrorCode() : kToolboxIOError;
    }
}
