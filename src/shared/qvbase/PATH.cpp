// Path kinds, construction, comparison and the component operations.
#include "PATH.h"

#include "PathText.h"

using path_text::PathChars;
using path_text::PointsInto;

namespace {

// Replaces the characters from..to (exclusive) of target with text.
void Splice(String& target, int from, int to, const char* text)
{
    // Editing target could move or overwrite the bytes that text points into, so a private copy is
    // spliced instead.
    if (PointsInto(target, text)) {
        DynamicString copy(text);
        Splice(target, from, to, copy.GetText());
        return;
    }
    // The old range is removed first, so the insertion lands at from in the shortened text.
    if (to > from)
        target.Remove(from, to - from);
    target.Insert(text, from);
}

// A copy of text when it points into target, else text itself.
class Unaliased {
public:
    // A null text becomes "". The copy lives as long as this object, so Get stays readable while
    // the caller changes target. The object must therefore be built before target changes.
    Unaliased(const String& target, const char* text)
    {
        if (!text)
            text = "";
        if (PointsInto(target, text)) {
            copy_.Assign(text);
            text = copy_.GetText();
        }
        text_ = text;
    }
    const char* Get() const { return text_; }

private:
    DynamicString copy_;
    const char* text_;
};

}  // namespace

// --- Free functions on texts ---

bool FindFileNamePart(const String& text, int& start, int& length)
{
    PathChars chars(text.GetText());
    const int at = chars.FileNameStart();
    if (at < 0)
        return false;
    start = at;
    length = chars.Count() - at;
    return true;
}

bool FindExtensionPart(const String& text, int& start, int& length)
{
    PathChars chars(text.GetText());
    const int dot = chars.ExtensionDot();
    if (dot < 0)
        return false;
    start = dot;
    length = chars.Count() - dot;
    return true;
}

bool FindBaseNamePart(const String& text, int& start, int& length)
{
    PathChars chars(text.GetText());
    const int at = chars.FileNameStart();
    if (at < 0)
        return false;
    const int dot = chars.ExtensionDot();
    // "C:\dir\a.txt": the name starts at 7 and the dot is at 8, so the base length is 1. A name
    // that begins with its extension dot gives 0 and so no base name.
    const int baseLength = (dot >= 0 ? dot : chars.Count()) - at;
    if (baseLength <= 0)
        return false;
    start = at;
    length = baseLength;
    return true;
}

bool EndsWithSeparator(const String& text)
{
    // Only a last byte '\' or ':' can be one (or the trail byte of a
    // double-byte character): the layout is needed for those alone.
    const int length = text.GetLength();
    if (length == 0 || (text.GetText()[length - 1] != '\\' && text.GetText()[length - 1] != ':'))
        return false;
    PathChars chars(text.GetText());
    return chars.Count() > 0 && chars.IsSepOrColon(chars.Count() - 1);
}

bool IsUNC(const String& text)
{
    const char* p = text.GetText();
    return p[0] == '\\' && p[1] == '\\';
}

void RemoveTrailingSeparator(String& text)
{
    PathChars chars(text.GetText());
    // Cuts the text to the character count that PathChars gives without the trailing separator.
    path_text::Truncate(text, chars.WithoutTrailingSeparator());
}

// --- Text, assignment and comparison ---

const char* PathBase::GetText() const
{
    return GetPathString().GetText();
}

const String& PathBase::GetString() const
{
    return GetPathString();
}

PathBase& PathBase::operator=(const String& text)
{
    if (&text != &GetPathString())
        GetPathStringForWrite().Assign(text);
    return *this;
}

PathBase& PathBase::operator=(const char* text)
{
    // Text inside the own string, such as a suffix of it, is copied by Unaliased before Assign
    // overwrites that string.
    if (text != GetText()) {
        Unaliased copy(GetPathString(), text);
        GetPathStringForWrite().Assign(copy.Get());
    }
    return *this;
}

PathBase& PathBase::operator=(const PathBase& other)
{
    if (&other != this)
        GetPathStringForWrite().Assign(other.GetPathString());
    return *this;
}

bool PathBase::operator==(const String& other) const
{
    return GetPathString().Compare(other, true) == 0;
}

bool PathBase::operator==(const char* other) const
{
    if (other == GetText())
        return true;
    return GetPathString().Compare(other, true, -1, 0) == 0;
}

