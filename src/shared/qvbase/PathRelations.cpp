// Paths derived from a path: dots resolved, the canonical form on disk,
// leading components and levels, and the relations between two paths.
#include "PATH.h"

#include "PathText.h"

#include <cstring>
#include <string>
#include <vector>

using path_text::PathChars;

namespace {

bool IsDotComponent(const char* text, int length)
{
    return (length == 1 && text[0] == '.') || (length == 2 && text[0] == '.' && text[1] == '\\');
}

bool IsDotDotComponent(const char* text, int length)
{
    return (length == 2 && std::strncmp(text, "..", 2) == 0) ||
           (length == 3 && std::strncmp(text, "..\\", 3) == 0);
}

// Where level 1 of a complete path ends (see GetDepth).
int EndOfFirstLevel(const PathChars& chars)
{
    int end = -1;
    if (chars.HasDriveSpec()) {
        end = chars.FindSep(3);
    } else if (chars.IsUNC()) {
        end = 1;
        for (int found = 0; found < 3 && end >= 0; ++found)
            end = chars.FindSep(end + 1);
    } else {
        end = chars.FindSep(1);
    }
    return end < 0 ? chars.Count() : end;
}

// The end of the level after the one that ends at position.
int EndOfNextLevel(const PathChars& chars, int position)
{
    const int sep = chars.FindSep(position + 1);
    return sep < 0 ? chars.Count() : sep;
}

// A path text grown by AppendComponent and cut by RemoveLastComponent, with
// the same results, at a cost that follows the characters added or removed:
// the characters' offsets are kept as they come.
class ComponentText {
public:
    bool IsEmpty() const { return bytes_.empty(); }
    const std::string& Bytes() const { return bytes_; }

    void Assign(const char* text, int byteCount)
    {
        Clear();
        Add(text, byteCount);
    }

    void Clear()
    {
        bytes_.clear();
        starts_.clear();
    }

    // As PathBase::AppendComponent: one '\' between the two unless the text
    // ends in '\' or ':', and none at the component's start.
    void Append(const char* component, int byteCount)
    {
        if (IsEmpty()) {
            Add(component, byteCount);
            return;
        }
        if (!IsSepOrColon(Count() - 1))
            Add("\\", 1);
        if (byteCount > 0 && component[0] == '\\')
            Add(component + 1, byteCount - 1);
        else
            Add(component, byteCount);
    }

    // As PathBase::RemoveLastComponent: one trailing '\' goes (not from "\"
    // or X:\), then the file name, when there is one.
    void RemoveLast()
    {
        int count = Count();
        if (count > 0 && At(count - 1) == '\\' && count != 1 &&
            !(count == 3 && PathChars(bytes_.c_str()).HasDriveSpec()))
            Truncate(--count);
        if (count == 0 || IsSepOrColon(count - 1))
            return;
        int start = count - 1;
        while (start > 0 && !IsSepOrColon(start - 1))
            --start;
        Truncate(start);
    }

private:
    int Count() const { return int(starts_.size()); }
    uint16_t At(int pos) const { return lead_.CharValue(bytes_.c_str() + starts_[size_t(pos)]); }
    bool IsSepOrColon(int pos) const { return At(pos) == '\\' || At(pos) == ':'; }

    void Truncate(int count)
    {
        bytes_.resize(size_t(starts_[size_t(count)]));
        starts_.resize(size_t(count));
    }

    // The bytes appended and their characters walked: a lead byte that
    // ended the text is walked again with the bytes after it.
    void Add(const char* text, int byteCount)
    {
        size_t from = bytes_.size();
        if (!starts_.empty() && lead_.CharBytes(bytes_.c_str() + starts_.back()) == 1 &&
            lead_.IsLead(static_cast<unsigned char>(bytes_[size_t(starts_.back())]))) {
            from = size_t(starts_.back());
            starts_.pop_back();
        }
        bytes_.append(text, size_t(byteCount));
        for (size_t at = from; at < bytes_.size();) {
            starts_.push_back(int(at));
            at += size_t(lead_.CharBytes(bytes_.c_str() + at));
        }
    }

