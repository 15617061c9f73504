// Helpers shared by the path units (not for users of PATH.h): the character
// layout of a path text, separator searches in characters, and local paths
// of the same kind as a given one.
#pragma once

#include "AnsiCallLimits.h"
#include "MbcsChars.h"
#include "PATH.h"

#include <vector>

namespace path_text {

// The byte offset of every character of one text, taken with the run time's
// lead-byte table when the object is made. Texts up to 260 characters are
// indexed on the stack.
class PathChars {
public:
    explicit PathChars(const char* text);
    PathChars(const PathChars&) = delete;
    PathChars& operator=(const PathChars&) = delete;

    const char* Text() const { return text_; }
    int Count() const { return count_; }
    // Byte offset of character pos; Count() (or more) gives the length.
    int Bytes(int pos) const { return offsets_[pos < 0 ? 0 : pos > count_ ? count_ : pos]; }
    // The character's value (lead * 256 + trail); 0 outside the text.
    uint16_t At(int pos) const;
    bool IsSep(int pos) const { return At(pos) == '\\'; }
    bool IsSepOrColon(int pos) const { return At(pos) == '\\' || At(pos) == ':'; }
    // First '\' at or after from, or -1.
    int FindSep(int from) const;
    // Where the component that starts at pos ends, past its '\' (or at the
    // end): walks over the path a step at a time without a new layout.
    int NextComponent(int pos) const
    {
        const int sep = FindSep(pos);
        return sep < 0 ? count_ : sep + 1;
    }
    bool HasDriveSpec() const;
    bool IsUNC() const { return count_ >= 2 && IsSep(0) && IsSep(1); }
    // Where the file name starts, or -1 when there is none.
    int FileNameStart() const;
    // The extension's dot, or -1.
    int ExtensionDot() const;
    // The count a RemoveTrailingSeparator would leave.
    int WithoutTrailingSeparator() const;

private:
    static constexpr int kShort = 261;
    const char* text_;
    MultiByte::LeadBytes lead_;
    int count_ = 0;
    int short_[kShort + 1];
    std::vector<int> long_;
    int* offsets_ = short_;
};

// Whether a path keeps its text in a DynamicString.
inline bool IsDynamic(const PathBase& path)
{
    return path.GetPathString().GetCopyOnWriteMemory() != nullptr;
}

// An empty local path of kindOf's kind, so that no step cuts a long
// DynamicPath to 260 characters.
class PathOfKind {
public:
    explicit PathOfKind(const PathBase& kindOf) : dynamic_(IsDynamic(kindOf)) {}
    PathOfKind(const PathOfKind&) = delete;
    PathOfKind& operator=(const PathOfKind&) = delete;
    PathBase& Get()
    {
        if (dynamic_)
            return dynamicPath_;
        return staticPath_;
    }

private:
    bool dynamic_;
    StaticPath staticPath_;
    DynamicPath dynamicPath_;
};

// path.AppendComponent(component); false when path's kind had to cut the
// result (the cut text would name another item).
bool AppendWhole(PathBase& path, const char* component);

// Owns one system handle (null and INVALID_HANDLE_VALUE hold none); closing
// keeps the thread's last-error value for the report that follows.
template <BOOL(WINAPI* Close)(HANDLE)>
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle()
    {
        if (IsValid()) {
            const DWORD error = GetLastError();
            Close(handle_);
            SetLastError(error);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool IsValid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

using FileHandle = OwnedHandle<CloseHandle>;
using FindHandle = OwnedHandle<FindClose>;

// Calls visit with each entry that pattern matches (FindFirstFileA), empty
// names left out; the search is closed also when visit raises.
template <typename Visit>
void ForEachEntry(const char* pattern, Visit visit)
{
    WIN32_FIND_DATAA found;
    if (!AnsiNameFits(pattern))
        return;
    FindHandle search(FindFirstFileA(pattern, &found));
    if (!search.IsValid())
        return;
    do {
        if (found.cFileName[0])
            visit(found);
    } while (FindNextFileA(search.Get(), &found));
}

// Whether p points into the string's own text (its NUL included).
bool PointsInto(const String& text, const char* p);
// Text of the first charCount characters into out.
void AssignLeading(String& out, const PathChars& chars, int charCount);
// Cuts the string at character pos.
void Truncate(String& text, int pos);
// Replaces the characters from pos to the end with text (which may point
// into the string itself).
void ReplaceTail(String& target, int pos, const char* text);

// A message-table text ("ERR_DESCR") with %1 and %2 filled (either may be null).
DynamicString DescribeError(const char* key, const char* first, const char* second = nullptr);

// What the directory search reads as wildcards: a library member may hold
// them and still be valid, but no item on disk is named so.
constexpr const char kSearchWildcards[] = "*?<>\"";

}  // namespace path_text
