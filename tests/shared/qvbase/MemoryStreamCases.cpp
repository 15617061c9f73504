/*
 * Runs one randomised case of QVMemoryStream against Model, which holds the bytes and the offset
 * the stream must have. RunCase seeds TrapText and picks whether strings go through a
 * QVStringTable as indexes. It then applies 1 to kSteps random steps, each doing one operation on
 * both stream and model and checking that offset and size still agree. A last check compares the
 * bytes. Run wraps each operation that may raise: the code must be the expected one, and a raise
 * must leave offset, size, capacity and data pointer as they were. Any broken expectation throws
 * BrokenPromise naming the step.
 */
#include "MemoryStreamCases.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "QVMemoryStream.h"
#include "QVStringTable.h"
#include "TrapText.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The most steps one case takes; RunCase picks from 1 to this many.
const int kSteps = 24;
// 256 bytes below the top of the 32-bit range: from an offset here any write of 256 bytes or more
// ends past 0xFFFFFFFF.
const uint32_t kNearTop = 0xFFFFFF00u;

// What the stream must hold.
struct Model {
    std::string bytes;
    uint32_t offset = 0;
    bool withTable = false;
    // indexes and strings mirror the table: each distinct non-empty text takes the next index in
    // order of first use.
    std::map<std::string, int32_t> indexes;
    std::vector<std::string> strings;

    int32_t IndexFor(const std::string& text)
    {
        // An empty string is written as index -1 and never enters the table.
        if (text.empty())
            return -1;
        auto found = indexes.find(text);
        if (found != indexes.end())
            return found->second;
        strings.push_back(text);
        return indexes[text] = int32_t(strings.size() - 1);
    }
    // The raise a write of count bytes at the offset must make, or 0: an end
    // past 4 GiB, or growth to gigabytes that a 32-bit process cannot have.
    int WriteFailure(uint64_t count) const
    {
        // Summed in 64 bits so it cannot wrap: offset 0xFFFFFF00 plus 256 bytes gives 0x100000000,
        // an overflow.
        const uint64_t end = uint64_t(offset) + count;
        if (end > 0xFFFFFFFFull)
            return QE_UINT32_OVERFLOW;
        return end > 0x40000000ull ? QE_OUT_OF_MEMORY : 0;
    }
    void Write(const std::string& data)
    {
        // A write past the end first fills the gap with zero bytes.
        if (offset > bytes.size())
            bytes.resize(offset, '\0');
        if (offset + data.size() > bytes.size())
            bytes.resize(offset + data.size());
        bytes.replace(offset, data.size(), data);
        offset += uint32_t(data.size());
    }
    // Summed in 64 bits so an offset near the top cannot wrap and claim bytes that are not there.
    bool Has(uint32_t count) const { return uint64_t(offset) + count <= bytes.size(); }
    std::string Take(uint32_t count)
    {
        std::string taken = bytes.substr(offset, count);
        offset += count;
        return taken;
    }
};

// What must not change when an operation raises; data is compared as a pointer, so a raise that
// moved the buffer is caught too.
struct State {
    uint32_t offset;
    uint32_t size;
    uint32_t capacity;
    const char* data;
};

State StateOf(const QVMemoryStream& stream)
{
    return {stream.GetOffset(), stream.GetSize(), stream.GetCapacity(), stream.GetData()};
}

