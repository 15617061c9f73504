// Conversions of String to and from UTF-16, BSTR and UTF-8. The multibyte side
// is the run time's current multibyte code page; BstrText converts in the
// system's ANSI code page.
#include "qestring.h"

#include "BstrText.h"
#include "ErrorCodes.h"
#include "QEException.h"

#include <mbctype.h>
#include <memory>

namespace {

constexpr int kStackChars = 512;

// 0 reads as the ANSI code page in the system conversions, which is what the
// run time reports for a single-byte code page.
UINT RunTimeCodePage()
{
    return UINT(_getmbcp());
}

}  // namespace

void String::Assign(const wchar_t* text)
{
    if (!text || !*text) {
        Clear();
        return;
    }
    const UINT codePage = RunTimeCodePage();
    int need = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (need == 0)
        ThrowError(nullptr, "String::Assign", QE_UNEXPECTED_SYSTEM_ERROR, int(GetLastError()),
                   "qestring", __LINE__, __TIME__);
    int usable = SetBufferSize(need, false, false);
    if (usable >= need) {
        WideCharToMultiByte(codePage, 0, text, -1, GetWritableBuffer(), need, nullptr, nullptr);
        return;
    }
    // Too long for a kind that cannot grow: convert whole, then cut.
    std::unique_ptr<char[]> converted(new char[need]);
    WideCharToMultiByte(codePage, 0, text, -1, converted.get(), need, nullptr, nullptr);
    Assign(converted.get());
}

void String::Assign(const BstrText& text)
{
    if (text.Length() == 0)
        Clear();
    else
        Assign(text.GetNarrowText());
}

void String::Append(const BstrText& text)
{
    if (text.Length() != 0)
        Append(text.GetNarrowText());
}

void String::Append(BSTR text)
{
    if (!text)
        return;
    BstrText copy(text, true);
    Append(copy.GetNarrowText());
}

BSTR String::AllocSysString() const
{
    const UINT codePage = RunTimeCodePage();
    const char* text = GetText();
    int count = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (count == 0)
        ThrowError(nullptr, "String::AllocSysString", QE_UNEXPECTED_SYSTEM_ERROR,
                   int(GetLastError()), "qestring", __LINE__, __TIME__);
    BSTR result = SysAllocStringLen(nullptr, UINT(count - 1));
    if (!result)
        ThrowError(nullptr, "String::AllocSysString", QE_OUT_OF_MEMORY, 0, "qestring", __LINE__,
                   __TIME__);
    MultiByteToWideChar(codePage, 0, text, -1, result, count);
    return result;
}

void String::AssignFromUtf8(const char* bytes, int byteCount)
{
    if (!bytes || byteCount == 0) {
        Clear();
        return;
    }
    int count = MultiByteToWideChar(CP_UTF8, 0, bytes, byteCount, nullptr, 0);
    if (byteCount >= 0)
        ++count;  // room for the terminator the counted input lacks
    if (count <= 0) {
        Clear();
        return;
    }
    wchar_t onStack[kStackChars];
    std::unique_ptr<wchar_t[]> onHeap;
    wchar_t* wide = onStack;
    if (count > kStackChars) {
        onHeap.reset(new wchar_t[count]);
        wide = onHeap.get();
    }
    wide[0] = L'\0';
    int converted = MultiByteToWideChar(CP_UTF8, 0, bytes, byteCount, wide, count);
    if (byteCount >= 0)
        wide[converted < count ? converted : count - 1] = L'\0';
    Assign(static_cast<const wchar_t*>(wide));
}

char* String::ConvertToUtf8(char* buffer) const
{
    const UINT codePage = RunTimeCodePage();
    const char* text = GetText();
    // Every heap block here has an owner, so none is lost on any way out.
    wchar_t onStack[kStackChars];
    std::unique_ptr<wchar_t[]> onHeap;
    wchar_t* wide = onStack;
    int wideCount = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (wideCount > kStackChars) {
        onHeap.reset(new wchar_t[wideCount]);
        wide = onHeap.get();
    }
    if (wideCount <= 0 || MultiByteToWideChar(codePage, 0, text, -1, wide, wideCount) == 0)
        return nullptr;
    int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (count < 1)
        return nullptr;
    std::unique_ptr<char[]> block;
    char* out = buffer;
    if (!buffer || count > kStackChars) {
        block.reset(new char[count]);
        out = block.get();
    }
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, count, nullptr, nullptr);
    block.release();
    return out;
}

void FreeConvertedText(void* block)
{
    delete[] static_cast<char*>(block);
}
