/*
 * Tests how DynamicString and StaticString convert text to and from wide strings, BSTRs and UTF-8.
 * The first tests run in a single-byte code page. One test runs with only the run time's code page
 * set to 932, and the last needs a system whose code page is 932. ConvertToUtf8 returns the
 * caller's 512-byte buffer when the result fits. Otherwise it returns a new block, which
 * FreeConvertedText releases.
 */
#include "BstrText.h"
#include "RunTimeCodePage.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The BSTR of a string, freed at the end of the scope.
class OwnedBstr {
public:
    // The copy operations are deleted, so each BSTR is freed once.
    explicit OwnedBstr(BSTR bstr) : bstr_(bstr) {}
    ~OwnedBstr() { SysFreeString(bstr_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR get() const { return bstr_; }
    // The length comes from SysStringLen, not from a terminating null.
    std::wstring text() const { return std::wstring(bstr_, SysStringLen(bstr_)); }

private:
    BSTR bstr_;
};

}  // namespace

TEST(StringConvert, WideTextAndBstrsInTheSingleByteCodePage)
{
    DynamicString text("old");
    // A null wide pointer clears the old text.
    text.Assign(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(text.IsEmpty());
    text.Assign(L"caf\u00e9");
    EXPECT_STREQ(text.GetText(), "caf\xE9");
    EXPECT_EQ(text.GetLength(), 4);

    // Even an empty string gives a real BSTR, of length zero, not a null pointer.
    OwnedBstr empty(DynamicString().AllocSysString());
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(SysStringLen(empty.get()), 0u);
    OwnedBstr wide(text.AllocSysString());
    EXPECT_EQ(wide.text(), L"caf\u00e9");

    // 300 characters into a StaticString<260>: the first 260 bytes.
    StaticString<260> fixed;
    // 300 wide characters, one byte each in this code page, are cut to the fixed string's 260
    // bytes.
    fixed.Assign(std::wstring(300, L'w').c_str());
    EXPECT_EQ(std::string(fixed.GetText()), std::string(260, 'w'));

    DynamicString joined;
    joined.Append(BstrText(L"a"));
    // Neither an empty BstrText nor a null BSTR adds anything, so joined becomes 'a' followed by
    // the four characters of wide.
    joined.Append(BstrText());  // no BSTR: nothing
    joined.Append(static_cast<BSTR>(nullptr));
    joined.Append(wide.get());
    EXPECT_STREQ(joined.GetText(), "acaf\xE9");
    joined.Assign(BstrText(L""));
    EXPECT_TRUE(joined.IsEmpty());
    joined.Assign(BstrText("narrow"));
    EXPECT_STREQ(joined.GetText(), "narrow");
    joined.Assign(BstrText());
    EXPECT_TRUE(joined.IsEmpty());
}

TEST(StringConvert, Utf8UsesTheCallersBufferUntilItIsTooSmall)
{
    DynamicString text("caf\xE9");
    char buffer[512];
    // Four characters become five UTF-8 bytes, which fit, so the caller's buffer itself comes
    // back.
    char* utf8 = text.ConvertToUtf8(buffer);
    EXPECT_EQ(utf8, buffer);
    EXPECT_STREQ(utf8, "caf\xC3\xA9");
    char* own = text.ConvertToUtf8(nullptr);  // no buffer: a new block
    EXPECT_STREQ(own, "caf\xC3\xA9");
    FreeConvertedText(own);
    // Freeing a null result does nothing.
    FreeConvertedText(nullptr);

    struct Row {
        int count;  // of "\xE9" (two bytes in UTF-8)
        bool inBuffer;
    };
    // Each \xE9 takes two UTF-8 bytes. 255 gives 510 bytes plus the null, 511, which fits in 512.
    // 256 gives 513, so a new block comes back and is freed below.
    const Row rows[] = {{255, true}, {256, false}, {600, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        DynamicString long_text(std::string(row.count, '\xE9').c_str());
        char* converted = long_text.ConvertToUtf8(buffer);
        EXPECT_EQ(converted == buffer, row.inBuffer);
        EXPECT_EQ(std::strlen(converted), size_t(2 * row.count));
        DynamicString back;
        // Reading the UTF-8 back must give the same single-byte text.
        back.AssignFromUtf8(converted, -1);
        EXPECT_STREQ(back.GetText(), long_text.GetText());
        if (converted != buffer)
            FreeConvertedText(converted);
    }
    // Utf8Text holds a 600-byte conversion, more than the 512-byte buffer, and Get returns all of
    // it.
    Utf8Text held(DynamicString(std::string(600, 'x').c_str()));
    EXPECT_EQ(std::strlen(held.Get()), 600u);
}

TEST(StringConvert, Utf8InputWithACountOrInvalidBytes)
{
    DynamicString text("old");
    // A count limits the bytes read, and a count of zero or a null pointer leaves the string
    // empty.
    text.AssignFromUtf8("abcdef", 3);
    EXPECT_STREQ(text.GetText(), "abc");
    text.AssignFromUtf8("x", 0);
    EXPECT_TRUE(text.IsEmpty());
    text.AssignFromUtf8(nullptr, -1);
    EXPECT_TRUE(text.IsEmpty());
    text.AssignFromUtf8("\xC3\xA9\xFF!", -1);  // an invalid byte is no error
    EXPECT_EQ(text.GetText()[0], '\xE9');
    // Reading goes on after the invalid byte, so the text still ends with '!'.
    EXPECT_EQ(text.GetLastChar(), '!');
    std::string counted(700, 'y');  // counted input beyond the stack buffer
    // Only the first 600 of the 700 bytes are taken.
    text.AssignFromUtf8(counted.c_str(), 600);
    EXPECT_EQ(text.GetLength(), 600);
}

// The run time's code page is 932 here while the system's stays 1252:
// the BSTR wrapper converts in the latter, everything else in the former.
using Mbcs932Convert = RunTimeCodePage932;

TEST_F(Mbcs932Convert, OnlyTheBstrWrapperUsesTheSystemCodePage)
{
    // The fixture changed only the run time's code page, so the system's is still 1252.
    ASSERT_EQ(GetACP(), 1252u);
    DynamicString text;
    text.Assign(L"\u30bd\\");
    EXPECT_STREQ(text.GetText(), "\x83\x5C\\");
    OwnedBstr wide(text.AllocSysString());
    EXPECT_EQ(wide.text(), L"\u30bd\\");
    // BstrText converts in the system's 1252, where U+00E9 is one byte.
    text.Assign(BstrText(L"\u00e9"));
    EXPECT_STREQ(text.GetText(), "\xE9");
}

TEST(Cp932StringConvert, DoubleByteTextRoundTripsThroughEveryForm)
{
    // This test stops at once unless the system's ANSI code page is 932.
    ASSERT_EQ(GetACP(), 932u);
    const std::wstring katakana(300, L'\u30bd');  // 0x83 0x5C each
    DynamicString text;
    text.Assign(katakana.c_str());
    EXPECT_EQ(text.GetLength(), 600);
    // Length counts bytes and GetCharCount counts characters: 300 double-byte characters make 600
    // bytes.
    EXPECT_EQ(text.GetCharCount(), 300);

    OwnedBstr wide(text.AllocSysString());
    EXPECT_EQ(wide.text(), katakana);

    char buffer[512];
    char* utf8 = text.ConvertToUtf8(buffer);
    // At three UTF-8 bytes each, 300 characters make 900 bytes, too many for the 512-byte buffer,
    // so a new block comes back.
    EXPECT_NE(utf8, buffer);
    EXPECT_EQ(std::strlen(utf8), 900u);
    DynamicString back;
    back.AssignFromUtf8(utf8, -1);
    FreeConvertedText(utf8);
    EXPECT_STREQ(back.GetText(), text.GetText());

    // 'a' and 300 double-byte characters into 260 bytes: the cut keeps 259.
    StaticString<260> fixed;
    fixed.Assign((L"a" + katakana).c_str());
    // 1 + 129 × 2 = 259. The 130th character would bring the total to 261, so it is dropped whole
    // and not split.
    EXPECT_EQ(fixed.GetLength(), 259);

    DynamicString wrapped;
    wrapped.Assign(BstrText(L"\u30bd|"));
    EXPECT_STREQ(wrapped.GetText(), "\x83\x5C|");
    wrapped.Append(wide.get());
    // The wrapper's 3 bytes plus the 600 bytes of wide make 603.
    EXPECT_EQ(wrapped.GetLength(), 603);
    BstrText narrowed("\x83\x5C\\");
    // The narrow constructor reads its bytes in the system's code page 932.
    EXPECT_EQ(std::wstring(narrowed.GetBSTR()), L"\u30bd\\");
}
