/*
 * Shows ownerless message boxes, first shortening an overlong text or title around its middle.
 */
#include "RunnerMessageBox.h"

#include "MbcsText.h"

namespace {
// LANG_NEUTRAL with SUBLANG_DEFAULT, which MessageBoxEx takes as the user's default language.
const WORD kDefaultLanguage = 0x0400;
const char kCut[] = "...";
}  // namespace

CString ShortenInTheMiddle(const CString& text, int limit)
{
    int length = text.GetLength();
    if (length <= limit)
        return text;
    const char* s = text.GetString();
    // For ("abcdefghij", 7): room is 4 after "...", head is 2 bytes, and the tail starts at
    // 10-(4-2)=8, giving "ab...ij". With no room for "..." only the start is kept.
    int room = limit - static_cast<int>(sizeof kCut - 1);
    if (room <= 0)
        return text.Left(mbcs::CutPoint(s, length, limit));
    int head = mbcs::CutPoint(s, length, room / 2);
    int tail = mbcs::NextBoundary(s, length, length - (room - head));
    return text.Left(head) + kCut + text.Mid(tail);
}

int ShowMessageBox(const CString& text, const CString& title, UINT buttons)
{
    return MessageBoxExA(nullptr, ShortenInTheMiddle(text, kMessageBoxTextLimit),
                         ShortenInTheMiddle(title, kMessageBoxTextLimit), buttons, kDefaultLanguage);
}