    MultiByte::LeadBytes lead_;
    std::string bytes_;
    std::vector<int> starts_;  // byte offset of each character
};

// The file names that PopFileName takes from a path one after the other,
// read in the path's own layout: each pop looks only at the characters it
// removes.
class FileNamePops {
public:
    explicit FileNamePops(const char* text) : chars_(text), count_(chars_.Count()) {}
    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    const PathChars& Chars() const { return chars_; }

    // As PopFileName: name := the characters after the last '\' or ':' (none
    // when the text ends in one), which go; then one trailing '\' goes, as
    // RemoveTrailingSeparator has it.
    void Pop(DynamicString& name)
    {
        int start = count_;
        if (count_ > 0 && !chars_.IsSepOrColon(count_ - 1)) {
            start = count_ - 1;
            while (start > 0 && !chars_.IsSepOrColon(start - 1))
                --start;
        }
        const int from = chars_.Bytes(start);
        name.AssignBytes(chars_.Text() + from, chars_.Bytes(count_) - from);
        count_ = start;
        if (count_ > 0 && chars_.IsSep(count_ - 1) && count_ != 1 &&
            !(count_ == 3 && chars_.HasDriveSpec()))
            --count_;
    }

private:
    PathChars chars_;
    int count_;
};

}  // namespace

bool PathBase::ResolveDotComponents()
{
    const bool complete = IsComplete();
    if (!IsValid(false, nullptr))
        return true;
    const int n = GetNumComponents();
    const int top = GetTopLevel();
    PathChars chars(GetText());
    DynamicString topText;
    topText.AssignBytes(chars.Text(), chars.Bytes(top));
    DynamicPath normalizedTop;
    normalizedTop.Set(topText);
    ComponentText result;
    result.Assign(normalizedTop.GetText(), normalizedTop.GetPathString().GetLength());
    int kept = 1;
    int floor = 0;
    bool changed = false;
    bool resolved = true;
    if (complete) {
        floor = 1;
    } else if (IsDotComponent(topText.GetText(), topText.GetLength())) {
        result.Clear();
        kept = 0;
        changed = true;
    } else if (IsDotDotComponent(topText.GetText(), topText.GetLength())) {
        floor = 1;
        resolved = false;
    }
    int position = top;
    for (int i = 1; i < n; ++i) {
        const int next = position < chars.Count() ? chars.NextComponent(position) : position;
        const int from = chars.Bytes(position);
        const int bytes = chars.Bytes(next) - from;
        position = next;
        const char* text = chars.Text() + from;
        if (IsDotComponent(text, bytes)) {
            changed = true;
        } else if (IsDotDotComponent(text, bytes)) {
            if (kept > floor) {
                result.RemoveLast();
                --kept;
                changed = true;
            } else if (!complete) {
                result.Append(text, bytes);
                floor = ++kept;
                resolved = false;
            } else {
                changed = true;
            }
        } else {
            result.Append(text, bytes);
            ++kept;
        }
    }
    if (changed) {
        DynamicString text;
        text.AssignBytes(result.Bytes().data(), int(result.Bytes().size()));
        GetPathStringForWrite().Assign(text);
    }
    return resolved;
}

void PathBase::GetCanonicalForm(PathBase& out) const
{
    if (!IsComplete() || !IsValid(false, nullptr))
        return;
    // Read from a copy: out may be this path.
    DynamicPath source(*this);
    PathChars chars(source.GetText());
    const int top = source.GetTopLevel();
    DynamicString text;
    text.AssignBytes(chars.Text(), chars.Bytes(top));
    out.Set(text);
    int kept = 1;
    int position = top;
    while (position < chars.Count()) {
        const int sep = chars.FindSep(position);
        const int end = sep < 0 ? chars.Count() : sep;
        text.AssignBytes(chars.Text() + chars.Bytes(position),
                         chars.Bytes(end) - chars.Bytes(position));
        position = end + 1;
        if (std::strcmp(text.GetText(), ".") == 0)
            continue;
        if (std::strcmp(text.GetText(), "..") == 0) {
            if (kept > 1) {
                out.RemoveLastComponent();
                --kept;
            }
            continue;
        }
        out.AppendComponent(text);
        ++kept;
        // A library member may hold wildcards: never search with them, nor
        // with a text the narrow call would cut.
        if (text.FindAnyOf(path_text::kSearchWildcards) || !AnsiNameFits(out.GetText()))
            continue;
        WIN32_FIND_DATAA found;
        path_text::FindHandle search(FindFirstFileA(out.GetText(), &found));
        if (search.IsValid())
            out.SetFileName(found.cFileName);
    }
}

