/*
 * Builds a random INI text from a seed, stores it as plain, binary or text-encoded bytes, whole or
 * damaged, writes them to one scratch file and reads them back through IniObj from the file, from
 * memory and as binary, then through the parser itself. Text, Stored and RunCase each make their
 * own TrapText from the seed mixed with a different constant, and DescribeCase shows Stored(seed),
 * the bytes RunCase writes. A QEException whose code is outside m_expected is rethrown, and a
 * broken check throws BrokenPromise from Expect. RunCase returns a system error code only when the
 * file cannot be written.
 */
#include "IniTextCases.h"

#include "CompressedForms.h"
#include "ErrorCodes.h"
#include "INIOBJ.h"
#include "QEException.h"
#include "TrapText.h"
#include "WinSys.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

const std::vector<std::string> kLinePieces = {
    "[", "]", "=", " = ", "\"", ";", " ", "\t", " Line", " Line1", " Line0002", " Line99999999999",
    "S", "k", "True", "false", "TRUE", "\x81\x40", "\x82", "\xFF", "\x81\x5D", "%StartupCfg",
    "UseLocalizedDecimalPoint", "Config",
};
const std::vector<std::string> kSectionNames = {"S", "Config", "%StartupCfg", "s", " S ", "\x83\x5C"};
const std::vector<std::string> kTags = {
    "k", "UseLocalizedDecimalPoint", "T Line1", "T Line2", "T Line0003", "T", "K", "\x83\x5C",
};
// CRLF is listed twice, so it weighs double among the line ends.
const std::vector<std::string> kLineEnds = {"\r\n", "\r\n", "\n", "\r", "\n\r"};

// How a text is stored: its form, and whether it is damaged.
struct Storage {
    int form;  // 0 plain text, 1 binary, 2 text-encoded
    int damage;  // 0 none, 1 bits flipped, 2 cut short, 3 other header fields
};

Storage StorageOf(TrapText& random)
{
    // A braced list is evaluated left to right, so the form is drawn before the damage; half the
    // cases are undamaged. Plain text has no header fields, so damage 3 falls back to bit flips.
    Storage storage{random.Below(3), random.OneIn(2) ? 0 : 1 + random.Below(3)};
    if (storage.form == 0 && storage.damage == 3)
        storage.damage = 1;
    return storage;
}

std::string Damaged(std::string bytes, const Storage& storage, TrapText& random)
{
    // Flips one to three bits anywhere, header included, and leaves an empty string alone; a cut
    // keeps 0 to size bytes, so it may leave nothing or everything.
    if (storage.damage == 1 && !bytes.empty()) {
        for (int i = 1 + random.Below(3); i > 0; --i) {
            size_t at = size_t(random.Below(int(bytes.size())));
            bytes[at] = char(bytes[at] ^ (1 << random.Below(8)));
        }
    } else if (storage.damage == 2) {
        bytes.resize(size_t(random.Below(int(bytes.size()) + 1)));
    }
    return bytes;
}

std::string StoredForm(const std::string& text, TrapText& random)
{
    Storage storage = StorageOf(random);
    std::string stored;
    if (storage.form == 0) {
        stored = text;
    } else if (storage.form == 1) {
        BinaryIniFields fields;
        // Header damage builds the binary file from its fields, each kept right half the time:
        // data offset 32 or 0 to 63, word24 0 or random, length the text's size or random. The
        // result skips Damaged.
        if (storage.damage == 3) {
            fields.dataOffset = random.OneIn(2) ? 32 : uint32_t(random.Below(64));
            fields.word24 = random.OneIn(2) ? 0 : random.Next();
            fields.length = random.OneIn(2) ? uint32_t(text.size()) : random.Next();
            return BinaryIniFile(fields, ZlibStream(text));
        }
        stored = BinaryIniFileOf(text);
    } else {
        if (storage.damage == 3)
            return "QuorvalisBinaryText" + SixBitText(Blob(random.Next(), ZlibStream(text)));
        stored = TextEncodedIniOf(text);
    }
    return Damaged(stored, storage, random);
}

void Expect(bool held, const std::string& what)
{
    // The exception carries the broken check out of RunCase to its caller.
    if (!held)
        throw BrokenPromise(what);
}

IniTextSection* SectionAt(IniTextContext* context, int32_t position)
{
    return *static_cast<IniTextSection**>(ToolboxListGetItemPointer(context->sections, position));
}

// Every item the parser read is found by its section and tag. A name's first
// section answers for it; sorted or indexed, a binary search finds any of
// the sections of a name, so only names of one section are asked then.
void CheckDocument(IniTextContext* context)
{
    std::multiset<std::string> names;
    for (int32_t s = 1; s <= ToolboxListCount(context->sections); ++s)
        names.insert(SectionAt(context, s)->name ? SectionAt(context, s)->name : "");
    const bool searched = context->sorted || context->sectionIndex;
    std::set<std::string> seen;
    for (int32_t s = 1; s <= ToolboxListCount(context->sections); ++s) {
        auto* section = SectionAt(context, s);
        Expect(section->name && section->name[0] != '\0', "a section without a name");
        if (!seen.insert(section->name).second || (searched && names.count(section->name) > 1))
            continue;
        for (int32_t i = 1; i <= ToolboxListCount(section->items); ++i) {
            auto* item = *static_cast<IniTextItem**>(ToolboxListGetItemPointer(section->items, i));
            Expect(std::strpbrk(item->tag, "\r\n") == nullptr, "a tag holds a line end");
            const char* value = nullptr;
            Expect(IniTextGetRawString(context, section->name, item->tag, &value) == 1 && value,
                   std::string("item ") + std::to_string(i) + " of section " + std::to_string(s)
                       + (context->sorted ? " (sorted)" : context->sectionIndex ? " (indexed)" : "")
                       + " is not found by its section and tag");
        }
    }
}

