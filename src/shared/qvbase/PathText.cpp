// The character layout of path texts and the helpers the path units share.
#include "PathText.h"

#include "RSTRING.h"

#include <mbstring.h>

#include <cstring>

namespace path_text {

bool PointsInto(const String& text, const char* p)
{
    const char* own = text.GetText();
    // The terminating NUL's position counts as inside, so a pointer to the string's end is caught
    // too.
    return p >= own && p <= own + text.GetLength();
}

PathChars::PathChars(const char* text) : text_(text)
{
    count_ = lead_.CountChars(text);
    // Up to 261 characters the stack array holds the offsets and the end; e.g. 300 characters need
    // 301 entries from the heap.
    if (count_ + 1 > kShort + 1) {
        long_.resize(size_t(count_) + 1);
        offsets_ = long_.data();
    }
    int offset = 0;
    for (int i = 0; i < count_; ++i) {
        offsets_[i] = offset;
        offset += lead_.CharBytes(text + offset);
    }
    // The extra entry holds the total byte length, so Bytes(Count()) gives the text's size.
    offsets_[count_] = offset;
}

uint16_t PathChars::At(int pos) const
{
    if (pos < 0 || pos >= count_)
        return 0;
    return lead_.CharValue(text_ + offsets_[pos]);
}

int PathChars::FindSep(int from) const
{
    for (int i = from < 0 ? 0 : from; i < count_; ++i) {
        if (IsSep(i))
            return i;
    }
    return -1;
}

bool PathChars::HasDriveSpec() const
{
    return count_ >= 2 && At(1) == ':' && _ismbcalpha(At(0)) != 0;
}

int PathChars::FileNameStart() const
{
    // None when the text ends in '\' or ':': "C:\dir\" gives -1, "C:name" gives 2.
    if (count_ == 0 || IsSepOrColon(count_ - 1))
        return -1;
    for (int i = count_ - 1; i >= 0; --i) {
        if (IsSepOrColon(i))
            return i + 1;
    }
    return 0;
}

int PathChars::ExtensionDot() const
{
    const int start = FileNameStart();
    if (start < 0)
        return -1;
    // Only the last 255 characters are searched, so a dot farther from the end is not taken as the
    // extension's.
    const int lowest = count_ - 255 > start ? count_ - 255 : start;
    for (int i = count_ - 1; i >= lowest; --i) {
        if (At(i) == '.')
            return i;
    }
    return -1;
}

int PathChars::WithoutTrailingSeparator() const
{
    if (count_ == 0 || !IsSep(count_ - 1))
        return count_;
    // "\" and "X:\" keep their separator, as RemoveTrailingSeparator leaves them.
    if (count_ == 1 || (count_ == 3 && HasDriveSpec()))
        return count_;
    return count_ - 1;
}

bool AppendWhole(PathBase& path, const char* component)
{
    const String& text = path.GetPathString();
    // One separator and the component at most: a result that fits cannot
    // have been cut.
    if (IsDynamic(path) ||
        int64_t(text.GetLength()) + 1 + int64_t(std::strlen(component)) <= text.GetCapacity()) {
        path.AppendComponent(component);
        return true;
    }
    // An uncut dynamic copy gives the full length; a shorter result in path means it was cut.
    DynamicPath whole(path);
    whole.AppendComponent(component);
    path.AppendComponent(component);
    return text.GetLength() == whole.GetPathString().GetLength();
}

void AssignLeading(String& out, const PathChars& chars, int charCount)
{
    // When out is the text being read, it is cut in place instead of assigning it from itself.
    if (out.GetText() == chars.Text())
        Truncate(out, charCount);
    else
        out.AssignBytes(chars.Text(), chars.Bytes(charCount));
}

void Truncate(String& text, int pos)
{
    if (pos < text.GetCharCount())
        text.Remove(pos, -1);
}

void ReplaceTail(String& target, int pos, const char* text)
{
    // The source text is copied first, because the truncation below would overwrite the text it
    // points into.
    if (PointsInto(target, text)) {
        DynamicString copy(text);
        ReplaceTail(target, pos, copy.GetText());
        return;
    }
    Truncate(target, pos);
    target.Append(text);
}

DynamicString DescribeError(const char* key, const char* first, const char* second)
{
    TableString text = StringTable::GetString("ERR_DESCR", key, nullptr);
    DynamicString description(text.GetText());
    // The later placeholder first: a path that itself holds "%2" must not
    // receive the second argument.
    if (second)
        description.ReplaceArgument(second, 2);
    if (first)
        description.ReplaceArgument(first, 1);
    return description;
}

}  // namespace path_text