template <typename T>
std::string BytesOf(T value)
{
    // The object's bytes in the machine's byte order, as the model expects the stream to store
    // them.
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Whether value is the one stored as bytes. A double is returned through the
// x87 registers, which quiet a signalling NaN: any NaN stands for a NaN.
template <typename T>
bool SameValue(T value, const std::string& bytes)
{
    return BytesOf(value) == bytes;
}

template <>
bool SameValue(double value, const std::string& bytes)
{
    double stored;
    // memcpy reads the stored bytes as a double without breaking aliasing rules.
    std::memcpy(&stored, bytes.data(), sizeof stored);
    return BytesOf(value) == bytes || (std::isnan(value) && std::isnan(stored));
}

void Expect(bool held, const std::string& what)
{
    if (!held)
        throw BrokenPromise(what);
}

// Runs operation, which must raise expected (0: nothing). A raise leaves the
// stream's state as it was.
template <typename Operation>
void Run(QVMemoryStream& stream, int expected, const std::string& what, Operation operation)
{
    // Taken before the operation so a raise can be checked against it.
    const State before = StateOf(stream);
    int raised = 0;
    try {
        operation();
    } catch (const QEException& failure) {
        raised = failure.GetErrorCode();
        // A raise with another code is passed on and ends the case.
        if (raised != expected)
            throw;
        const State after = StateOf(stream);
        Expect(after.offset == before.offset && after.size == before.size
                   && after.capacity == before.capacity && after.data == before.data,
               what + ": the raise changed the stream");
    }
    // This also fails an operation that raised nothing when a code was expected, or raised when
    // none was.
    Expect(raised == expected, what + ": raised " + std::to_string(raised) + ", not "
                                   + std::to_string(expected));
}

// A typed value written and read through the model.
template <typename T>
void TypedStep(QVMemoryStream& stream, Model& model, TrapText& random, const char* type,
               void (QVMemoryStream::*write)(const char*, T), T (QVMemoryStream::*read)(const char*))
{
    // Half the steps write a value of random bits, so doubles also take NaNs and infinities.
    if (random.OneIn(2)) {
        T value;
        // Two 32-bit draws give 64 bits; the value takes the first sizeof(T) bytes of them.
        uint64_t bits = uint64_t(random.Next()) << 32 | random.Next();
        std::memcpy(&value, &bits, sizeof value);
        int failure = model.WriteFailure(sizeof value);
        Run(stream, failure, std::string("Write") + type, [&] { (stream.*write)("v", value); });
        // The model changes only after a write that did not raise, since a raise leaves the stream
        // as it was.
        if (!failure)
            model.Write(BytesOf(value));
        return;
    }
    // A read of more bytes than remain must raise QE_BAD_FILE_FORMAT.
    if (!model.Has(sizeof(T))) {
        Run(stream, QE_BAD_FILE_FORMAT, std::string("Read") + type, [&] { (stream.*read)("v"); });
        return;
    }
    T value = (stream.*read)("v");
    Expect(SameValue(value, model.Take(sizeof(T))), std::string("Read") + type + " reads other bytes");
}

void BoolStep(QVMemoryStream& stream, Model& model, TrapText& random)
{
    if (random.OneIn(2)) {
        bool value = random.OneIn(2);
        int failure = model.WriteFailure(1);
        Run(stream, failure, "WriteBool", [&] { stream.WriteBool("b", value); });
        if (!failure)
            model.Write(std::string(1, value ? '\1' : '\0'));
    } else if (!model.Has(1)) {
        Run(stream, QE_BAD_FILE_FORMAT, "ReadBool", [&] { stream.ReadBool("b"); });
    } else {
        // Any non-zero byte reads as true.
        Expect(stream.ReadBool("b") == (model.Take(1)[0] != '\0'), "ReadBool reads another value");
    }
}

void StringStep(QVMemoryStream& stream, Model& model, TrapText& random)
{
    if (random.OneIn(2)) {
        std::string text = random.Text({"a", "abc", ""}, 4, 30, 0);
        DynamicString value(text.c_str());
        // With a table a string is stored as its 4-byte index; without one as its bytes and a NUL.
        std::string expected = model.withTable ? BytesOf(model.IndexFor(text)) : text + '\0';
        // (The table keeps a string added before its index failed to be written.)
        int failure = model.WriteFailure(expected.size());
        Run(stream, failure, "WriteString", [&] { stream.WriteString("s", value, false, false); });
        if (!failure)
            model.Write(expected);
        return;
    }
    DynamicString value;
    if (model.withTable) {
        if (!model.Has(4)) {
            Run(stream, QE_BAD_FILE_FORMAT, "ReadString", [&] { stream.ReadString("s", value); });
            return;
        }
        int32_t index;
        // The index is read from the model's bytes without moving the model's offset.
        std::memcpy(&index, model.bytes.data() + model.offset, 4);
        // An index at or past the table's size must raise, yet the stream still passes its 4
        // bytes.
        if (index >= int32_t(model.strings.size())) {
            // The index is read before the table refuses it.
            try {
                stream.ReadString("s", value);
            } catch (const QEException& failure) {
                Expect(failure.GetErrorCode() == QE_BAD_FILE_FORMAT, "ReadString raised another code");
                model.offset += 4;
                Expect(stream.GetOffset() == model.offset, "ReadString left another offset");
                return;
            }
            throw BrokenPromise("ReadString took an index past the table");
        }
        stream.ReadString("s", value);
        model.offset += 4;
        // A negative index reads as the empty string.
        Expect(value.GetText() == (index < 0 ? std::string() : model.strings[size_t(index)]),
               "ReadString reads another string");
        return;
    }
    // Without a table a string runs to the next NUL; an offset at or past the end finds none, and
    // the read must raise.
    size_t nul = model.offset < model.bytes.size() ? model.bytes.find('\0', model.offset) : std::string::npos;
    if (nul == std::string::npos) {
        Run(stream, QE_BAD_FILE_FORMAT, "ReadString", [&] { stream.ReadString("s", value); });
        return;
    }
    stream.ReadString("s", value);
    // The NUL is taken too, then dropped from the expected text.
    std::string expected = model.Take(uint32_t(nul - model.offset + 1));
    expected.pop_back();
    Expect(value.GetText() == expected, "ReadString reads another string");
}

void Step(QVMemoryStream& stream, QVStringTable& table, Model& model, QVMemoryStream& other, TrapText& random)
{
    // Twelve kinds of step; 7 and 8 both pick strings, so they come twice as often, and the
    // default case is step 11, the table.
    switch (random.Below(12)) {
    case 0: {
        uint32_t size = uint32_t(model.bytes.size());
        // One step in 12 puts the offset near the top of the 32-bit range; the others pick one up
        // to 23 bytes past the end.
        uint32_t offset = random.OneIn(12) ? kNearTop + uint32_t(random.Below(0x100))
                                          : uint32_t(random.Below(int(size) + 24));
        stream.SetOffset(offset);
        model.offset = offset;
        break;
    }
    case 1: {
        // Near 4 GiB a write always passes the end of the 32-bit range.
        uint32_t count = model.offset >= kNearTop ? 0x100 + uint32_t(random.Below(64))
                                                  : uint32_t(random.OneIn(20) ? random.Below(70000) : random.Below(40));
        std::string data(count, '\0');
        for (char& c : data)
            c = char(random.Below(256));
        int failure = model.WriteFailure(count);
        Run(stream, failure, "WriteBytes", [&] { stream.WriteBytes(data.data(), count); });
        if (!failure)
            model.Write(data);
        break;
    }
    case 2: {
        uint32_t count = uint32_t(random.Below(48));
        // Code 0 allows a short read; a non-zero code is the one the stream must raise when fewer
        // than count bytes remain.
        int32_t code = random.OneIn(2) ? 0 : (random.OneIn(2) ? QE_BAD_FILE_FORMAT : QE_FILE_NOT_FOUND);
        std::vector<char> buffer(count + 1);
        if (!model.Has(count) && code != 0) {
            Run(stream, code, "ReadBytes", [&] { stream.ReadBytes(buffer.data(), count, code); });
            break;
        }
        // A short read returns what remains, or 0 when the offset is already past the end.
        uint32_t expectedCount = model.Has(count) ? count
            : (model.offset <= model.bytes.size() ? uint32_t(model.bytes.size()) - model.offset : 0);
        uint32_t read = stream.ReadBytes(buffer.data(), count, code);
        Expect(read == expectedCount, "ReadBytes reads another count");
        if (expectedCount > 0)
            Expect(std::string(buffer.data(), read) == model.Take(expectedCount), "ReadBytes reads other bytes");
        break;
    }
    case 3:
        TypedStep<int32_t>(stream, model, random, "Int", &QVMemoryStream::WriteInt, &QVMemoryStream::ReadInt);
        break;
    case 4:
        TypedStep<double>(stream, model, random, "Double", &QVMemoryStream::WriteDouble,
                          &QVMemoryStream::ReadDouble);
        break;
    case 5:
        TypedStep<uint64_t>(stream, model, random, "UInt64", &QVMemoryStream::WriteUInt64,
                            &QVMemoryStream::ReadUInt64);
        break;
    case 6:
        BoolStep(stream, model, random);
        break;
    case 7:
    case 8:
        StringStep(stream, model, random);
        break;
    case 9:
        if (model.offset > model.bytes.size()) {
            // Truncating at an offset past the end is a program error and does not grow the
            // stream.
            Run(stream, QE_PROGRAM_ERROR, "TruncateAtCurrentOffset", [&] { stream.TruncateAtCurrentOffset(); });
        } else {
            stream.TruncateAtCurrentOffset();
            model.bytes.resize(model.offset);
        }
        break;
    case 10: {
        // A copy from this stream itself or from the other one.
        bool self = random.OneIn(2);
        QVMemoryStream& source = self ? stream : other;
        // The expected bytes are taken before the write, so a copy from the stream itself must
        // give the bytes as they were before it began.
        std::string sourceBytes = self ? model.bytes : std::string(other.GetData() ? other.GetData() : "", other.GetSize());
        uint32_t start = uint32_t(random.Below(int(sourceBytes.size()) + 8));
        // A count of 0xFFFFFFFF copies to the end of the source, as substr does for the model.
        uint32_t count = random.OneIn(4) ? 0xFFFFFFFFu : uint32_t(random.Below(64));
        // Only a start past the source's end is a program error; a start exactly at the end copies
        // nothing.
        if (start > sourceBytes.size()) {
            Run(stream, QE_PROGRAM_ERROR, "WriteStream", [&] { stream.WriteStream(source, start, count); });
            break;
        }
        std::string copied = sourceBytes.substr(start, count);
        int failure = model.WriteFailure(copied.size());
        Run(stream, failure, "WriteStream", [&] { stream.WriteStream(source, start, count); });
        if (!failure)
            model.Write(copied);
        break;
    }
    default: {
        std::string text = random.Text({"a", "abc"}, 3, 30, 0);
        // The table's index must follow the model's order of first use.
        int32_t index = table.GetIndexForString(DynamicString(text.c_str()));
        Expect(index == model.IndexFor(text), "the table gives another index");
        // Indexes asked for run from -1 to two past the last entry, so the empty-string index and
        // refusals are both tried.
        int32_t asked = int32_t(random.Below(int(model.strings.size()) + 3)) - 1;
        if (asked >= int32_t(model.strings.size())) {
            try {
                table.GetStringForIndex(asked);
            } catch (const QEException& failure) {
                Expect(failure.GetErrorCode() == QE_BAD_FILE_FORMAT, "GetStringForIndex raised another code");
                break;
            }
            throw BrokenPromise("GetStringForIndex took an index past the table");
        }
        Expect(table.GetStringForIndex(asked).GetText()
                   == (asked < 0 ? std::string() : model.strings[size_t(asked)]),
               "GetStringForIndex gives another string");
        // Every text must hash into 0 to kBucketCount minus 1.
        int hash = QVStringTable::Hash(DynamicString(text.c_str()));
        Expect(hash >= 0 && hash < QVStringTable::kBucketCount, "a hash outside the buckets");
        break;
    }
    }
    // After every step, raised or not, offset and size must equal the model's.
    Expect(stream.GetOffset() == model.offset, "the offset is not the model's");
    Expect(stream.GetSize() == model.bytes.size(), "the size is not the model's");
}

}  // namespace

int MemoryStreamCases::RunCase(uint32_t seed)
{
    TrapText random(seed);
    QVStringTable table;
    Model model;
    // One case in three writes strings through the table.
    model.withTable = random.OneIn(3);
    QVMemoryStream stream(model.withTable ? &table : nullptr);
    // A second stream with bytes of its own, the source when a copy does not come from the stream
    // itself.
    QVMemoryStream other;
    std::string otherText = random.Text({}, 8, 20, 0);
    other.WriteBytes(otherText.data(), uint32_t(otherText.size()));
    int steps = 1 + random.Below(kSteps);
    for (int i = 0; i < steps; ++i)
        Step(stream, table, model, other, random);
    // Bytes are compared only when the model holds some, and only up to the model's size.
    Expect(model.bytes.empty() || std::memcmp(stream.GetData(), model.bytes.data(), model.bytes.size()) == 0,
           "the stream holds other bytes than the model");
    return 0;
}
