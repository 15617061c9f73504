#include "PATH.h"
#include "QEException.h"
#include "RunTimeCodePage.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

using Cp932PathForms = RunTimeCodePage932;

namespace {

struct AbbreviationRow {
    const char* text;
    int maxChars;
    const char* expected;
};

void ExpectAbbreviations(const AbbreviationRow* begin, const AbbreviationRow* end)
{
    for (const AbbreviationRow* row = begin; row != end; ++row) {
        SCOPED_TRACE(testing::Message() << row->text << ' ' << row->maxChars);
        DynamicString out("stale");
        Path(row->text).GetAbbreviatedName(row->maxChars, out);
        EXPECT_STREQ(out.GetText(), row->expected);
    }
}

HFONT GuiFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The width of text in the font, as DrawText measures it.
int WidthOf(const char* text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GuiFont());
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

// Restores an environment variable when the test ends.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name)
    {
        SetEnvironmentVariableA(name, value);
    }
    ~EnvironmentVariable() { SetEnvironmentVariableA(name_, nullptr); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
};

}  // namespace

TEST(PathForms, AbbreviationKeepsTheTopLevelAndTheTrailingComponentsThatFit)
{
    const AbbreviationRow rows[] = {
        {"C:\\a\\b\\c\\d\\name.txt", 19, "C:\\a\\b\\c\\d\\name.txt"},  // fits
        {"C:\\a\\b\\c\\d\\name.txt", 15, "name.txt"},  // C:\...\name.txt would be 15
        {"C:\\a\\b\\c\\d\\name.txt", 16, "C:\\...\\name.txt"},
        {"C:\\a\\b\\c\\d\\name.txt", 17, "C:\\...\\d\\name.txt"},
        {"C:\\Program Files\\Vendor\\Product\\bin\\tool.exe", 30,
         "C:\\...\\Product\\bin\\tool.exe"},
        {"C:\\Program Files\\Vendor\\Product\\bin\\tool.exe", 15, "tool.exe"},
        {"C:\\aaa\\bbb\\", 8, "C:\\...\\"},  // a folder form may keep no component
        {"C:\\aaa\\bbb\\", 10, "C:\\...\\"},
        {"C:\\aaa\\bbb\\", 6, ""},
        {"\\\\server\\share\\aa\\bb\\f.txt", 25, "\\\\server\\share\\...\\f.txt"},
        {"\\\\server\\share\\aaaa\\bb\\f.txt", 27, "\\\\server\\share\\...\\bb\\f.txt"},
    };
    ExpectAbbreviations(std::begin(rows), std::end(rows));

    try {
        DynamicString out;
        Path("\\\\server").GetAbbreviatedName(5, out);
        FAIL() << "no raise";
    } catch (const QEException& e) {
        EXPECT_EQ(e.GetErrorCode(), -17001);
        EXPECT_STREQ(e.GetFunction(), "PathBase::GetTopLevel");
    }
}

TEST_F(Cp932PathForms, AbbreviationCountsCharactersNotBytes)
{
    const AbbreviationRow rows[] = {
        // 12 characters, 14 bytes.
        {"C:\\aaaa\\\x83\x5C\x83\x5C\\n", 12, "C:\\aaaa\\\x83\x5C\x83\x5C\\n"},
        {"C:\\aaaa\\\x83\x5C\x83\x5C\\n", 11, "C:\\...\\\x83\x5C\x83\x5C\\n"},
        {"C:\\aaaa\\\x83\x5C\x83\x5C\\n", 10, "C:\\...\\n"},
    };
    ExpectAbbreviations(std::begin(rows), std::end(rows));
}

TEST(PathForms, AbbreviationForAWidthKeepsTheFileName)
{
    const Path path("C:\\Program Files\\Vendor\\Product\\bin\\tool.exe");
    DynamicString out;
    path.GetAbbreviatedNameForWidth(WidthOf(path.GetText()) + 10, out, GuiFont(), false);
    EXPECT_STREQ(out.GetText(), path.GetText());

    const int narrow = WidthOf("C:\\...\\bin\\tool.exe") + 2;
    path.GetAbbreviatedNameForWidth(narrow, out, GuiFont(), false);
    const std::string shortened = out.GetText();
    EXPECT_LT(shortened.size(), std::strlen(path.GetText()));
    EXPECT_NE(shortened.find("..."), std::string::npos) << shortened;
    EXPECT_EQ(shortened.substr(shortened.size() - 8), "tool.exe") << shortened;
    EXPECT_LE(WidthOf(shortened.c_str()), narrow) << shortened;

    const Path ampersand("C:\\Program Files\\Vendor\\Product\\bin\\A&B.exe");
    ampersand.GetAbbreviatedNameForWidth(narrow, out, GuiFont(), false);
    EXPECT_NE(std::string(out.GetText()).find("A&B.exe"), std::string::npos) << out.GetText();
}