void LookUp(IniObj& ini, TrapText& random)
{
    for (int i = random.Below(6); i > 0; --i) {
        bool value = false;
        bool valid = false;
        ini.Get(random.Pick(kSectionNames).c_str(), random.Pick(kTags).c_str(), value, valid);
    }
}

}  // namespace

IniTextCases::IniTextCases(std::string name) : SeededReader(std::move(name))
{
    m_file = m_folder / "stored.ini";
    // IniObj's contract: what reading a file or a text may raise.
    m_expected = {QE_INVALID_PATHNAME, QE_UNABLE_TO_OPEN_FILE, QE_IO_ERROR, QE_BAD_FILE_FORMAT,
                  QE_INVALID_OR_OUT_OF_RANGE, QE_OPERATION_FAILED, QE_DLL_NOT_LOADABLE,
                  QE_FUNC_NOT_IN_LIB, QE_FILE_NOT_FOUND};
    // Every toolbox code from -5001 down to -5265 is translated and allowed; the out-of-memory
    // code is erased afterwards, even if one of the other codes translates to it.
    for (int32_t code = -5001; code >= -5265; --code) {
        if (code != -5261)  // out of memory is no outcome of a text
            m_expected.insert(ToolboxErrorToErrorCode(code));
    }
    m_expected.erase(QE_OUT_OF_MEMORY);
}

IniTextCases::~IniTextCases() = default;

std::string IniTextCases::Text(uint32_t seed)
{
    TrapText random(seed);
    std::string text;
    // One seed in ten gives up to 59 lines, the others up to 13. Of the six kinds of line, three
    // make an item, and one item in four has a quoted value.
    for (int i = random.OneIn(10) ? random.Below(60) : random.Below(14); i > 0; --i) {
        switch (random.Below(6)) {
        case 0:
            text += "[" + random.Pick(kSectionNames) + "]";
            break;
        case 1:
            text += ";" + random.Text(kLinePieces, 4, 0);
            break;
        case 2:
            text += random.Text(kLinePieces, 8, 20, 0);
            break;
        default:
            text += random.Pick(kTags) + random.Pick(std::vector<std::string>{"=", " = ", "  =\t"})
                + (random.OneIn(4) ? "\"" + random.Text(kLinePieces, 3, 0) + "\"" : random.Text(kLinePieces, 4, 10, 0));
            break;
        }
        text += random.Pick(kLineEnds);
    }
    return text;
}

std::string IniTextCases::Stored(uint32_t seed)
{
    // The storage choices draw from a stream apart from the text's, made from the same seed.
    TrapText random(seed ^ 0x1e1e1e1eu);
    return StoredForm(Text(seed), random);
}

int IniTextCases::RunCase(uint32_t seed)
{
    const std::string stored = Stored(seed);
    TrapText random(seed ^ 0x5ca1ab1eu);

    // CREATE_ALWAYS truncates the one file the run reuses, so no bytes of an earlier case remain.
    // Failing to create or fully write it is returned as a system error, not thrown.
    HANDLE file = CreateFileA(m_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return int(GetLastError());
    DWORD written = 0;
    WriteFile(file, stored.data(), DWORD(stored.size()), &written, nullptr);
    CloseHandle(file);
    if (written != stored.size())
        return int(ERROR_WRITE_FAULT);

    // A read that raises one of the contract's codes keeps what it parsed
    // before; the case goes on with the next read.
    auto read = [&](auto operation) {
        // Each read gets a fresh IniObj. After an expected failure, the look-ups and the check
        // still run on whatever context the read left, if any.
        IniObj ini;
        try {
            operation(ini);
        } catch (const QEException& failure) {
            if (!IsExpectedCode(failure.GetErrorCode()))
                throw;
        }
        LookUp(ini, random);
        if (ini.GetContext())
            CheckDocument(ini.GetContext());
    };
    read([&](IniObj& ini) { ini.ReadFile(Path(m_file.c_str())); });
    // ReadString takes a C string, which would end at an embedded NUL, so the memory read is made
    // only for bytes without one.
    if (std::memchr(stored.data(), 0, stored.size()) == nullptr)
        read([&](IniObj& ini) { ini.ReadString(DynamicString(stored.c_str())); });
    read([&](IniObj& ini) { (void)ini.ReadAsBinary(Path(m_file.c_str())); });
    // The parser itself over the file.
    IniTextContext* context = IniTextCreate();
    Expect(context != nullptr, "no parser context");
    int32_t code = IniTextReadFile(context, m_file.c_str());
    if (code == 0) {
        // Half the time the document is sorted, otherwise indexed, so CheckDocument exercises one
        // of the two searches.
        if (random.OneIn(2))
            IniTextSort(context);
        else
            Expect(IniTextBuildIndex(context) == 0, "the index could not be built");
        CheckDocument(context);
        int32_t boolean = 0;
        code = IniTextGetBoolean(context, random.Pick(kSectionNames).c_str(), random.Pick(kTags).c_str(), &boolean);
        // -5024, which the boolean tests show for a value that is no boolean, counts as success,
        // as do 0 and 1; any other negative code is kept and breaks the promise below.
        code = code == -5024 ? 0 : code < 0 ? code : 0;
    }
    IniTextDispose(context);
    Expect(code == 0, "the parser returned " + std::to_string(code) + " for a file it could read");
    return 0;
}
