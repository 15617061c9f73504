// INI reading, measured side by side in one run:
//   a generated INI file of 2 000 sections x 10 items parsed once and every
//   value looked up with IniTextGetRawString, against GetPrivateProfileStringA
//   looking up every value in the same order (target: 10 times faster or more);
//   decompression of the binary form's body by OvCompressor::UncompressRaw
//   against a plain uncompress of the same bytes, parsing left out (target:
//   within 1.1);
//   a section of n and of 2n items read by IniObj::ReadFile: plain items, and
//   one continuation run ("T Line1", then "T Line2" on every line) stored as
//   text and in the binary form; the ratio of the two times shows how they
//   grow (2 linear, 4 quadratic).
// Usage: ini_bench <scratch folder> <ovzlibwapi.dll> [lookup rounds [decompressions [lines]]]
#include "BenchClock.h"
#include "BenchGrowth.h"
#include "Compressor.h"
#include "INIOBJ.h"
#include "IniText.h"
#include "QEException.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 2000;
constexpr int kItems = 10;

std::string SectionName(int s)
{
    return "Section" + std::to_string(s);
}

std::string ItemName(int i)
{
    return "Item" + std::to_string(i);
}

std::string ValueOf(int s, int i)
{
    return "value " + std::to_string(s) + "." + std::to_string(i) + " of the generated file";
}

