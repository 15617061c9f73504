// The foundation's strings against std::string, measured side by side in one
// run: whole-word case-insensitive replace-all on a command line, and copying
// a 1 MiB text. Prints the times and their ratios. Then paths of n and of 2n
// components: dots resolved and a matching tail stripped; the ratio of the two
// times shows how they grow (2 linear, 4 quadratic).
#include "BenchClock.h"
#include "BenchGrowth.h"
#include "PATH.h"
#include "WinSys.h"
#include "qestring.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kCommandLine[] =
    "\"<Temp>\\Setup\\msiexec.exe\" /i \"<InstallationDir>\\Packages\\Client.msi\" /qn "
    "TARGETDIR=\"<ProgramFiles>\\Quorvalis\" LOG=\"<TEMP>\\client-install.log\" "
    "TEMPFOLDER=<temp>\\x <TempDir> REBOOT=ReallySuppress";
const char kMacro[] = "<Temp>";
const char kTempFolder[] = "C:\\Users\\ADMINI~1\\AppData\\Local\\Temp";

bool IsWordByte(char c)
{
    return c == '_' || std::isalnum(static_cast<unsigned char>(c));
}

std::string Lowered(const std::string& text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The like-for-like std::string version: lower-cased copies, find, the
// whole-word test, and the text rebuilt.
int ReplaceAllStd(std::string& text, const std::string& find, const std::string& replacement)
{
    const std::string lowText = Lowered(text);
    const std::string lowFind = Lowered(find);
    std::string result;
    result.reserve(text.size() + 64);
    size_t read = 0;
    int count = 0;
    for (size_t at = lowText.find(lowFind); at != std::string::npos;
         at = lowText.find(lowFind, at + lowFind.size())) {
        size_t end = at + lowFind.size();
        if ((at > 0 && IsWordByte(lowText[at - 1])) || (end < lowText.size() && IsWordByte(lowText[end])))
            continue;
        result.append(text, read, at - read);
        result += replacement;
        read = end;
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text, read, std::string::npos);
    text.swap(result);
    return count;
}

void ReportRatio(const char* title, const char* ours, double oursSeconds, const char* theirs,
                 double theirsSeconds, long runs, const char* unit)
{
    std::printf("%s\n", title);
    std::printf("  %-22s %10.3f us/%s\n", ours, oursSeconds * 1e6 / double(runs), unit);
    std::printf("  %-22s %10.3f us/%s\n", theirs, theirsSeconds * 1e6 / double(runs), unit);
}

// count times piece.
std::string Repeated(const std::string& piece, long count)
{
    std::string text;
    text.reserve(piece.size() * size_t(count));
    for (long i = 0; i < count; ++i)
        text += piece;
    return text;
}

// C:\ab\ab\...\..\..\...\end (components components in all): half of them
// appended to the result, then removed again. -1 when the result differs.
double TimeResolveDots(long components)
{
    const long half = components / 2;
    DynamicPath path((std::string("C:\\") + Repeated("ab\\", half) + Repeated("..\\", half) +
                      "end").c_str());
    const double start = Seconds();
    const bool resolved = path.ResolveDotComponents();
    const double seconds = Seconds() - start;
    return resolved && std::strcmp(path.GetText(), "C:\\end") == 0 ? seconds : -1.0;
}

// C:\root\ab\...\ab with the tail ab\...\Ab of components components.
double TimeStripTail(long components)
{
    const DynamicPath path(
        (std::string("C:\\root\\") + Repeated("ab\\", components - 1) + "ab").c_str());
    const DynamicPath tail((Repeated("aB\\", components - 1) + "Ab").c_str());
    DynamicPath head;
    const double start = Seconds();
    const bool stripped = path.StripMatchingTail(tail, head);
    const double seconds = Seconds() - start;
    return stripped && std::strcmp(head.GetText(), "C:\\root") == 0 ? seconds : -1.0;
}

bool ReportPathGrowth(long components)
{
    struct Row {
        const char* name;
        double (*time)(long);
    };
    const Row rows[] = {
        {"ResolveDotComponents", TimeResolveDots},
        {"StripMatchingTail", TimeStripTail},
    };
    std::printf("a DynamicPath of n components, median of 3\n");
    for (const Row& row : rows) {
        if (!ReportGrowthOf(row.name, "comps", components, 3, row.time)) {
            std::printf("%s gave another result\n", row.name);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const long runs = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long copies = argc > 2 ? std::atol(argv[2]) : 2000;
    const long components = argc > 3 ? std::atol(argv[3]) : 8000;

    // Both versions must agree before they are timed.
    DynamicString check(kCommandLine);
    std::string checkStd(kCommandLine);
    int n = check.ReplaceAll(kMacro, kTempFolder, true, true);
    int nStd = ReplaceAllStd(checkStd, kMacro, kTempFolder);
    if (n != nStd || checkStd != check.GetText()) {
        std::printf("the two versions disagree:\n%s\n%s\n", check.GetText(), checkStd.c_str());
        return 1;
    }

    // Ours and theirs take turns over ten slices of the runs, so that a
    // change of the machine's load falls on both.
    constexpr long kRounds = 10;
    const long slice = (runs + kRounds - 1) / kRounds;
    long long sink = 0;
    DynamicString text;
    std::string textStd;
    const std::string find(kMacro);
    const std::string replacement(kTempFolder);
    double ours = 0.0;
    double theirs = 0.0;
    for (long from = 0; from < runs; from += slice) {
        const long count = runs - from < slice ? runs - from : slice;
        double start = Seconds();
        for (long i = 0; i < count; ++i) {
            text = kCommandLine;
            sink += text.ReplaceAll(kMacro, kTempFolder, true, true) + text.GetLength();
        }
        ours += Seconds() - start;
        start = Seconds();
        for (long i = 0; i < count; ++i) {
            textStd.assign(kCommandLine);
            sink += ReplaceAllStd(textStd, find, replacement) + long(textStd.size());
        }
        theirs += Seconds() - start;
    }

    char title[160];
    std::snprintf(title, sizeof title,
                  "replace-all, whole word, ignoring case: %ld runs on a %d-byte command line "
                  "(%d matches)",
                  runs, int(sizeof kCommandLine - 1), n);
    ReportRatio(title, "String::ReplaceAll", ours, "std::string version", theirs, runs, "run");
    std::printf("  ratio String/std::string  %.2f (target 0.8 or less)\n\n", ours / theirs);

    // Copies are kept in a ring, so each one is observable until overwritten.
    const std::string megabyte(1 << 20, 'm');
    const DynamicString big(megabyte.c_str());
    std::vector<DynamicString> ring(16);
    const long dynamicCopies = copies * 1000;
    double start = Seconds();
    for (long i = 0; i < dynamicCopies; ++i) {
        DynamicString& slot = ring[size_t(i) % ring.size()];
        slot = big;
        sink += slot.GetText()[i & 0xFFFFF];
    }
    double shared = Seconds() - start;

    std::vector<std::string> ringStd(16);
    start = Seconds();
    for (long i = 0; i < copies; ++i) {
        std::string& slot = ringStd[size_t(i) % ringStd.size()];
        slot = std::string(megabyte);
        sink += slot[size_t(i) & 0xFFFFF];
    }
    double copied = Seconds() - start;

    const double perShared = shared / double(dynamicCopies);
    const double perCopied = copied / double(copies);
    std::printf("copy of a 1 MiB text (%ld DynamicString copies, %ld std::string copies)\n",
                dynamicCopies, copies);
    std::printf("  %-22s %10.3f us/copy\n", "DynamicString", perShared * 1e6);
    std::printf("  %-22s %10.3f us/copy\n", "std::string", perCopied * 1e6);
    std::printf("  ratio std::string/DynamicString  %.0f\n\n", perCopied / perShared);
    if (!ReportPathGrowth(components))
        return 1;
    std::printf("(checksum %lld)\n", sink);
    return 0;
}
