/*
 * Tests IniObj reading from a text file, a binary file and a text-encoded file, and from strings
 * in memory, all checked against the same items of kIni. Each failed read must raise a QEException
 * whose code, function and description name the file. Raised catches that exception and gives code
 * 0 when nothing was raised. IniObjFiles::Write puts files into a ScratchFolder, and the binary
 * and text-encoded forms are built by helpers from CompressedForms.h. Smaller tests cover
 * HeapBuffer, boolean look-ups, section filters, line sinks and line numbers.
 */
#include "CompressedForms.h"
#include "HeapBuffer.h"
#include "INIOBJ.h"
#include "PathScratch.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Two sections hold the same key with values of different case, and there is a comment line and
// CRLF line ends. "yes" is a value that Get does not take as a boolean, as BooleanLookUps shows.
const std::string kIni =
    "; settings\r\n[Config]\r\nUseLocalizedDecimalPoint = True\r\nOff = false\r\nOther = yes\r\n"
    "[%StartupCfg]\r\nUseLocalizedDecimalPoint = FALSE\r\n";

std::string Value(const IniObj& ini, const char* section, const char* tag)
{
    // value is used only when the look-up reports success; a failed look-up gives the marker
    // "<absent>" instead.
    const char* value = nullptr;
    return IniTextGetRawString(ini.GetContext(), section, tag, &value) ? value : "<absent>";
}

// Checks the items of kIni.
void ExpectSettings(IniObj& ini)
{
    bool value = false;
    bool valid = false;
    EXPECT_TRUE(ini.Get("Config", "UseLocalizedDecimalPoint", value, valid));
    EXPECT_TRUE(value);
    EXPECT_TRUE(valid);
    // FALSE in capitals reads as false; this overload takes no validity flag.
    EXPECT_TRUE(ini.Get("%StartupCfg", "UseLocalizedDecimalPoint", value));
    EXPECT_FALSE(value);
    EXPECT_EQ(Value(ini, "Config", "Other"), "yes");
}

std::string ReadErrorNote(const std::string& path)
{
    // The tail that every failed read appends to its description, matched below with EndsWith.
    return "\nError reading from file '" + path + "'.";
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class IniObjFiles : public ::testing::Test {
protected:
    // Every call with the default name overwrites file.ini, so the rows of one test reuse one
    // file.
    std::string Write(const std::string& content, const std::string& name = "file.ini")
    {
        WriteFileText(scratch_ / name, content);
        return scratch_ / name;
    }
    ScratchFolder scratch_{"iniobj"};
};

}  // namespace

