/*
 * Holds one owned BSTR and, on request, a cached narrow copy of it. Constructors that copy go
 * through CopyOf, which raises out-of-memory rather than returning null. Reset frees both the
 * cache and the BSTR, and both the destructor and assignment use it.
 */
#include "BstrText.h"

#include "ErrorCodes.h"
#include "QEException.h"

namespace {

// With null text, SysAllocStringLen allocates length characters plus a terminator and leaves them
// unset; the ANSI constructor depends on this to get a buffer it then fills itself.
BSTR CopyOf(const wchar_t* text, unsigned int length)
{
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy)
        ThrowError(nullptr, "BstrText::BstrText", QE_OUT_OF_MEMORY, 0, "BstrText", __LINE__,
                   __TIME__);
    return copy;
}

}  // namespace

BstrText::BstrText(const char* text)
{
    if (!text)
        return;
    // With no output buffer and length -1, the call returns the wide count including the
    // terminator: "abc" gives 4, so the BSTR is allocated for 3 characters.
    int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // A failed size query leaves an empty BSTR, not a null one.
    if (count <= 0)
        count = 1;
    bstr_ = CopyOf(nullptr, unsigned(count - 1));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, bstr_, count) == 0)
        bstr_[0] = L'\0';
}

BstrText::BstrText(const wchar_t* text)
{
    if (text)
        bstr_ = CopyOf(text, unsigned(lstrlenW(text)));
}

BstrText::BstrText(BSTR text, bool copy)
{
    if (!copy)
        bstr_ = text;
    else if (text)
        bstr_ = CopyOf(text, SysStringLen(text));
}

BstrText::BstrText(const BstrText& other)
{
    if (other.bstr_)
        bstr_ = CopyOf(other.bstr_, SysStringLen(other.bstr_));
}

BstrText& BstrText::operator=(const BstrText& other)
{
    if (this != &other) {
        // The copy is made before Reset, so a failed allocation raises with the old text still
        // held.
        BSTR copy = other.bstr_ ? CopyOf(other.bstr_, SysStringLen(other.bstr_)) : nullptr;
        Reset();
        bstr_ = copy;
    }
    return *this;
}

BstrText::~BstrText()
{
    Reset();
}

void BstrText::Reset()
{
    delete[] narrow_;
    narrow_ = nullptr;
    SysFreeString(bstr_);
    bstr_ = nullptr;
}

const char* BstrText::GetNarrowText() const
{
    if (!bstr_ || narrow_)
        return narrow_;
    int wide = int(SysStringLen(bstr_)) + 1;  // the terminator after the counted text
    int bytes = WideCharToMultiByte(CP_ACP, 0, bstr_, wide, nullptr, 0, nullptr, nullptr);
    // At least one byte, so a failed conversion still has room for the empty text.
    char* text = new char[bytes > 0 ? bytes : 1];
    if (bytes <= 0 ||
        WideCharToMultiByte(CP_ACP, 0, bstr_, wide, text, bytes, nullptr, nullptr) == 0)
        text[0] = '\0';
    narrow_ = text;
    return narrow_;
}
