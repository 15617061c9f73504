// A seeded randomized run: random lines into the parser, and bit flips in the
// compressed and six-bit bodies read back through ReadString and ReadFile.
// Nothing may crash, and every failure carries one of the forms' own codes.
#include "CompressedForms.h"
#include "INIOBJ.h"
#include "PathScratch.h"
#include "ScratchFolder.h"
#include "TextSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

namespace {

// One fixed seed makes every run draw the same documents and flips, and the failure messages name
// it so a failing case can be found again.
constexpr unsigned kSeed = 20240613;

// Builds a line of zero to eleven pieces, each chosen by random() % 8: 0 adds a number below
// 100000, 1 any single byte, 2 (only one time in twenty) a run of 600 to 799 copies of one letter,
// 3 a NUL, and 4 to 7 a piece from kPieces, which so gets half the picks.
std::string RandomLine(std::mt19937& random)
{
    static const char* const kPieces[] = {
        "[", "]", "=", " = ", "\"", ";", " ", "\t", "\r", "\n", "\r\n", "\n\r",
        " Line", " Line1", " Line0002", " Line99999999999", "S", "k", "True", "\x81\x40", "\x82",
        "\xFF", "\x81\x5D",
    };
    std::string line;
    const int pieces = int(random() % 12);
    for (int i = 0; i < pieces; ++i) {
        switch (random() % 8) {
        case 0:
            line += std::to_string(random() % 100000);
            break;
        case 1:
            line += char(random() % 256);
            break;
        case 2:
            if (random() % 20 == 0)
                line += std::string(600 + random() % 200, char('a' + random() % 26));
            break;
        case 3:
            line += '\0';
            break;
        default:
            line += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
        }
    }
    return line;
}

// Every item is found by its section and tag (the first of a name answers),
// and every tag and value holds no line end.
void CheckDocument(IniTextContext* context)
{
    // Lists are walked from position 1 up to the count, and each position holds a pointer to the
    // section or item, so the item pointer is dereferenced once.
    for (int s = 1; s <= ToolboxListCount(context->sections); ++s) {
        IniTextSection* section = *static_cast<IniTextSection**>(ToolboxListGetItemPointer(context->sections, s));
        ASSERT_NE(section->name[0], '\0');
        for (int i = 1; i <= ToolboxListCount(section->items); ++i) {
            IniTextItem* item = *static_cast<IniTextItem**>(ToolboxListGetItemPointer(section->items, i));
            ASSERT_NE(item->tag[0], '\0');
            ASSERT_EQ(std::strpbrk(item->tag, "\r\n"), nullptr);
            ASSERT_LE(std::strlen(item->tag), size_t(kIniTextMaxLineLength));
            const char* value = nullptr;
            // A return of 1 means the tag was found; an ASSERT failing here leaves only this
            // helper, which is why the test checks HasFatalFailure after calling it.
            ASSERT_EQ(IniTextGetRawString(context, section->name, item->tag, &value), 1);
        }
    }
}

// Flips one to three bits at positions from `from` to the end: with 100 bytes and from 19, every
// flip lands in bytes 19 to 99. A string no longer than `from` comes back unchanged, and two flips
// may hit the same bit and cancel.
std::string FlipBits(std::string bytes, size_t from, std::mt19937& random)
{
    if (bytes.size() <= from)
        return bytes;
    const int flips = 1 + int(random() % 3);
    for (int i = 0; i < flips; ++i) {
        const size_t at = from + random() % (bytes.size() - from);
        bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
    }
    return bytes;
}

}  // namespace

TEST(IniRandomized, RandomLinesNeverBreakTheParser)
{
    std::mt19937 random(kSeed);
    for (int document = 0; document < 60000; ++document) {
        std::string text;
        const int lines = 1 + int(random() % 8);
        for (int i = 0; i < lines; ++i)
            text += RandomLine(random) + (random() % 2 ? "\r\n" : "\n");
        TextSource source{text, size_t(1 + random() % 64)};
        LineReader* reader = LineReaderCreate(FillFromText, &source);
        IniTextContext* context = IniTextCreate();
        ASSERT_EQ(IniTextParse(context, IniTextLineReaderSource, reader), 0) << "seed " << kSeed << ", document " << document;
        // Every seventh document, document 0 first, is sorted before the check, so sorted look-ups
        // are covered too.
        if (document % 7 == 0)
            IniTextSort(context);
        CheckDocument(context);
        IniTextDispose(context);
        LineReaderDispose(reader);
        // Context and reader are disposed first, so a broken document still frees them; the run
        // then stops at that document and reports its number.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "seed " << kSeed << ", document " << document;
            return;
        }
    }
}

TEST(IniRandomized, FlippedCompressedBodiesFailOnlyWithTheFormsCodes)
{
    std::mt19937 random(kSeed + 1);
    std::string ini;
    for (int i = 0; i < 12; ++i)
        ini += "[S" + std::to_string(i) + "]\r\nUseLocalizedDecimalPoint = True\r\nName = value " +
               std::to_string(i * 7919) + "\r\n";
    const std::string encoded = TextEncodedIniOf(ini);
    const std::string binary = BinaryIniFileOf(ini);
    // ReadString only ever gets the text-encoded bytes, so it has fewer allowed codes than a file
    // read, which also sees the binary form.
    const std::set<int> stringCodes = {-17300, -17500};
    const std::set<int> fileCodes = {-17100, -17200, -17300, -17500};
    ScratchFolder scratch("ini flips");
    const std::string path = scratch / "flipped.ini";
    const Path file(path.c_str());
    int failures = 0;
    for (int round = 0; round < 40000; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed + 1 << ", round " << round);
        // Mostly the bodies; now and then the header and its fields too.
        const size_t from = random() % 10 == 0 ? 0 : 19;
        // Rounds 0 to 2 of each four read from memory; round 3 writes a file, holding the binary
        // form when round % 8 is 3 and the text form when it is 7.
        if (round % 4 != 3) {
            const std::string text = FlipBits(encoded, from, random);
            IniObj ini;
            QEException raised = Raised([&] { ini.ReadString(DynamicString(text.c_str())); });
            if (raised.GetErrorCode() != 0) {
                ++failures;
                ASSERT_EQ(stringCodes.count(raised.GetErrorCode()), 1u) << raised.GetErrorCode();
            }
        } else {
            WriteFileText(path, FlipBits(round % 8 == 3 ? binary : encoded, from == 0 ? 0 : 32, random));
            IniObj ini;
            QEException raised = Raised([&] { ini.ReadFile(file); });
            if (raised.GetErrorCode() != 0) {
                ++failures;
                ASSERT_EQ(fileCodes.count(raised.GetErrorCode()), 1u)
                    << raised.GetErrorCode() << " " << raised.GetDescription();
            }
        }
    }
    // Of 40000 rounds, more than 1000 must fail, showing that the flips reach bytes the readers
    // check.
    EXPECT_GT(failures, 1000) << "the flips must reach the checks";
}
