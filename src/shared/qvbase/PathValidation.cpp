// Path validation and structure: completeness, the named syntax errors, the
// top level and components, and the separator tidies. Text only.
#include "PATH.h"

#include "ErrorCodes.h"
#include "PathText.h"
#include "QEException.h"
#include "RSTRING.h"

#include <cstring>

using path_text::PathChars;

namespace {

// A null character is excluded because strchr also finds the terminator, so it would report 0 as
// listed; characters from 0x80 up are excluded because strchr converts its argument to char, and a
// wide value such as 0x13C would then match '<'.
bool IsInvalidChar(uint16_t ch)
{
    return ch != 0 && ch < 0x80 && std::strchr("<>|:/\\\"\r\n", ch) != nullptr;
}

// HasOnlyValidPathChars on the characters from..to of chars.
bool ValidChars(const PathChars& chars, int from, int to, bool allowWildcards)
{
    // Wildcards are only recorded while scanning, so an invalid character still fails first; a
    // wildcard fails only when allowWildcards is false.
    bool wildcard = false;
    for (int i = from; i < to; ++i) {
        const uint16_t ch = chars.At(i);
        if (IsInvalidChar(ch))
            return false;
        wildcard = wildcard || ch == '*' || ch == '?';
    }
    return allowWildcards || !wildcard;
}

bool IsDots(const PathChars& chars, int from, int to)
{
    // Matches exactly "." and ".."; for length 1 both tests read the same character.
    const int length = to - from;
    return (length == 1 || length == 2) && chars.At(from) == '.' && chars.At(to - 1) == '.';
}

bool ValidComponentName(const PathChars& chars, int from, int to)
{
    return !IsDots(chars, from, to) && ValidChars(chars, from, to, false);
}

// Whether the four characters before position end are ".gxk" (any case).
bool EndsWithLibraryExtension(const PathChars& chars, int end)
{
    static const char kExtension[] = ".gxk";
    for (int i = 0; i < 4; ++i) {
        // The caller keeps end at 4 or more, so end - 4 never goes below 0.
        uint16_t ch = chars.At(end - 4 + i);
        if (ch >= 'A' && ch <= 'Z')
            ch = uint16_t(ch + ('a' - 'A'));
        if (ch != uint16_t(kExtension[i]))
            return false;
    }
    return true;
}

// The name of the first check that the text fails, or null when it is valid.
const char* FindPathError(const PathChars& chars, bool allowWildcards)
{
    // The checks run in a fixed order and the first failure names the error, so "\\" reports a
    // missing network name before anything else.
    const int n = chars.Count();
    if (n == 0)
        return "PATH_IS_EMPTY";
    int start = 0;
    bool unc = false;
    if (chars.HasDriveSpec()) {
        // A bare drive such as "C:" is valid, and "C:\" is valid too, while "C:x" fails because a
        // separator must follow the drive.
        if (n <= 2)
            return nullptr;
        if (!chars.IsSep(2))
            return "PATH_SEP_MUST_FOLLOW_DRIVE_SPEC";
        if (n == 3)
            return nullptr;
        start = 3;
    } else if (chars.IsUNC()) {
        if (n == 2)
            return "UNC_PATH_MISSING_NETWORK_NAME";
        // For "\\srv\share" the first separator after the prefix is at 5, so "srv" is the network
        // name and scanning resumes at 6 with the share as the first component.
        const int sep = chars.FindSep(2);
        if (sep < 0 || sep == n - 1)
            return "UNC_PATH_MISSING_DIRECTORY";
        if (!ValidComponentName(chars, 2, sep))
            return "UNC_PATH_INVALID_NETWORK_NAME";
        start = sep + 1;
        unc = true;
    } else if (chars.IsSep(0)) {
        return "PATH_BEGINS_WITH_SEPARATOR";
    }

    bool first = true;
    while (start < n) {
        const int sep = chars.FindSep(start);
        const bool last = sep < 0;
        const int end = last ? n : sep;
        // Catches a doubled separator such as "a\\b"; a single trailing separator ends the loop
        // with start == n, so "a\" passes.
        if (end == start)
            return "PATH_HAS_EMPTY_COMPONENT";
        // The share name is held to the component-name rule, so it may be neither "." nor ".." and
        // may never carry wildcards.
        if (unc && first) {
            if (!ValidComponentName(chars, start, end))
                return "UNC_PATH_INVALID_SHAREDIR";
        } else if (!ValidChars(chars, start, end, last && allowWildcards)) {
            // The member of a library file may hold any character.
            if (!last || start < 5 || !EndsWithLibraryExtension(chars, start - 1))
                return "PATH_HAS_INVALID_CHARS";
        }
        first = false;
        start = end + 1;
    }
    return nullptr;
}

}  // namespace

