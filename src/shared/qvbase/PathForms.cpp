// Other forms of a path's text: shortened for display, with forward
// slashes, the wide long-path form, and environment variables expanded.
#include "PATH.h"

#include "AnsiCallLimits.h"
#include "ErrorCodes.h"
#include "PathText.h"
#include "QEException.h"

#include <cstring>
#include <vector>

using path_text::PathChars;

void PathBase::GetAbbreviatedName(int maxChars, String& out) const
{
    PathChars chars(GetText());
    const int n = chars.Count();
    if (n <= maxChars) {
        CopyText(out);
        return;
    }
    const int nameStart = chars.FileNameStart();
    const int f = nameStart < 0 ? 0 : n - nameStart;
    const int t = GetTopLevel();
    if (f >= maxChars || t + 4 + f >= maxChars) {
        GetFileName(out);
        return;
    }
    int p = t;
    do {
        if (p >= n)
            ThrowInvalidArgument("Missing path components??", "PathBase::GetAbbreviatedName",
                                 "PATH", __LINE__, __TIME__);
        p = chars.NextComponent(p);
    } while (t + 4 + (n - p) > maxChars);
    DynamicString result;
    result.AssignBytes(chars.Text(), chars.Bytes(t));
    result.Append("...\\");
    result.Append(chars.Text() + chars.Bytes(p));
    out.Assign(result);
}

namespace {

// Owns a memory device context and the font selected into it.
class MemoryDeviceContext {
public:
    explicit MemoryDeviceContext(HFONT font) : dc_(CreateCompatibleDC(nullptr))
    {
        if (dc_ && font)
            previous_ = SelectObject(dc_, font);
    }
    ~MemoryDeviceContext()
    {
        if (!dc_)
            return;
        if (previous_)
            SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    MemoryDeviceContext(const MemoryDeviceContext&) = delete;
    MemoryDeviceContext& operator=(const MemoryDeviceContext&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// text shortened in place by DrawTextA; the buffer keeps room for the four
// characters more that in-place shortening may write. DT_NOPREFIX: an '&' of
// the path is a character, not a mnemonic to drop from the text.
void ShortenInPlace(HDC dc, std::vector<char>& text, int widthPixels, UINT ellipsis)
{
    RECT rect = {0, 0, widthPixels, 1};
    DrawTextA(dc, text.data(), -1, &rect, ellipsis | DT_MODIFYSTRING | DT_NOPREFIX);
}

std::vector<char> TextBuffer(const char* text)
{
    const size_t length = std::strlen(text);
    std::vector<char> buffer(length + 1 + 4 + 1, '\0');
    std::memcpy(buffer.data(), text, length);
    return buffer;
}

}  // namespace

void PathBase::GetAbbreviatedNameForWidth(int widthPixels, String& out, HFONT font,
                                          bool alsoWordEllipsis) const
{
    // Shortened in local buffers, never in out's own: out may be a string
    // that cannot grow.
    std::vector<char> shortened = TextBuffer(GetText());
    {
        MemoryDeviceContext dc(font);
        if (dc.Get()) {
            ShortenInPlace(dc.Get(), shortened, widthPixels, DT_PATH_ELLIPSIS);
            if (alsoWordEllipsis) {
                std::vector<char> word = TextBuffer(shortened.data());
                ShortenInPlace(dc.Get(), word, widthPixels, DT_WORD_ELLIPSIS);
                if (std::strcmp(word.data(), shortened.data()) != 0) {
                    PathChars wordChars(word.data());
                    const int length = wordChars.Count();
                    if (length < 30) {
                        shortened = word;
                    } else {
                        const int half = length / 2;
                        PathChars pathChars(shortened.data());
                        int from = pathChars.Count() - half + 3;
                        if (from < 0)
                            from = 0;
                        DynamicString joined;
                        joined.AssignBytes(word.data(), wordChars.Bytes(half));
                        joined.Append("...");
                        joined.Append(shortened.data() + pathChars.Bytes(from));
                        shortened = TextBuffer(joined.GetText());
                    }
                }
            }
        }
    }
    out.Assign(shortened.data());
}

const char* PathBase::GetForwardSlashForm() const
{
    static StaticString<260> form;
    PathChars chars(GetText());
    if (chars.Count() == 0 || !IsComplete()) {
        form.Clear();
        return form.GetText();
    }
    if (chars.Count() > 2 && chars.HasDriveSpec() && chars.IsSep(2)) {
        // "/", the letter and the text after the ':': as long as the path
        // itself, so a full 260-byte path keeps its last character.
        form.AssignBytes("/", 1);
        form.AppendChar(chars.At(0));
        form.Append(chars.Text() + chars.Bytes(2));
    } else {
        form.Assign(GetPathString());
    }
    form.ReplaceAll("\\", "/", false, false);
    return form.GetText();
}

BstrText PathBase::ConvertForLongPathCalls(const String& path)
{
    static const DynamicString drivePrefix("\\\\?\\");
    static const DynamicString uncPrefix("\\\\?\\UNC\\");
    DynamicString text;
    if (::IsUNC(path)) {
        text.Assign(uncPrefix);
        text.Append(path.GetText() + 2);
    } else {
        text.Assign(drivePrefix);
        text.Append(path);
    }
    BstrText wide(text.AllocSysString(), false);
    if (!wide.GetBSTR())
        ThrowError(nullptr, "PathBase::ConvertForLongPathCalls", QE_OUT_OF_MEMORY, 0, "PATH",
                   __LINE__, __TIME__);
    return wide;
}

void PathBase::ExpandEnvironmentVariables(bool onlyIfExists)
{
    // The system takes at most 32766 bytes of source text (Wine's call
    // faults on more): a longer text stays as it is.
    if (GetPathString().GetLength() > 32766)
        return;
    char expanded[260];
    const DWORD needed = ExpandEnvironmentStringsA(GetText(), expanded, sizeof expanded);
    // A failed or cut expansion is never taken (the answer counts a
    // double-byte character once under Wine: the text must end in the buffer).
    if (!IsWholeAnsiAnswer(expanded, sizeof expanded, needed))
        return;
    if (onlyIfExists) {
        StaticPath candidate(expanded);
        if (!PathExists(candidate, false, kPathIsEither))
            return;
    }
    Set(expanded);
}