bool PathBase::GetLeadingComponents(int count, PathBase& out) const
{
    if (count < 1)
        return false;
    const int top = GetTopLevel();
    int length = 0;
    if (!SkipComponents(top, count - 1, length))
        return false;
    DynamicString text;
    PathChars chars(GetText());
    text.AssignBytes(chars.Text(), chars.Bytes(top + length));
    ::RemoveTrailingSeparator(text);
    out = text;
    return true;
}

bool PathBase::StripMatchingTail(const PathBase& tail, PathBase& head) const
{
    FileNamePops rest(GetText());
    FileNamePops tailLeft(tail.GetText());
    DynamicString ownName;
    DynamicString tailName;
    while (!tailLeft.IsEmpty()) {
        const int before = tailLeft.Count();
        tailLeft.Pop(tailName);
        rest.Pop(ownName);
        if (tailName.Compare(ownName, true) != 0)
            return false;
        // A root ("C:\", "\", "C:") does not shrink: it never matches.
        if (tailLeft.Count() == before)
            return false;
    }
    DynamicString text;
    text.AssignBytes(rest.Chars().Text(), rest.Chars().Bytes(rest.Count()));
    head = text;
    return true;
}

bool PathBase::IsAncestorOf(const PathBase& other, bool strict) const
{
    if (!IsComplete() || !other.IsComplete())
        return false;
    const int b = GetNumComponents();
    const int c = other.GetNumComponents();
    if (b > c || (strict && b == c))
        return false;
    path_text::PathOfKind leadingHolder(other);
    PathBase& leading = leadingHolder.Get();
    if (!other.GetLeadingComponents(b, leading))
        return false;
    path_text::PathOfKind ownHolder(*this);
    PathBase& own = ownHolder.Get();
    own = *this;
    own.RemoveTrailingSeparator();
    own.NormalizeDriveSpec();
    return leading == own;
}

bool PathBase::GetRelativePathFrom(const PathBase& base, PathBase& out) const
{
    if (!base.IsAncestorOf(*this, true))
        return false;
    PathChars chars(GetText());
    const int m = PathChars(base.GetText()).Count();
    if (chars.Count() == m) {
        out.Clear();
        return true;
    }
    const int from = chars.IsSep(m) ? m + 1 : m;
    DynamicString rest(chars.Text() + chars.Bytes(from));
    out = rest;
    return true;
}

bool PathBase::IsTrailingPartOf(const PathBase& complete) const
{
    if (EndsWithSeparator() || complete.EndsWithSeparator() || IsComplete() ||
        !complete.IsComplete())
        return false;
    DynamicPath head;
    return complete.StripMatchingTail(*this, head);
}

int PathBase::GetDepth() const
{
    if (!IsComplete())
        return 0;
    PathChars chars(GetText());
    int position = EndOfFirstLevel(chars);
    int depth = 1;
    while (position < chars.Count()) {
        position = EndOfNextLevel(chars, position);
        ++depth;
    }
    return depth;
}

void PathBase::GetLeadingLevels(int count, String& out) const
{
    if (!IsComplete() || count < 1 || IsEmpty()) {
        out.Clear();
        return;
    }
    PathChars chars(GetText());
    int position = EndOfFirstLevel(chars);
    for (int level = 1; level < count && position < chars.Count(); ++level)
        position = EndOfNextLevel(chars, position);
    path_text::AssignLeading(out, chars, position);
}
