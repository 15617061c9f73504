// BstrText: an owned BSTR with its narrow text, the stand-in for the
// compiler's BSTR wrapper. Narrow text is made once, on first request, in the
// system's ANSI code page (not the run time's multibyte code page).
//
//   BstrText wide("abc");           // BSTR L"abc"
//   const char* narrow = wide.GetNarrowText();
//
// A default-made object holds no BSTR; its narrow text is null.
// Allocation failure raises QEException -17000.
#pragma once

#include "WinSys.h"

#include <oleauto.h>

class BstrText {
public:
    BstrText() = default;
    explicit BstrText(const char* text);     // converted from the ANSI code page; null: no BSTR
    explicit BstrText(const wchar_t* text);  // copied; null: no BSTR
    // copy true: a copy of text; false: takes ownership of text.
    BstrText(BSTR text, bool copy);
    BstrText(const BstrText& other);
    BstrText& operator=(const BstrText& other);
    ~BstrText();

    BSTR GetBSTR() const { return bstr_; }
    unsigned int Length() const { return bstr_ ? SysStringLen(bstr_) : 0; }
    const char* GetNarrowText() const;

private:
    void Reset();

    BSTR bstr_ = nullptr;
    mutable char* narrow_ = nullptr;
};