bool PathBase::operator==(const PathBase& other) const
{
    return GetPathString().Compare(other.GetPathString(), true) == 0;
}

bool PathBase::operator!=(const String& other) const
{
    return !(*this == other);
}

bool PathBase::operator!=(const char* other) const
{
    return !(*this == other);
}

bool PathBase::operator!=(const PathBase& other) const
{
    return !(*this == other);
}

bool PathBase::operator<(const PathBase& other) const
{
    return GetPathString().Compare(other.GetPathString(), true) < 0;
}

bool PathBase::IsSameFileAs(const String& other, bool compareLibraryMembers) const
{
    return IsSameFileAs(other.GetText(), compareLibraryMembers);
}

bool PathBase::IsSameFileAs(const PathBase& other, bool compareLibraryMembers) const
{
    return IsSameFileAs(other.GetText(), compareLibraryMembers);
}

namespace {

// The long form of an existing item's path; false when the system has none
// or it needs more than 260 characters.
bool LongForm(const char* text, char (&out)[261])
{
    if (!AnsiNameFits(text))
        return false;
    // GetLongPathNameA returns 0 on failure and a larger value when the buffer is too small, so
    // only 1..260 counts as a full result. The 261-byte buffers leave room for the terminator.
    DWORD length = GetLongPathNameA(text, out, 260);
    return length >= 1 && length <= 260;
}

}  // namespace

bool PathBase::IsSameFileAs(const char* other, bool compareLibraryMembers) const
{
    // Texts equal ignoring case match at once, without asking the disk.
    if (!(*this != other))
        return true;
    char mine[261];
    char theirs[261];
    // Long forms are compared only when both existing items yield one. Otherwise only the
    // library-member rule below can still match.
    if (LongForm(GetText(), mine) && LongForm(other, theirs))
        return BufferString(mine).Compare(theirs, true, -1, 0) == 0;
    if (!compareLibraryMembers)
        return false;
    // Library members are no files of their own: compare the library files
    // and the member names. Dynamic copies keep long texts whole.
    DynamicPath myLibrary(*this);
    DynamicPath theirLibrary(other);
    DynamicString myMember;
    DynamicString theirMember;
    DynamicString myExtension;
    DynamicString theirExtension;
    // The member name is read before RemoveFileName; the extension is then taken from the
    // remaining library path. For "C:\lib\LONGLI~1.GXK\main" that gives member "main" and
    // extension "GXK".
    myLibrary.GetFileName(myMember);
    myLibrary.RemoveFileName();
    myLibrary.GetExtension(myExtension);
    theirLibrary.GetFileName(theirMember);
    theirLibrary.RemoveFileName();
    theirLibrary.GetExtension(theirExtension);
    // Compares the library paths with compareLibraryMembers false, so the recursion stops after
    // one level. Member names compare ignoring case.
    return myExtension.Compare("gxk", true, -1, 0) == 0 &&
           theirExtension.Compare("gxk", true, -1, 0) == 0 &&
           myLibrary.IsSameFileAs(theirLibrary, false) && myMember.Compare(theirMember, true) == 0;
}

void PathBase::CopyText(String& out) const
{
    if (&out != &GetPathString())
        out.Assign(GetPathString());
}

void PathBase::Set(const PathBase& other)
{
    *this = other;
}

void PathBase::Set(const String& text)
{
    *this = text;
    // Unlike plain assignment, Set from a text adds the drive's '\': "c:dir" becomes "c:\dir".
    NormalizeDriveSpec();
}

void PathBase::Set(const char* text)
{
    *this = text;
    NormalizeDriveSpec();
}

void PathBase::NormalizeDriveSpec()
{
    PathChars chars(GetText());
    // "C:" has 2 characters and gets "C:\"; in "C:dir" character 2 is no separator, so it gets
    // "C:\dir"; "C:\x" is left alone.
    if (chars.HasDriveSpec() && (chars.Count() == 2 || !chars.IsSep(2)))
        GetPathStringForWrite().Insert("\\", 2);
}

void PathBase::Clear()
{
    GetPathStringForWrite().Clear();
}

bool PathBase::IsEmpty() const
{
    return GetPathString().IsEmpty();
}

// --- Parts ---

