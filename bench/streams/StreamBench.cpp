// The memory stream and its string table against the standard library,
// measured side by side in one run: typed values written and read back
// through QVStream against the same through a std::vector<char> with memcpy,
// and distinct strings interned in a QVStringTable against a
// std::unordered_map. Prints the times and their ratios.
#include "BenchClock.h"
#include "QVMemoryStream.h"
#include "QVStringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The like-for-like standard version: a growing vector, an offset, memcpy.
class VectorStream {
public:
    // Write lays each value's bytes at the offset and grows the vector only by what that value
    // needs, so writing from empty leaves Size() equal to the bytes written, which main compares
    // with the memory stream.
    template <typename T>
    void Write(T value)
    {
        if (offset_ + sizeof value > bytes_.size())
            bytes_.resize(offset_ + sizeof value);
        std::memcpy(bytes_.data() + offset_, &value, sizeof value);
        offset_ += sizeof value;
    }
    template <typename T>
    T Read()
    {
        T value{};
        // Reading past the written bytes ends the run instead of returning a zero value.
        if (offset_ + sizeof value > bytes_.size())
            std::abort();
        std::memcpy(&value, bytes_.data() + offset_, sizeof value);
        offset_ += sizeof value;
        return value;
    }
    // Only the offset goes back; the bytes stay, so the reads that follow see what was written.
    void Rewind() { offset_ = 0; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<char> bytes_;
    size_t offset_ = 0;
};

// Four typed values per round: int32, double, bool, uint64.
double TimeStream(QVStream& stream, long rounds, double& sink)
{
    const double start = Seconds();
    // Through VectorStream one round is 4 + 8 + 1 + 8 = 21 bytes, so the default 2,500,000 rounds
    // make 52,500,000 bytes, and main requires the memory stream to end at that size.
    for (long i = 0; i < rounds; ++i) {
        stream.WriteInt(nullptr, int32_t(i));
        stream.WriteDouble(nullptr, double(i) * 0.5);
        stream.WriteBool(nullptr, (i & 1) != 0);
        stream.WriteUInt64(nullptr, uint64_t(i) << 20);
    }
    stream.SetOffset(0);
    for (long i = 0; i < rounds; ++i) {
        // Every value read is summed into sink, which main prints as the checksum, so the reads
        // have a visible result.
        sink += stream.ReadInt(nullptr);
        sink += stream.ReadDouble(nullptr);
        sink += stream.ReadBool(nullptr);
        sink += double(stream.ReadUInt64(nullptr));
    }
    return Seconds() - start;
}

double TimeVector(VectorStream& stream, long rounds, double& sink)
{
    const double start = Seconds();
    for (long i = 0; i < rounds; ++i) {
        stream.Write(int32_t(i));
        stream.Write(double(i) * 0.5);
        stream.Write(uint8_t((i & 1) != 0));
        stream.Write(uint64_t(i) << 20);
    }
    stream.Rewind();
    for (long i = 0; i < rounds; ++i) {
        sink += stream.Read<int32_t>();
        sink += stream.Read<double>();
        sink += stream.Read<uint8_t>() != 0;
        sink += double(stream.Read<uint64_t>());
    }
    return Seconds() - start;
}

}  // namespace

int main(int argc, char** argv)
{
    // Each round writes four values, so rounds is values / 4: the default 10,000,000 gives
    // 2,500,000 rounds, while 10 gives 2 rounds and 8 values.
    const long values = argc > 1 ? std::atol(argv[1]) : 10000000;
    const long strings = argc > 2 ? std::atol(argv[2]) : 1000000;
    const long rounds = values / 4;

    double sink = 0;
    QVMemoryStream memory;
    // Through a pointer the compiler cannot see through: the calls stay virtual.
    QVStream* volatile stream = &memory;
    const double ours = TimeStream(*stream, rounds, sink);
    VectorStream vector;
    const double theirs = TimeVector(vector, rounds, sink);
    // Both streams got the same values, so another byte count means they encode them differently,
    // and the times are then not reported.
    if (memory.GetSize() != vector.Size()) {
        std::printf("the two streams disagree: %u and %u bytes\n", unsigned(memory.GetSize()),
                    unsigned(vector.Size()));
        return 1;
    }
    std::printf("%ld typed values written, then read back (%u bytes)\n", rounds * 4,
                unsigned(memory.GetSize()));
    std::printf("  %-30s %8.2f ns/value\n", "QVMemoryStream via QVStream&", ours * 1e9 / double(rounds * 4));
    std::printf("  %-30s %8.2f ns/value\n", "std::vector<char> + memcpy", theirs * 1e9 / double(rounds * 4));
    std::printf("  ratio QVMemoryStream/vector  %.2f (target 1.5 or less)\n\n", ours / theirs);

    // Distinct texts whose first eight bytes differ, as names and values do.
    std::vector<std::string> texts;
    texts.reserve(size_t(strings));
    char text[32];
    for (long i = 0; i < strings; ++i) {
        // The index times 2654435761, in at least eight hex digits, then ".value"; index 0 gives
        // "00000000.value".
        std::snprintf(text, sizeof text, "%08lx.value", (unsigned long)(i) * 2654435761ul);
        texts.push_back(text);
    }
    QVStringTable table;
    // The table's time covers two passes over the same texts, the first adding each one and the
    // second finding it again; the returned indexes are summed for the check below.
    double start = Seconds();
    long long indexes = 0;
    for (const std::string& t : texts)
        indexes += table.GetIndexForString(BufferString(t.c_str()));
    for (const std::string& t : texts)
        indexes += table.GetIndexForString(BufferString(t.c_str()));
    const double interned = Seconds() - start;

    std::unordered_map<std::string, int32_t> map;
    start = Seconds();
    long long indexesStd = 0;
    // map.size() is read before the insert, so each new text gets the next index 0, 1, 2, ...; on
    // the second pass emplace finds the text and returns its stored index without inserting.
    for (const std::string& t : texts)
        indexesStd += map.emplace(t, int32_t(map.size())).first->second;
    for (const std::string& t : texts)
        indexesStd += map.emplace(t, int32_t(map.size())).first->second;
    const double mapped = Seconds() - start;
    // The table must match the map's index sum and count, or the run ends with 1.
    if (indexes != indexesStd || table.GetCount() != int32_t(map.size())) {
        std::printf("the string tables disagree\n");
        return 1;
    }
    std::printf("%ld distinct strings added, then found again\n", strings);
    // Each text goes through twice, hence the division by 2 * strings.
    std::printf("  %-30s %8.1f ns/string\n", "QVStringTable", interned * 1e9 / double(2 * strings));
    std::printf("  %-30s %8.1f ns/string\n", "std::unordered_map", mapped * 1e9 / double(2 * strings));
    std::printf("  ratio QVStringTable/unordered_map  %.2f (figure only)\n", interned / mapped);
    std::printf("(checksum %.0f)\n", sink);
    return 0;
}