TEST_F(IniObjFiles, TheThreeFormsReadAlike)
{
    struct Row {
        const char* name;
        std::string content;
        bool binary;
    };
    const Row rows[] = {
        {"text", kIni, false},
        {"binary", BinaryIniFileOf(kIni), true},
        {"text-encoded", TextEncodedIniOf(kIni), true},
        {"binary, bytes 15 to 19 unexamined", [] {
             std::string file = BinaryIniFileOf(kIni);
             // The bytes from offset 15 now start the way the text-encoded signature does ("Tex")
             // and then break off, yet the row expects the file to read as binary.
             file.replace(15, 5, "Tex\x01\x02");
             return file;
         }(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IniObj ini{Path(Write(row.content).c_str())};
        EXPECT_EQ(ini.WasBinary(), row.binary);
        ExpectSettings(ini);
    }
    // The same bytes in memory.
    IniObj fromText;
    // ReadString tells the forms apart by content just as file reads do, so the text-encoded form
    // read from memory is reported as binary.
    fromText.ReadString(DynamicString(kIni.c_str()));
    EXPECT_FALSE(fromText.WasBinary());
    ExpectSettings(fromText);
    IniObj fromEncoded;
    fromEncoded.ReadString(DynamicString(TextEncodedIniOf(kIni).c_str()));
    EXPECT_TRUE(fromEncoded.WasBinary());
    ExpectSettings(fromEncoded);
}

TEST_F(IniObjFiles, FilesShorterThanTheSignatureFieldAreText)
{
    // These 18- and 19-byte contents, the last one being the whole text-encoded signature, are
    // read as text without raising.
    for (const char* content : {"QuorvalisBinary\r\n[", "QuorvalisBinaryTex", "QuorvalisBinaryText"}) {
        SCOPED_TRACE(content);
        IniObj ini;
        EXPECT_EQ(Raised([&] { ini.ReadFile(Path(Write(content).c_str())); }).GetErrorCode(), 0);
        EXPECT_FALSE(ini.WasBinary());
    }
}

TEST_F(IniObjFiles, BinaryHeaderFieldsAtTheirLimits)
{
    const std::string stream = ZlibStream(kIni);
    const uint32_t length = uint32_t(kIni.size());
    // Builds a 32-byte header followed by body. The data offset sits at bytes 20 to 23, which some
    // rows overwrite in place with LittleEndianWord.
    auto file = [&](uint32_t dataOffset, uint32_t word24, uint32_t declared, const std::string& body) {
        BinaryIniFields fields;
        fields.dataOffset = dataOffset;
        fields.word24 = word24;
        fields.length = declared;
        return BinaryIniFile(fields, body);
    };
    // The offset just past the stream when the stream follows a 32-byte header.
    const uint32_t end = uint32_t(32 + stream.size());
    std::string damaged = stream;
    // XOR with 0x5A changes a middle byte without changing the size. The failure then comes from
    // decompressing (-17500) rather than from the header checks that give -17100.
    damaged[stream.size() / 2] = char(damaged[stream.size() / 2] ^ 0x5A);
    struct Row {
        const char* name;
        std::string content;
        int code;
    };
    // As in the ErrorCodes rows, -17100 is the bad-format code, -17500 is operation failed, and
    // -17300 is invalid or out of range. A declared length one byte short gives -17500, while one
    // byte over gives -17100.
    const Row rows[] = {
        {"all right", file(32, 0, length, stream), 0},
        {"31 bytes", file(32, 0, length, "").substr(0, 31), -17100},
        {"32 bytes, no stream", file(32, 0, 0, ""), -17500},
        {"word 24 not 0", file(32, 1, length, stream), -17100},
        // No stream at all can give the length.
        {"data offset at the end", file(32, 0, length, stream).replace(20, 4, LittleEndianWord(end)),
         -17100},
        {"data offset past the end", file(32, 0, length, stream).replace(20, 4, LittleEndianWord(end + 1)),
         -17100},
        {"data offset inside the header", file(0, 0, length, stream), -17500},
        {"padding before the stream", file(64, 0, length, stream), 0},
        {"length 0 of an empty text", file(32, 0, 0, ZlibStream("")), 0},
        {"length 0", file(32, 0, 0, stream), -17500},
        {"length one short", file(32, 0, length - 1, stream), -17500},
        {"length one over", file(32, 0, length + 1, stream), -17100},
        {"length 0xFFFFFFFF", file(32, 0, 0xFFFFFFFF, stream), -17100},
        // Lengths no stream of its size can give: refused before any allocation.
        {"length 0x7FFFFFF0", file(32, 0, 0x7FFFFFF0, stream), -17100},
        {"length past 1032 per stream byte", file(32, 0, uint32_t(1100 * stream.size()), stream),
         -17100},
        {"damaged stream", file(32, 0, length, damaged), -17500},
        {"text-encoded, wrong magic", "QuorvalisBinaryText" + SixBitText("PMCY" + LittleEndianWord(3)),
         -17300},
        {"text-encoded, short blob", "QuorvalisBinaryTextE@=3@J", -17300},
        {"text-encoded, declared 0xFFFFFFFF",
         "QuorvalisBinaryText" + SixBitText(Blob(0xFFFFFFFF, stream)), -17300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Write(row.content);
        IniObj ini;
        QEException raised = Raised([&] { ini.ReadFile(Path(path.c_str())); });
        EXPECT_EQ(raised.GetErrorCode(), row.code) << raised.GetDescription();
        // Whatever stage raised, every failure names IniObj::ReadFile and ends with the read-error
        // note.
        if (row.code != 0) {
            EXPECT_STREQ(raised.GetFunction(), "IniObj::ReadFile");
            EXPECT_TRUE(EndsWith(raised.GetDescription(), ReadErrorNote(path))) << raised.GetDescription();
        } else {
            EXPECT_TRUE(ini.WasBinary());
        }
    }
}

TEST_F(IniObjFiles, ReadFileFailures)
{
    const std::string missing = scratch_ / "missing.ini";
    IniObj ini;
    QEException raised = Raised([&] { ini.ReadFile(Path(missing.c_str())); });
    // The description is the code's own text followed by the note naming the file.
    EXPECT_EQ(raised.GetErrorCode(), -17201);
    EXPECT_EQ(std::string(raised.GetDescription()), "Unable to open file." + ReadErrorNote(missing));
    EXPECT_STREQ(raised.GetFile(), "INIOBJ");

    raised = Raised([&] { IniObj constructed{Path(missing.c_str())}; });
    EXPECT_EQ(raised.GetErrorCode(), -17201);

    // A "|" in the name is refused as an invalid path (-17204); here the note comes first and the
    // list of characters follows it.
    const std::string invalid = scratch_ / "a|b.ini";
    raised = Raised([&] { ini.ReadFile(Path(invalid.c_str())); });
    EXPECT_EQ(raised.GetErrorCode(), -17204);
    EXPECT_EQ(std::string(raised.GetDescription()),
              "Error reading from file '" + invalid +
                  "'.\nOne or more path components contain invalid characters: (< > | : / \\ \" * ?).");

    // A failed read keeps what earlier reads gave.
    ini.ReadFile(Path(Write(kIni, "good.ini").c_str()));
    // Setting word24 to 1 makes the header bad, and after this raise the items read from good.ini
    // are still there.
    BinaryIniFields fields;
    fields.word24 = 1;
    EXPECT_EQ(Raised([&] { ini.ReadFile(Path(Write(BinaryIniFile(fields, ""), "bad.ini").c_str())); })
                  .GetErrorCode(),
              -17100);
    ExpectSettings(ini);

    // A relative path is read below the current folder.
    CurrentFolder current(scratch_.Path());
    // The bare name good.ini, written above, is found in the scratch folder made current on the
    // line before.
    IniObj relative{Path("good.ini")};
    ExpectSettings(relative);
}

TEST_F(IniObjFiles, AFileWhoseLengthCannotBeReadIsRefused)
{
    // A pipe has no length. Its server writes a binary form once a reader
    // has connected, so a reader that went on would not block.
    const std::string name = "\\\\.\\pipe\\tw-iniobj-" + std::to_string(GetCurrentProcessId());
    // One outbound instance, so only the server writes and only one client can connect.
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread server([pipe] {
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            const std::string content = BinaryIniFileOf(kIni);
            DWORD written = 0;
            WriteFile(pipe, content.data(), DWORD(content.size()), &written, nullptr);
            FlushFileBuffers(pipe);
        }
        CloseHandle(pipe);
    });
    IniObj ini;
    // A pipe has no length to read, so ReadAsBinary is expected to raise the general I/O error,
    // -17200.
    QEException raised = Raised([&] { ini.ReadAsBinary(Path(name.c_str())); });
    // Connects in the reader's place when it never opened the pipe.
    HANDLE client = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Without the connection above, ConnectNamedPipe would keep waiting when the reader never
    // connected, and join would not return.
    server.join();
    if (client != INVALID_HANDLE_VALUE)
        CloseHandle(client);
    EXPECT_EQ(raised.GetErrorCode(), -17200) << raised.GetDescription();
    EXPECT_STREQ(raised.GetFunction(), "IniObj::ReadAsBinary");
}

TEST(HeapBuffer, AnAllocationThatFailsRaisesOutOfMemory)
{
    // A request for 0xFFFFFFF0 bytes fails here and raises -17000, while size 0 gives a null block
    // without raising.
    QEException raised = Raised([] { HeapBuffer buffer(0xFFFFFFF0u); });
    EXPECT_EQ(raised.GetErrorCode(), -17000);
    HeapBuffer empty(0);
    EXPECT_EQ(empty.GetData(), nullptr);
    HeapBuffer some(16);
    ASSERT_NE(some.GetData(), nullptr);
    // Free leaves both the data pointer and the size at zero.
    some.Free();
    EXPECT_EQ(some.GetData(), nullptr);
    EXPECT_EQ(some.GetSize(), 0u);
}

TEST(IniObj, BooleanLookUps)
{
    IniObj ini;
    ini.ReadString(DynamicString(kIni.c_str()));
    struct Row {
        const char* section;
        const char* key;
        bool result;
        bool value;
        bool valid;
    };
    // "Other = yes" is found but is not a boolean, so Get returns false, leaves value as it was
    // and sets valid to false. A missing key, and Config asked for as "config", also return false
    // and leave value alone, but valid comes back true.
    const Row rows[] = {
        {"Config", "UseLocalizedDecimalPoint", true, true, true},
        {"Config", "Off", true, false, true},
        {"Config", "Other", false, true, false},
        {"Config", "Missing", false, true, true},
        {"config", "Off", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // value starts true and valid starts as the opposite of the expected answer, so each check
        // shows whether Get wrote the flag or left it.
        bool value = true;
        bool valid = !row.valid;
        EXPECT_EQ(ini.Get(row.section, row.key, value, valid), row.result);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(valid, row.valid);
        bool plain = true;
        EXPECT_EQ(ini.Get(row.section, row.key, plain), row.result);
    }
}

TEST(IniObj, SectionFilterByName)
{
    IniObj ini;
    // A filter name in capitals still lets Config through and keeps %StartupCfg out.
    ini.GetFilterSectionName() = "CONFIG";
    ini.SetFilterByName(true);
    ini.SetSectionFilter(IniObj::MatchSectionName);
    ini.ReadString(DynamicString(kIni.c_str()));
    EXPECT_EQ(Value(ini, "Config", "Off"), "false");
    EXPECT_EQ(Value(ini, "%StartupCfg", "UseLocalizedDecimalPoint"), "<absent>");

    // Off: every section passes.
    ini.SetFilterByName(false);
    // With the name filter off, this read takes [Other] even though the filter function is still
    // set.
    ini.ReadString(DynamicString("[Other]\nk = v"));
    EXPECT_EQ(Value(ini, "Other", "k"), "v");
    ini.ClearSectionFilter();
    EXPECT_FALSE(ini.IsFilterByName());
    EXPECT_EQ(ini.GetContext()->sectionFilter, nullptr);
    ini.ClearFilterSectionName();
    EXPECT_TRUE(ini.GetFilterSectionName().IsEmpty());
}

TEST(IniObj, LineSinks)
{
    DynamicString out;
    IniObjStringSinkData crlf{&out, false};
    EXPECT_EQ(IniObjStringSink(&crlf, "[S]"), 0);
    IniObjStringSinkData lf{&out, true};
    EXPECT_EQ(IniObjStringSink(&lf, "k = v"), 0);
    // crlf's false flag ends a line with CR LF and lf's true flag with LF alone; both sinks append
    // to the same string.
    EXPECT_STREQ(out.GetText(), "[S]\r\nk = v\n");

    // bytes counts line text without line ends, so three lines give 3 + 0 + 5 = 8.
    IniObjMeasureSinkData measure{0, 0};
    for (const char* line : {"[S]", "", "k = v"})
        EXPECT_EQ(IniObjMeasureSink(&measure, line), 0);
    EXPECT_EQ(measure.lines, 3);
    EXPECT_EQ(measure.bytes, 8);
}

TEST(IniObj, ATextReadFromMemoryCarriesLineZero)
{
    IniObj ini;
    ini.ReadString(DynamicString("[S]\nk = v"));
    const char* value = nullptr;
    ASSERT_EQ(IniTextGetRawString(ini.GetContext(), "S", "k", &value), 1);
    // ReadString leaves lastItemLine at 0 even though k is on the second line of the text.
    EXPECT_EQ(ini.GetContext()->lastItemLine, 0);
}
