// Numbers written and read by the foundation against the C library, side by
// side in one run: 1 000 000 doubles formatted with the XML stream's own
// format ("%.16g", '.' kind) against snprintf, and read back with
// String::ToDouble against strtod. Prints the times and their ratios. Then a
// start tag of n and of 2n attributes read and its attributes taken by name,
// in the tag's order and in the reverse order; the ratio of the two times
// shows how they grow (2 linear, 4 quadratic).
#include "BenchClock.h"
#include "BenchGrowth.h"
#include "QVMemoryStream.h"
#include "QVXmlMemoryStream.h"
#include "qestring.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The state of an xorshift generator, fixed so that every run draws the same values; it must not
// be zero, since a zero state would only ever yield zero.
uint64_t g_state = 0x9E3779B97F4A7C15ull;

// One xorshift step with the shifts 13, 7 and 17: it changes the shared state and returns its new
// value.
uint64_t NextBits()
{
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return g_state;
}

// Finite doubles of every magnitude, and as many of everyday size.
std::vector<double> MakeValues(long count)
{
    std::vector<double> values;
    values.reserve(size_t(count));
    // Odd slots take everyday values and even slots take raw bit patterns. A draw that is rejected
    // pushes nothing, so the next draw fills the same even slot and the two kinds keep
    // alternating.
    while (long(values.size()) < count) {
        uint64_t bits = NextBits();
        double value;
        if (values.size() % 2) {
            // bits % 2000000 lies in [0, 1999999], so value lies in [-15000, 16249.984375] in
            // steps of 1/64. All of these are exact in a double; for example, 1000000 gives 15625
            // - 15000 = 625.
            value = double(int64_t(bits % 2000000)) / 64.0 - 15000.0;
        } else {
            std::memcpy(&value, &bits, sizeof value);
            // value != value rejects NaN, and value - value is NaN for an infinity, so only finite
            // patterns are kept.
            if (value != value || value - value != 0.0)
                continue;
        }
        values.push_back(value);
    }
    return values;
}

void Report(const char* title, const char* ours, double oursSeconds, const char* theirs,
            double theirsSeconds, long count)
{
    std::printf("%s\n", title);
    // Per-value cost: total seconds times 1e6 over count. The ratio divides ours by theirs, so a
    // result below 1 means ours was faster.
    std::printf("  %-26s %8.3f us/value\n", ours, oursSeconds * 1e6 / double(count));
    std::printf("  %-26s %8.3f us/value\n", theirs, theirsSeconds * 1e6 / double(count));
    std::printf("  ratio %.2f (target 1.5 or less)\n\n", oursSeconds / theirsSeconds);
}

// Writes the values as a rotation of the six typed values.
void WriteValues(QVStream& stream, const std::vector<double>& values)
{
    // The value's slot modulo 6 picks the typed write. ReadValues must repeat the same names and
    // the same conversions, in the same order, for the values to compare equal. The integer casts
    // assume the moderate values that main passes.
    for (size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        switch (i % 6) {
        case 0: stream.WriteInt("Count", int32_t(value)); break;
        case 1: stream.WriteUInt("Size", uint32_t(int64_t(value))); break;
        case 2: stream.WriteDouble("Ratio", value); break;
        case 3: stream.WriteBool("Enabled", value > 0); break;
        case 4: stream.WriteInt64("Total", int64_t(value * 1000)); break;
        default: stream.WriteUInt64("Mask", uint64_t(int64_t(value * 1000))); break;
        }
    }
}

// Reads them back; the number of values that came back equal.
long ReadValues(QVStream& stream, const std::vector<double>& values)
{
    long same = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        switch (i % 6) {
        // Each bool comparison adds 1 on a match, so the result counts the values that came back
        // equal.
        case 0: same += stream.ReadInt("Count") == int32_t(value); break;
        case 1: same += stream.ReadUInt("Size") == uint32_t(int64_t(value)); break;
        case 2: same += stream.ReadDouble("Ratio") == value; break;
        case 3: same += stream.ReadBool("Enabled") == (value > 0); break;
        case 4: same += stream.ReadInt64("Total") == int64_t(value * 1000); break;
        default: same += stream.ReadUInt64("Mask") == uint64_t(int64_t(value * 1000)); break;
        }
    }
    return same;
}