namespace {

// out = characters from..to of chars (out may be the path's own string).
void AssignRange(String& out, const PathChars& chars, int from, int to)
{
    // When out is the path's own string, it is trimmed in place. Truncating first keeps `to` a
    // valid index and avoids reading bytes that have already been overwritten.
    if (out.GetText() == chars.Text()) {
        path_text::Truncate(out, to);
        if (from > 0)
            out.Remove(0, from);
        return;
    }
    // Character positions are turned into byte offsets, so double-byte characters are copied
    // whole.
    out.AssignBytes(chars.Text() + chars.Bytes(from), chars.Bytes(to) - chars.Bytes(from));
}

}  // namespace

void PathBase::GetDirectoryPart(String& out) const
{
    PathChars chars(GetText());
    const int start = chars.FileNameStart();
    // Without a file-name start the whole text is kept. "C:\dir\a.txt" keeps "C:\dir\" and then
    // loses the trailing '\'.
    path_text::AssignLeading(out, chars, start < 0 ? chars.Count() : start);
    ::RemoveTrailingSeparator(out);
}

void PathBase::SetDirectoryPart(const String& directory)
{
    SetDirectoryPart(directory.GetText());
}

void PathBase::SetDirectoryPart(const char* directory)
{
    // The directory is secured before the path changes, since it may point into the path's own
    // text. The file name is saved before Set replaces that text.
    Unaliased text(GetPathString(), directory);
    DynamicString name;
    GetFileName(name);
    Set(text.Get());
    AppendComponent(name);
}

bool PathBase::MakeDirectoryForm(bool dropLastComponent)
{
    if (IsEmpty())
        return false;
    if (EndsWithSeparator())
        return true;
    DynamicString candidate;
    if (dropLastComponent)
        GetDirectoryPart(candidate);
    else
        candidate.Assign(GetPathString());
    // An empty candidate, as from dropping the only component of "b.txt", gets no '\', so the
    // result below is false.
    if (!candidate.IsEmpty() && !::EndsWithSeparator(candidate))
        candidate.Append("\\");
    Set(candidate);
    return EndsWithSeparator();
}

bool PathBase::EndsWithSeparator() const
{
    return ::EndsWithSeparator(GetPathString());
}

void PathBase::GetFileName(String& out) const
{
    PathChars chars(GetText());
    const int start = chars.FileNameStart();
    if (start < 0)
        out.Clear();
    else
        AssignRange(out, chars, start, chars.Count());
}

void PathBase::SetFileName(const String& name)
{
    SetFileName(name.GetText());
}

void PathBase::SetFileName(const char* name)
{
    PathChars chars(GetText());
    const int start = chars.FileNameStart();
    // Without a file-name start the name is appended as a new component; otherwise everything from
    // the start is replaced.
    if (start < 0)
        AppendComponent(name);
    else
        path_text::ReplaceTail(GetPathStringForWrite(), start, name ? name : "");
}

void PathBase::GetBaseName(String& out) const
{
    int start = 0;
    int length = 0;
    if (!FindBaseNamePart(GetPathString(), start, length)) {
        out.Clear();
        return;
    }
    PathChars chars(GetText());
    AssignRange(out, chars, start, start + length);
}

void PathBase::SetBaseName(const String& name)
{
    SetBaseName(name.GetText());
}

void PathBase::SetBaseName(const char* name)
{
    int start = 0;
    int length = 0;
    // Splice copies name first when it points into the path's own text.
    if (FindBaseNamePart(GetPathString(), start, length))
        Splice(GetPathStringForWrite(), start, start + length, name ? name : "");
    else
        AppendComponent(name);
}

bool PathBase::HasExtension() const
{
    return PathChars(GetText()).ExtensionDot() >= 0;
}

bool PathBase::HasExtension(const char* extension) const
{
    const int dot = PathChars(GetText()).ExtensionDot();
    if (dot < 0)
        return false;
    if (!extension)
        extension = "";
    // The comparison starts at the path's dot when the given extension has its own dot, and just
    // after it otherwise, so "txt" and ".txt" both match.
    const int from = extension[0] == '.' ? dot : dot + 1;
    return GetPathString().Compare(extension, true, -1, from) == 0;
}

void PathBase::GetExtension(String& out) const
{
    PathChars chars(GetText());
    const int dot = chars.ExtensionDot();
    if (dot < 0)
        out.Clear();
    else
        AssignRange(out, chars, dot + 1, chars.Count());
}