TEST(PathForms, AbbreviationForAWidthNeverWritesPastTheOutput)
{
    const Path path(("C:\\" + std::string(200, 'd') + "\\file.txt").c_str());
    // Narrower than the first ten characters, which an in-place shortening
    // of a cut text would start from.
    const int narrow = WidthOf("C:\\dd");
    DynamicString grown;
    path.GetAbbreviatedNameForWidth(narrow, grown, GuiFont(), false);
    const std::string shortened = grown.GetText();
    ASSERT_NE(shortened.find("..."), std::string::npos) << shortened;
    ASSERT_GT(shortened.size(), 10u) << shortened;

    // A BufferString over "0123456789" may write 11 bytes; the guard follows
    // at once. Shortening in place may write four characters more.
    struct Guarded {
        char text[11];
        char guard[16];
    } buffer;
    static_assert(offsetof(Guarded, guard) == 11, "the guard follows the writable bytes");
    std::memset(&buffer, '#', sizeof buffer);
    std::memcpy(buffer.text, "0123456789", 11);
    BufferString view(buffer.text);
    path.GetAbbreviatedNameForWidth(narrow, view, GuiFont(), false);
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(16, '#'));
    EXPECT_EQ(std::string(buffer.text), shortened.substr(0, 10));

    // A string that cannot grow gets the shortening of the whole path, not of
    // the part of it that fits.
    StaticString<64> fixed(std::string(64, 'x').c_str());
    path.GetAbbreviatedNameForWidth(narrow, fixed, GuiFont(), false);
    EXPECT_EQ(std::string(fixed.GetText()), shortened);
}

TEST(PathForms, WordEllipsisJoinsItsHalfWithTheEndOfThePathForm)
{
    // A last component too wide for the width: the path ellipsis keeps it
    // whole, the word ellipsis cuts it.
    const std::string name(60, 'n');
    const Path path(("C:\\dir\\" + name).c_str());
    const int width = WidthOf(name.substr(0, 40).c_str());
    DynamicString pathForm;
    path.GetAbbreviatedNameForWidth(width, pathForm, GuiFont(), false);
    DynamicString joined;
    path.GetAbbreviatedNameForWidth(width, joined, GuiFont(), true);
    const std::string text = joined.GetText();
    const std::string end = pathForm.GetText();
    ASSERT_NE(text, end);
    // h characters of the word form, "...", the last h - 3 of the path form.
    const size_t half = text.size() / 2;
    ASSERT_GE(half, 15u) << text;
    EXPECT_EQ(text.size(), 2 * half) << text;
    EXPECT_EQ(text.substr(half, 3), "...") << text;
    EXPECT_EQ(text.substr(half + 3), end.substr(end.size() - (half - 3))) << text << " / " << end;
}

TEST(PathForms, ForwardSlashForm)
{
    struct Row {
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"C:\\dir\\a", "/C/dir/a"},
        {"C:\\", "/C/"},
        {"\\\\server\\share\\a", "//server/share/a"},
        {"\\a", "/a"},
        {"C:", ""},
        {"rel\\x", ""},
        {"", ""},
        {"C:x", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Path path;
        path = row.text;
        EXPECT_STREQ(path.GetForwardSlashForm(), row.expected);
    }
    // A 260-byte path keeps its last character.
    const std::string full = "C:\\" + std::string(256, 'a') + "z";
    ASSERT_EQ(full.size(), 260u);
    const std::string form = Path(full.c_str()).GetForwardSlashForm();
    EXPECT_EQ(form, "/C/" + std::string(256, 'a') + "z");
}

TEST_F(Cp932PathForms, ForwardSlashFormLeavesTrailBytesAlone)
{
    EXPECT_STREQ(Path("C:\\\x83\x5C\\a").GetForwardSlashForm(), "/C/\x83\x5C/a");
}

