// Paths derived from a path: dots resolved, the canonical form on disk,
// leading components and levels, and the relations between two paths.
#include "PATH.h"

#include "PathText.h"

#include <cstring>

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

}  // namespace

bool PathBase::ResolveDotComponents()
{
    const bool complete = IsComplete();
    if (!IsValid(false, nullptr))
        return true;
    const int n = GetNumComponents();
    const int top = GetTopLevel();
    PathChars chars(GetText());
    path_text::PathOfKind resultHolder(*this);
    PathBase& result = resultHolder.Get();
    DynamicString topText;
    topText.AssignBytes(chars.Text(), chars.Bytes(top));
    result.Set(topText);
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
    DynamicString component;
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
                result.RemoveLastComponent();
                --kept;
                changed = true;
            } else if (!complete) {
                component.AssignBytes(text, bytes);
                result.AppendComponent(component);
                floor = ++kept;
                resolved = false;
            } else {
                changed = true;
            }
        } else {
            component.AssignBytes(text, bytes);
            result.AppendComponent(component);
            ++kept;
        }
    }
    if (changed)
        Set(result);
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
        // A library member may hold wildcards: never search with them.
        if (text.FindAnyOf("*?") || !AnsiNameFits(out.GetText()))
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
    path_text::PathOfKind restHolder(*this);
    path_text::PathOfKind tailHolder(tail);
    path_text::PathOfKind ownNameHolder(*this);
    path_text::PathOfKind tailNameHolder(tail);
    PathBase& rest = restHolder.Get();
    PathBase& tailLeft = tailHolder.Get();
    rest = *this;
    tailLeft = tail;
    while (!tailLeft.IsEmpty()) {
        const int before = tailLeft.GetPathString().GetLength();
        tailLeft.PopFileName(tailNameHolder.Get());
        rest.PopFileName(ownNameHolder.Get());
        if (tailNameHolder.Get() != ownNameHolder.Get())
            return false;
        // A root ("C:\", "\", "C:") does not shrink: it never matches.
        if (tailLeft.GetPathString().GetLength() == before)
            return false;
    }
    head.Set(rest);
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