void PathBase::SetExtension(const String& extension)
{
    SetExtension(extension.GetText());
}

void PathBase::SetExtension(const char* extension)
{
    // The extension may point into the path's own text, which is changed below.
    Unaliased text(GetPathString(), extension);
    const char* rest = text.Get();
    if (*rest == '.')
        ++rest;
    PathChars chars(GetText());
    const int dot = chars.ExtensionDot();
    String& own = GetPathStringForWrite();
    // An empty extension removes the dot and everything after it.
    if (!*rest) {
        if (dot >= 0)
            path_text::Truncate(own, dot);
        return;
    }
    if (dot >= 0) {
        path_text::ReplaceTail(own, dot + 1, rest);
        return;
    }
    int start = 0;
    int length = 0;
    // Without a dot, the extension is added only when there is a base name, so "C:\dir\" stays
    // unchanged.
    if (FindBaseNamePart(own, start, length)) {
        own.Append(".");
        own.Append(rest);
    }
}

void PathBase::AppendComponent(const String& component)
{
    AppendComponent(component.GetText());
}

void PathBase::AppendComponent(const char* component)
{
    Unaliased text(GetPathString(), component);
    String& own = GetPathStringForWrite();
    // An empty path takes the component exactly as given, including any leading '\'.
    if (own.IsEmpty()) {
        own.Assign(text.Get());
        return;
    }
    // A path ending in ':' gets no '\': "C:" with "b" gives "C:b".
    if (!::EndsWithSeparator(own))
        own.Append("\\");
    const char* rest = text.Get();
    // One leading '\' of the component is dropped so that it does not double the separator just
    // ensured.
    own.Append(*rest == '\\' ? rest + 1 : rest);
}

void PathBase::RemoveLastComponent()
{
    String& own = GetPathStringForWrite();
    ::RemoveTrailingSeparator(own);
    const int start = PathChars(own.GetText()).FileNameStart();
    if (start >= 0)
        path_text::Truncate(own, start);
}

void PathBase::RemoveFileName()
{
    String& own = GetPathStringForWrite();
    const int start = PathChars(own.GetText()).FileNameStart();
    // The opposite order from RemoveLastComponent: "C:\a\b.txt" is cut to "C:\a\", then loses the
    // '\' and becomes "C:\a".
    if (start >= 0)
        path_text::Truncate(own, start);
    ::RemoveTrailingSeparator(own);
}

void PathBase::PopFileName(PathBase& out)
{
    // The name is read before RemoveFileName; assigning it to out keeps the text without drive
    // normalisation.
    DynamicString name;
    GetFileName(name);
    out = name;
    RemoveFileName();
}

// --- Kinds ---

StaticPath::StaticPath(const char* text) : text_(text)
{
    // Construction from text normalises the drive; construction from a path (833, 837) keeps the
    // text as it is.
    NormalizeDriveSpec();
}

StaticPath::StaticPath(const String& text) : text_(text)
{
    NormalizeDriveSpec();
}

StaticPath::StaticPath(const PathBase& other) : PathBase(other), text_(other.GetPathString())
{
}

StaticPath::StaticPath(const StaticPath& other) : PathBase(other), text_(other.text_)
{
}

StaticPath::~StaticPath() = default;

StaticPath& StaticPath::operator=(const StaticPath& other)
{
    // Assigns the text through the virtual GetPathStringForWrite, with the same self-assignment
    // check as PathBase.
    PathBase::operator=(other);
    return *this;
}

Path::~Path() = default;

DynamicPath::DynamicPath(const char* text) : text_(text)
{
    NormalizeDriveSpec();
}

DynamicPath::DynamicPath(const String& text) : text_(text)
{
    NormalizeDriveSpec();
}

DynamicPath::DynamicPath(const PathBase& other) : PathBase(other), text_(other.GetPathString())
{
}

DynamicPath::DynamicPath(const DynamicPath& other) : PathBase(other), text_(other.text_)
{
}

DynamicPath::~DynamicPath() = default;

DynamicPath& DynamicPath::operator=(const DynamicPath& other)
{
    // Goes through PathBase's assignment, so the text is assigned into this object's
    // DynamicString.
    PathBase::operator=(other);
    return *this;
}