TEST(PathForms, LongPathForm)
{
    struct Row {
        const char* text;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {"C:\\x", L"\\\\?\\C:\\x"},
        {"\\\\srv\\sh", L"\\\\?\\UNC\\srv\\sh"},
        {"\\\\srv\\sh\\x", L"\\\\?\\UNC\\srv\\sh\\x"},
        {"rel\\x", L"\\\\?\\rel\\x"},
        {"", L"\\\\?\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        BstrText wide = PathBase::ConvertForLongPathCalls(BufferString(row.text));
        ASSERT_NE(wide.GetBSTR(), nullptr);
        EXPECT_EQ(std::wcscmp(wide.GetBSTR(), row.expected), 0);
    }
    // The prefixes are shared, never changed.
    BstrText again = PathBase::ConvertForLongPathCalls(BufferString("D:\\y"));
    EXPECT_EQ(std::wcscmp(again.GetBSTR(), L"\\\\?\\D:\\y"), 0);
}

TEST(PathForms, EnvironmentExpansion)
{
    char systemRoot[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableA("SystemRoot", systemRoot, MAX_PATH), 0u);
    Path system("%SystemRoot%\\System32");
    system.ExpandEnvironmentVariables(true);
    EXPECT_EQ(std::string(system.GetText()), std::string(systemRoot) + "\\System32");

    Path undefined("%TW_UNDEFINED_NAME%\\x");
    undefined.ExpandEnvironmentVariables(true);
    EXPECT_STREQ(undefined.GetText(), "%TW_UNDEFINED_NAME%\\x");
    undefined.ExpandEnvironmentVariables(false);
    EXPECT_STREQ(undefined.GetText(), "%TW_UNDEFINED_NAME%\\x");

    EnvironmentVariable folder("TW_FOLDER", "temp");
    Path drive;
    drive = "c:%TW_FOLDER%";
    drive.ExpandEnvironmentVariables(false);
    EXPECT_STREQ(drive.GetText(), "c:\\temp");  // normalised like Set

    // An expansion that does not fit in 260 bytes is never taken, cut or not.
    EnvironmentVariable long_("TW_LONG", std::string(300, 'x').c_str());
    DynamicPath tooLong("C:\\%TW_LONG%");
    tooLong.ExpandEnvironmentVariables(false);
    EXPECT_STREQ(tooLong.GetText(), "C:\\%TW_LONG%");
    EnvironmentVariable edge("TW_EDGE", std::string(256, 'e').c_str());
    Path fits("C:\\%TW_EDGE%");  // 259 bytes and the NUL
    fits.ExpandEnvironmentVariables(false);
    EXPECT_EQ(std::string(fits.GetText()), "C:\\" + std::string(256, 'e'));

    // A text past the system's limit of 32766 bytes for the expansion's
    // source is left as it is (the call itself would fault under Wine).
    for (size_t length : {32767u, 40000u}) {
        std::string text = "%TW_FOLDER%" + std::string(length - 11, 'a');
        DynamicPath huge(text.c_str());
        huge.ExpandEnvironmentVariables(false);
        EXPECT_TRUE(huge.GetText() == text) << length << " bytes became " << std::strlen(huge.GetText());
    }
}

// The system counts a double-byte character once in its answer: an expansion
// past 260 bytes is never taken cut.
TEST_F(Cp932PathForms, AnExpansionOfDoubleByteCharactersPast260BytesIsNeverTaken)
{
    ASSERT_EQ(GetACP(), 932u);
    struct Row {
        size_t characters;
        bool taken;
    };
    const Row rows[] = {{128, true}, {129, false}, {200, false}};  // "C:\" and 2 bytes each
    for (const Row& row : rows) {
        SCOPED_TRACE(row.characters);
        std::string value;
        for (size_t i = 0; i < row.characters; ++i)
            value += "\x82\xa0";
        EnvironmentVariable variable("TW_WIDE", value.c_str());
        DynamicPath path("C:\\%TW_WIDE%");
        path.ExpandEnvironmentVariables(false);
        EXPECT_EQ(std::string(path.GetText()), row.taken ? "C:\\" + value : "C:\\%TW_WIDE%");
    }
}