std::string GeneratedIni()
{
    std::string text;
    for (int s = 0; s < kSections; ++s) {
        text += "[" + SectionName(s) + "]\r\n";
        for (int i = 0; i < kItems; ++i)
            text += ItemName(i) + " = " + ValueOf(s, i) + "\r\n";
    }
    return text;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

struct Key {
    std::string section;
    std::string item;
    std::string value;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Parses the file once and looks every key up; false when a value differs.
bool ParseAndLookUp(const std::string& path, const std::vector<Key>& keys, long long& sink)
{
    IniTextContext* context = IniTextCreate();
    bool same = IniTextReadFile(context, path.c_str()) == 0;
    for (const Key& key : keys) {
        const char* value = nullptr;
        if (!IniTextGetRawString(context, key.section.c_str(), key.item.c_str(), &value) ||
            key.value != value)
            same = false;
        else
            sink += value[6];
    }
    IniTextDispose(context);
    return same;
}

bool ProfileLookUp(const std::string& path, const std::vector<Key>& keys, long long& sink)
{
    bool same = true;
    char value[256];
    for (const Key& key : keys) {
        GetPrivateProfileStringA(key.section.c_str(), key.item.c_str(), "", value, sizeof value,
                                 path.c_str());
        if (key.value != value)
            same = false;
        sink += value[6];
    }
    return same;
}

// The binaries folder of this process: any library stands in for the engine
// module "qvbase.dll", only its name and folder count.
bool PlaceCompressionLibrary(const std::string& scratch, const std::string& library)
{
    const std::string bin = scratch + "\\Engine\\Bin";
    CreateDirectoryA((scratch + "\\Engine").c_str(), nullptr);
    CreateDirectoryA(bin.c_str(), nullptr);
    return CopyFileA(library.c_str(), (bin + "\\ovzlibwapi.dll").c_str(), FALSE) &&
           CopyFileA(library.c_str(), (bin + "\\qvbase.dll").c_str(), FALSE) &&
           LoadLibraryA((bin + "\\qvbase.dll").c_str()) != nullptr;
}

// "[S]", then lines items: "k<i> = b" (plain), or "T Line1 = a" followed by
// "T Line2 = b" (one continuation run).
std::string SectionOfItems(long lines, bool continuation)
{
    std::string text = "[S]\r\n";
    for (long i = 0; i < lines; ++i) {
        if (!continuation)
            text += "k" + std::to_string(i) + " = b\r\n";
        else
            text += i == 0 ? "T Line1 = a\r\n" : "T Line2 = b\r\n";
    }
    return text;
}

// The binary form: the 20-byte signature field, the data offset, 0, the
// text's length, then a bare zlib stream of the text.
std::string BinaryForm(const std::string& text)
{
    uLongf streamSize = compressBound(uLong(text.size()));
    std::string form(32 + streamSize, '\0');
    std::memcpy(&form[0], "QuorvalisBinary", 15);
    const uint32_t header[3] = {32, 0, uint32_t(text.size())};
    std::memcpy(&form[20], header, sizeof header);
    compress(reinterpret_cast<Bytef*>(&form[32]), &streamSize,
             reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    form.resize(32 + streamSize);
    return form;
}

// Seconds of one IniObj::ReadFile of the file; a negative time when the
// section does not read back as written.
double TimeReadFile(const std::string& path, long lines, bool continuation)
{
    try {
        StaticPath file(path.c_str());
        IniObj ini;
        const double start = Seconds();
        ini.ReadFile(file);
        const double seconds = Seconds() - start;
        const IniTextSection* section = IniTextFindSection(ini.GetContext(), "S");
        const char* value = nullptr;
        const bool same =
            section && continuation
                ? ToolboxListCount(section->items) == 1 &&
                      IniTextGetRawString(ini.GetContext(), "S", "T", &value) &&
                      std::strlen(value) == size_t(lines)
                : section && ToolboxListCount(section->items) == lines;
        return same ? seconds : -1.0;
    } catch (const QEException& e) {
        std::printf("reading %s failed: %d %s\n", path.c_str(), e.GetErrorCode(), e.GetDescription());
        return -1.0;
    }
}

// The section read at n and 2n lines, for each stored form of the items.
bool ReportContinuationGrowth(const std::string& scratch, long lines, int rounds)
{
    struct Row {
        const char* name;
        bool continuation;
        bool binary;
    };
    const Row rows[] = {
        {"plain items, text", false, false},
        {"one continuation run, text", true, false},
        {"one continuation run, binary form", true, true},
    };
    std::printf("a section of n items read by IniObj::ReadFile, median of %d\n", rounds);
    for (const Row& row : rows) {
        const bool same = ReportGrowthOf(row.name, "lines", lines, rounds, [&](long n) {
            const std::string path = scratch + "\\growth-" + std::to_string(n) + ".ini";
            const std::string text = SectionOfItems(n, row.continuation);
            if (!WriteFileBytes(path, row.binary ? BinaryForm(text) : text))
                return -1.0;
            return TimeReadFile(path, n, row.continuation);
        });
        if (!same) {
            std::printf("the section of %s did not read back as written\n", row.name);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::printf("usage: ini_bench <scratch folder> <ovzlibwapi.dll> [lookup rounds [decompressions [lines]]]\n");
        return 2;
    }
    const std::string scratch = argv[1];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const int decompressions = argc > 4 ? std::atoi(argv[4]) : 200;
    const long growthLines = argc > 5 ? std::atol(argv[5]) : 50000;
    if (!PlaceCompressionLibrary(scratch, argv[2])) {
        std::printf("cannot place the compression library in %s\n", scratch.c_str());
        return 1;
    }

    const std::string text = GeneratedIni();
    const std::string path = scratch + "\\generated.ini";
    if (!WriteFileBytes(path, text)) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    std::vector<Key> inFileOrder;
    for (int s = 0; s < kSections; ++s) {
        for (int i = 0; i < kItems; ++i)
            inFileOrder.push_back({SectionName(s), ItemName(i), ValueOf(s, i)});
    }
    std::vector<Key> shuffled = inFileOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2000));

    long long sink = 0;
    std::printf("INI look-up: %d sections x %d items (%zu bytes), median of %d rounds\n", kSections,
                kItems, text.size(), rounds);
    struct Order {
        const char* name;
        const std::vector<Key>* keys;
    };
    for (const Order& order : {Order{"in file order", &inFileOrder}, Order{"shuffled (fixed seed)", &shuffled}}) {
        std::vector<double> ours;
        std::vector<double> profile;
        for (int round = 0; round < rounds; ++round) {
            double start = Seconds();
            const bool oursSame = ParseAndLookUp(path, *order.keys, sink);
            ours.push_back(Seconds() - start);
            start = Seconds();
            const bool profileSame = ProfileLookUp(path, *order.keys, sink);
            profile.push_back(Seconds() - start);
            if (!oursSame || !profileSame) {
                std::printf("the values read differ (parser %d, profile %d)\n", oursSame, profileSame);
                return 1;
            }
        }
        const double a = Median(ours);
        const double b = Median(profile);
        std::printf("  %s:\n", order.name);
        std::printf("    parse once + IniTextGetRawString   %9.3f ms\n", a * 1e3);
        std::printf("    GetPrivateProfileStringA           %9.3f ms\n", b * 1e3);
        std::printf("    ratio profile/parser  %.1f%s\n", b / a,
                    order.keys == &inFileOrder ? " (target 10 or more)" : "");
    }

    // The binary form's body: a bare zlib stream of the text.
    uLongf streamSize = compressBound(uLong(text.size()));
    std::vector<uint8_t> stream(streamSize);
    compress(stream.data(), &streamSize, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    std::vector<uint8_t> out(text.size());
    std::vector<double> ours;
    std::vector<double> plain;
    try {
        for (int i = 0; i < decompressions; ++i) {
            uint32_t length = uint32_t(out.size());
            double start = Seconds();
            GetOvCompressor().UncompressRaw(out.data(), &length, stream.data(), uint32_t(streamSize));
            ours.push_back(Seconds() - start);
            sink += out[size_t(i) % out.size()] + length;
            uLongf plainLength = uLongf(out.size());
            start = Seconds();
            const int rc = uncompress(out.data(), &plainLength, stream.data(), streamSize);
            plain.push_back(Seconds() - start);
            if (rc != Z_OK || plainLength != length) {
                std::printf("the two decompressions differ\n");
                return 1;
            }
            sink += out[size_t(i * 7) % out.size()];
        }
    } catch (const QEException& e) {
        std::printf("decompression failed: %d %s\n", e.GetErrorCode(), e.GetDescription());
        return 1;
    }
    const double a = Median(ours);
    const double b = Median(plain);
    std::printf("decompression of the binary form's body (%lu bytes to %zu), median of %d\n",
                static_cast<unsigned long>(streamSize), text.size(), decompressions);
    std::printf("  OvCompressor::UncompressRaw  %9.3f ms\n", a * 1e3);
    std::printf("  plain uncompress             %9.3f ms\n", b * 1e3);
    std::printf("  ratio UncompressRaw/uncompress  %.3f (target 1.1 or less)\n", a / b);
    if (!ReportContinuationGrowth(scratch, growthLines, rounds))
        return 1;
    std::printf("(checksum %lld)\n", sink);
    return 0;
}