bool HasOnlyValidPathChars(const String& component, bool allowWildcards)
{
    PathChars chars(component.GetText());
    return ValidChars(chars, 0, chars.Count(), allowWildcards);
}

bool IsValidComponentName(const String& component)
{
    PathChars chars(component.GetText());
    return ValidComponentName(chars, 0, chars.Count());
}

bool PathBase::HasDriveSpec() const
{
    return PathChars(GetText()).HasDriveSpec();
}

bool PathBase::IsUNC() const
{
    return ::IsUNC(GetPathString());
}

bool PathBase::IsComplete() const
{
    PathChars chars(GetText());
    // A path is complete when a separator sits at 0, or right after a drive spec: "C:\x" and "\x"
    // are complete, "C:x" is not.
    const int s = chars.HasDriveSpec() ? 2 : 0;
    return chars.Count() > s && chars.IsSep(s);
}

bool PathBase::IsValid(bool allowWildcards, String* errorText) const
{
    PathChars chars(GetText());
    const char* error = FindPathError(chars, allowWildcards);
    if (!error)
        return true;
    if (errorText) {
        // The error name from FindPathError is the key of its text in the ERR_DESCR table.
        TableString text = StringTable::GetString("ERR_DESCR", error, nullptr);
        errorText->Assign(text.GetText());
    }
    return false;
}

void PathBase::Validate(bool allowWildcards)
{
    DynamicString text;
    // The exception carries the table text for the first failed check.
    if (!IsValid(allowWildcards, &text))
        ThrowError(text.GetText(), "PathBase::Validate", QE_INVALID_PATHNAME, 0, "PATH", __LINE__,
                   __TIME__);
}

void PathBase::RemoveTrailingSeparator()
{
    ::RemoveTrailingSeparator(GetPathStringForWrite());
}

void PathBase::RemoveRepeatedSeparators()
{
    String& own = GetPathStringForWrite();
    PathChars chars(own.GetText());
    // Deleting from the end keeps the earlier positions valid.
    for (int i = chars.Count() - 1; i >= 2; --i) {
        // The loop stops at 2, so the first two characters are never removed and a leading UNC
        // double separator survives.
        if (chars.IsSep(i) && chars.IsSep(i - 1))
            own.Remove(i, 1);
    }
}

// Returns the length of the top-level prefix: "C:" gives 2, "C:\x" gives 3, "\\srv\share\d" gives
// 12, and "a\b" gives 2; text without a separator counts whole.
int PathBase::GetTopLevel() const
{
    PathChars chars(GetText());
    const int n = chars.Count();
    if (chars.HasDriveSpec())
        return n == 2 ? 2 : 3;
    if (chars.IsUNC()) {
        const int server = chars.FindSep(2);
        // A UNC path with no separator after the server name has no top level, so this throws
        // instead of returning a length.
        if (server < 0)
            ThrowInvalidArgument("invalid UNC path", "PathBase::GetTopLevel", "PATH", __LINE__,
                                 __TIME__);
        const int share = chars.FindSep(server + 1);
        return share < 0 ? n : share + 1;
    }
    const int sep = chars.FindSep(0);
    return sep < 0 ? n : sep + 1;
}

bool PathBase::SkipComponents(int start, int count, int& length) const
{
    PathChars chars(GetText());
    int position = start;
    int steps = 0;
    for (; steps < count; ++steps) {
        if (position >= chars.Count())
            break;
        position = chars.NextComponent(position);
    }
    length = position - start;
    // Fails when count is negative or the text ends before count steps; length still reports how
    // far the walk got.
    return count >= 0 && steps == count;
}

int PathBase::GetNumComponents() const
{
    // Invalid text, including text with wildcards, gives -1 rather than a count.
    if (!IsValid(false, nullptr))
        return -1;
    PathChars chars(GetText());
    // The top level counts as one component, and each NextComponent step after it adds one.
    int count = 1;
    for (int position = GetTopLevel(); position < chars.Count(); position = chars.NextComponent(position))
        ++count;
    return count;
}