struct StreamTimes {
    double write;
    double read;
    uint32_t bytes;
    long same;
};

StreamTimes TimeStream(QVMemoryStream& stream, const std::vector<double>& values)
{
    StreamTimes times{};
    double start = Seconds();
    WriteValues(stream, values);
    times.write = Seconds() - start;
    // The size is taken before the rewind to offset 0. The read then starts at the first written
    // value.
    times.bytes = stream.GetSize();
    stream.SetOffset(0);
    start = Seconds();
    times.same = ReadValues(stream, values);
    times.read = Seconds() - start;
    return times;
}

// "<e a0='0' a1='1' ... >" with count attributes.
std::string StartTag(long count)
{
    // StartTag(3) gives "<e a0='0' a1='1' a2='2'>".
    std::string text = "<e";
    for (long i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text + ">";
}

// The seconds of reading the start tag (taking false) or of taking every
// attribute after it was read; -1 when an attribute comes back otherwise.
double TimeAttributes(long count, bool take, bool reverse)
{
    const std::string text = StartTag(count);
    QVXmlMemoryStream stream;
    stream.WriteBytes(text.data(), uint32_t(text.size()));
    stream.SetOffset(0);
    QVXmlAttributeList attributes;
    std::vector<std::string> names;
    // The names are built before the clock starts, so building strings is not timed. With reverse,
    // count 3 asks for a2, a1, a0.
    for (long i = 0; i < count; ++i)
        names.push_back("a" + std::to_string(reverse ? count - 1 - i : i));
    double start = Seconds();
    stream.ReadElementStart("e", attributes);
    const double read = Seconds() - start;
    if (long(attributes.GetCount()) != count)
        return -1.0;
    if (!take)
        return read;
    long same = 0;
    start = Seconds();
    for (long i = 0; i < count; ++i)
        same += attributes.ReadInt(names[size_t(i)].c_str()) == (reverse ? count - 1 - i : i);
    const double taken = Seconds() - start;
    // The result counts only if every attribute matched and the list is empty afterwards. So
    // taking an attribute must remove it from the list.
    return same == count && attributes.GetCount() == 0 ? taken : -1.0;
}

bool ReportAttributeGrowth(long count)
{
    struct Row {
        const char* name;
        bool take;
        bool reverse;
    };
    const Row rows[] = {
        {"start tag read", false, false},
        {"every attribute taken, in order", true, false},
        {"every attribute taken, reversed", true, true},
    };
    std::printf("a start tag of n attributes (QVXmlAttributeList), median of 3\n");
    for (const Row& row : rows) {
        // Three rounds at count and at twice count for each row. The first row whose attributes
        // come back otherwise stops the report.
        if (!ReportGrowthOf(row.name, "attrs", count, 3,
                            [&](long n) { return TimeAttributes(n, row.take, row.reverse); })) {
            std::printf("the attributes came back otherwise (%s)\n", row.name);
            return false;
        }
    }
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long attributeCount = argc > 2 ? std::atol(argv[2]) : 10000;
    const std::vector<double> values = MakeValues(count);
    // Both C library calls use this "C" locale, so they write and read '.' as the decimal point
    // whatever the process's locale is.
    _locale_t cLocale = _create_locale(LC_ALL, "C");

    // Both must write the same texts before they are timed.
    std::vector<std::string> texts;
    texts.reserve(values.size());
    char buffer[64];
    for (double value : values) {
        DynamicString ours;
        ours.Append(value, 3, "%.16g");
        _snprintf_l(buffer, sizeof buffer, "%.16g", cLocale, value);
        // A difference in any single text ends the run before anything is timed. The checked texts
        // then serve as the input of both parsers.
        if (std::strcmp(buffer, ours.GetText()) != 0) {
            std::printf("the texts differ: %s %s\n", ours.GetText(), buffer);
            return 1;
        }
        texts.emplace_back(buffer);
    }

    // Ours and theirs take turns over ten slices of the values, so that a
    // change of the machine's load falls on both.
    constexpr size_t kRounds = 10;
    // Ceiling division: 1000000 values give slices of 100000, and 1000005 give 100001, with a
    // shorter last slice clamped by std::min.
    const size_t slice = (values.size() + kRounds - 1) / kRounds;
    long long sink = 0;
    double total = 0.0;
    double formatOurs = 0.0;
    double formatTheirs = 0.0;
    double parseOurs = 0.0;
    double parseTheirs = 0.0;
    DynamicString out;
    std::vector<DynamicString> strings;
    strings.reserve(texts.size());
    for (const std::string& text : texts)
        strings.emplace_back(text.c_str());
    for (size_t from = 0; from < values.size(); from += slice) {
        const size_t to = std::min(values.size(), from + slice);
        double start = Seconds();
        for (size_t i = from; i < to; ++i) {
            out.Clear();
            out.Append(values[i], 3, "%.16g");
            // sink and total take in every result and are printed at the end, so each timed loop's
            // work is used.
            sink += out.GetLength();
        }
        formatOurs += Seconds() - start;
        start = Seconds();
        for (size_t i = from; i < to; ++i)
            sink += _snprintf_l(buffer, sizeof buffer, "%.16g", cLocale, values[i]);
        formatTheirs += Seconds() - start;

        start = Seconds();
        for (size_t i = from; i < to; ++i) {
            double value = 0.0;
            int used = 0;
            // used is added to sink just as strtod's consumed length is added on the other side.
            strings[i].ToDouble(value, used);
            total += value;
            sink += used;
        }
        parseOurs += Seconds() - start;
        start = Seconds();
        for (size_t i = from; i < to; ++i) {
            char* end = nullptr;
            total += _strtod_l(texts[i].c_str(), &end, cLocale);
            sink += end - texts[i].c_str();
        }
        parseTheirs += Seconds() - start;
    }

    char title[128];
    // "%%" prints a single '%', so the title reads "%.16g".
    std::snprintf(title, sizeof title, "%ld doubles written with \"%%.16g\"", count);
    Report(title, "String::Append (kind 3)", formatOurs, "snprintf", formatTheirs, count);
    std::snprintf(title, sizeof title, "the same %ld texts read back", count);
    Report(title, "String::ToDouble", parseOurs, "strtod", parseTheirs, count);

    // Everyday values for the streams (finite, of moderate size).
    std::vector<double> streamValues;
    streamValues.reserve(values.size());
    // i | 1 is always odd, so every stream value comes from an everyday slot. For example, i = 4
    // and i = 5 both take values[5].
    for (size_t i = 0; i < values.size(); ++i)
        streamValues.push_back(values[i | 1]);
    QVXmlMemoryStream xml;
    xml.SetIndentationLevel(1);
    const StreamTimes xmlTimes = TimeStream(xml, streamValues);
    QVMemoryStream binary;
    const StreamTimes binaryTimes = TimeStream(binary, streamValues);
    // Each typed value must come back equal in both streams, so that the timings compare the same
    // work.
    if (xmlTimes.same != count || binaryTimes.same != count) {
        std::printf("values came back otherwise: xml %ld, binary %ld of %ld\n", xmlTimes.same,
                    binaryTimes.same, count);
        return 1;
    }
    std::printf("%ld typed values (int, uint, double, bool, int64, uint64 in turn)\n", count);
    std::printf("  %-20s %10s %10s %14s %14s\n", "", "write us", "read us", "write MB/s",
                "read MB/s");
    for (const auto& row : {std::make_pair("QVXmlMemoryStream", xmlTimes),
                            std::make_pair("QVMemoryStream", binaryTimes)}) {
        const StreamTimes& t = row.second;
        // Throughput is bytes over seconds over 1e6, and the stream's size is also printed in
        // bytes.
        std::printf("  %-20s %10.3f %10.3f %14.1f %14.1f   (%u bytes)\n", row.first,
                    t.write * 1e6 / double(count), t.read * 1e6 / double(count),
                    t.bytes / t.write / 1e6, t.bytes / t.read / 1e6, t.bytes);
    }
    std::printf("  ratio XML/binary per value: write %.1f, read %.1f\n\n",
                xmlTimes.write / binaryTimes.write, xmlTimes.read / binaryTimes.read);
    // The growth rows print their own heading and blank line, and they return false when an
    // attribute came back otherwise.
    if (!ReportAttributeGrowth(attributeCount))
        return 1;
    std::printf("(checksum %lld %g)\n", sink, total);
    return 0;
}
