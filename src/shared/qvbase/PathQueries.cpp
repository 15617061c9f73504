// What the file system says about a path: existence, sizes, the read-only
// attribute, times, and the search for a named file below a folder.
#include "PATH.h"

#include "AnsiCallLimits.h"
#include "ErrorCodes.h"
#include "FileExistsMap.h"
#include "PathText.h"
#include "QEException.h"

using path_text::FileHandle;
using path_text::FindHandle;

namespace {

DWORD AttributesFromSearch(const PathBase& path, bool useLongApi)
{
    // Long texts go through the wide search with a converted path; the narrow branch below refuses
    // a text that AnsiNameFits rejects, which reads as "no attributes" rather than searching a cut
    // name.
    if (useLongApi) {
        BstrText wide = PathBase::ConvertForLongPathCalls(path.GetPathString());
        WIN32_FIND_DATAW found = {};
        FindHandle search(FindFirstFileExW(wide.GetBSTR(), FindExInfoStandard, &found,
                                           FindExSearchNameMatch, nullptr, 0));
        // The attributes are read from the filled entry before the find handle is closed at scope
        // exit; a failed search gives INVALID_FILE_ATTRIBUTES, the same value the callers test
        // for.
        return search.IsValid() ? found.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
    }
    WIN32_FIND_DATAA found = {};
    if (!AnsiNameFits(path.GetText()))
        return INVALID_FILE_ATTRIBUTES;
    FindHandle search(FindFirstFileExA(path.GetText(), FindExInfoStandard, &found,
                                       FindExSearchNameMatch, nullptr, 0));
    return search.IsValid() ? found.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

// copy: a path of the caller's kind holding the text to test.
bool ExistsOnDisk(PathBase& copy, bool useLongApi, int type)
{
    // Works on the caller's copy, so the original keeps its separator; "\" and "X:\" keep theirs,
    // as PathChars::WithoutTrailingSeparator shows. FindFirstFileEx, used below as a fallback,
    // does not match a name that ends in '\'.
    copy.RemoveTrailingSeparator();
    // A hit in the thread's recorded data answers true without touching the disk; a miss never
    // answers false, it only falls through to the system calls.
    if (MatchThreadFileExistsData(copy.GetPathString(), type))
        return true;
    DWORD attributes;
    DWORD error;
    if (useLongApi) {
        BstrText wide = PathBase::ConvertForLongPathCalls(copy.GetPathString());
        attributes = GetFileAttributesW(wide.GetBSTR());
        // The error is taken at once, before the BstrText is destroyed at the end of the block or
        // any other call can change it.
        error = GetLastError();
    } else {
        attributes = AnsiFileAttributes(copy.GetText());
        error = GetLastError();
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // These three errors mean the item is absent or the drive is not ready, so a search would
        // tell nothing more; every other error is retried through the folder's entry.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_NOT_READY)
            return false;
        // Access denied, sharing violation and the like: the folder's entry
        // still tells.
        attributes = AttributesFromSearch(copy, useLongApi);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;
    }
    // With kPathIsEither any attributes count; otherwise the directory bit picks the answer, e.g.
    // an existing folder asked for as kPathIsFile gives false.
    if (type == kPathIsEither)
        return true;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? type == kPathIsDirectory : type == kPathIsFile;
}

bool IsCompleteAndValid(const PathBase& path)
{
    return path.IsComplete() && path.IsValid(false, nullptr);
}

// Maps the Win32 error to the module's error code and raises it under "PATH"; being noreturn,
// callers need no return after it.
[[noreturn]] void ThrowSystemError(DWORD error, const char* description, const char* function,
                                   int line)
{
    ThrowError(description, function, Win32ErrorToErrorCode(error), 0, "PATH", line, __TIME__);
}

// Opens a file for reading its times; raises the mapped error.
HANDLE OpenForTimes(const PathBase& path, const char* function)
{
    // When the narrow name does not fit, the raised error is whatever last-error value the thread
    // holds after AnsiNameFits.
    if (!AnsiNameFits(path.GetText()))
        ThrowSystemError(GetLastError(), nullptr, function, __LINE__);
    // Read access with read and write sharing lets the times be read from a file that another
    // handle holds open for writing.
    HANDLE file = CreateFileA(path.GetText(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        ThrowSystemError(GetLastError(), nullptr, function, __LINE__);
    return file;
}

FILETIME LastWriteTime(const PathBase& path)
{
    // LastWriteTime is only called from CompareFileTime, so its errors are reported under that
    // method's name.
    FileHandle file(OpenForTimes(path, "PathBase::CompareFileTime"));
    FILETIME written = {};
    // Only the last-write pointer is given; the creation and access times are not asked for.
    if (!::GetFileTime(file.Get(), nullptr, nullptr, &written))
        ThrowSystemError(GetLastError(), nullptr, "PathBase::CompareFileTime", __LINE__);
    return written;
}

// The folders matched by pattern, as bare names; skipLinks leaves out folder
// links, so that a search never follows one (a link cycle would never end).
void ListFolders(const char* pattern, std::vector<Path>& out, bool skipHidden, bool skipLinks)
{
    // Cleared first, so an empty result means no matching folder and never leftovers from an
    // earlier call.
    out.clear();
    path_text::ForEachEntry(pattern, [&](const WIN32_FIND_DATAA& found) {
        const DWORD attributes = found.dwFileAttributes;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (skipHidden && (attributes & FILE_ATTRIBUTE_HIDDEN)) ||
            (skipLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)))
            return;
        // Only the bare entry name is stored; callers join it to their own folder text.
        out.emplace_back(found.cFileName);
    });
}

// A path holding a wildcard would be matched by the directory search as a
// pattern: it never exists.
bool CanExist(const PathBase& path)
{
    // Incomplete or invalid paths also fail here, before any disk access.
    return IsCompleteAndValid(path) && !path.GetPathString().FindAnyOf(path_text::kSearchWildcards);
}

}  // namespace

bool PathExists(const StaticPath& path, bool useLongApi, int type)
{
    if (!CanExist(path))
        return false;
    // A copy of the same kind, because ExistsOnDisk removes the trailing separator and the
    // caller's path must stay as it is.
    StaticPath copy(path);
    return ExistsOnDisk(copy, useLongApi, type);
}

bool PathExists(const DynamicPath& path, bool useLongApi, int type)
{
    if (!CanExist(path))
        return false;
    // A DynamicPath copy, so that a text longer than a StaticPath holds is never cut before the
    // test.
    DynamicPath copy(path);
    return ExistsOnDisk(copy, useLongApi, type);
}

// false selects the narrow ANSI calls, true (the ...Long variants below) the wide calls with a
// converted long path.
bool StaticPath::FileExists() const
{
    return PathExists(*this, false, kPathIsFile);
}

bool StaticPath::FileExistsLong() const
{
    return PathExists(*this, true, kPathIsFile);
}

bool StaticPath::Exists(int type) const
{
    return PathExists(*this, false, type);
}

bool StaticPath::ExistsLong(int type) const
{
    return PathExists(*this, true, type);
}

bool DynamicPath::FileExists() const
{
    return PathExists(*this, false, kPathIsFile);
}

bool DynamicPath::FileExistsLong() const
{
    return PathExists(*this, true, kPathIsFile);
}

bool DynamicPath::Exists(int type) const
{
    return PathExists(*this, false, type);
}

bool DynamicPath::ExistsLong(int type) const
{
    return PathExists(*this, true, type);
}

bool PathBase::DirectoryExists(bool pathIsDirectory) const
{
    if (pathIsDirectory)
        return Exists(kPathIsDirectory);
    DynamicString part;
    // The folder part is tested in place of the path, so a missing file inside an existing folder
    // still gives true.
    GetDirectoryPart(part);
    // In this path's own kind: a long folder part cut to 260 bytes could name
    // another folder.
    path_text::PathOfKind folder(*this);
    folder.Get().Set(part);
    return folder.Get().Exists(kPathIsDirectory);
}

bool PathBase::DirectoryExistsLong(bool pathIsDirectory) const
{
    if (pathIsDirectory)
        return ExistsLong(kPathIsDirectory);
    DynamicString part;
    GetDirectoryPart(part);
    // Always a DynamicPath, so the folder part is never cut whatever kind this path is.
    return PathExists(DynamicPath(part), true, kPathIsDirectory);
}

uint64_t PathBase::GetFileSizeLarge() const
{
    // An incomplete or invalid path is reported as a missing file before any system call.
    if (!IsCompleteAndValid(*this))
        ThrowError(nullptr, "PathBase::GetFileSizeLarge", QE_FILE_NOT_FOUND, 0, "PATH", __LINE__,
                   __TIME__);
    if (!AnsiNameFits(GetText()))
        ThrowSystemError(GetLastError(), nullptr, "PathBase::GetFileSizeLarge", __LINE__);
    // Desired access 0 asks for no read or write rights, which is enough to query the size.
    FileHandle file(CreateFileA(GetText(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr));
    if (!file.IsValid())
        ThrowSystemError(GetLastError(), nullptr, "PathBase::GetFileSizeLarge", __LINE__);
    DWORD high = 0;
    const DWORD low = GetFileSize(file.Get(), &high);
    const DWORD error = GetLastError();
    // INVALID_FILE_SIZE is also a valid low word, e.g. for 0x1FFFFFFFF bytes, so it is an error
    // only when the last-error value is set.
    if (low == INVALID_FILE_SIZE && error != NO_ERROR)
        ThrowSystemError(error, nullptr, "PathBase::GetFileSizeLarge", __LINE__);
    // E.g. high 1 and low 5 give 4294967301 bytes.
    return (uint64_t(high) << 32) | low;
}

uint32_t PathBase::GetFileSizeT() const
{
    const uint64_t size = GetFileSizeLarge();
    // Any bit above the low 32 raises: 4294967296 bytes throws QE_UINT32_OVERFLOW, while
    // 4294967295 is returned.
    if (size >> 32)
        ThrowError(nullptr, "PathBase::GetFileSizeT", QE_UINT32_OVERFLOW, 0, "PATH", __LINE__,
                   __TIME__);
    return uint32_t(size);
}

bool PathBase::IsReadOnly() const
{
    const DWORD attributes = AnsiFileAttributes(GetText());
    // A path whose attributes cannot be read counts as not read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void PathBase::SetReadOnly(bool readOnly)
{
    const DWORD attributes = AnsiFileAttributes(GetText());
    // A missing or unreadable item is left alone; otherwise only the read-only bit changes and
    // every other attribute bit is written back as read.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesA(GetText(), readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                           : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

void PathBase::GetFileTime(FILETIME* out, int which) const
{
    FileHandle file(OpenForTimes(*this, "PathBase::GetFileTime"));
    // which 0 gives the creation time, 1 the last access, and any other value (2, -1, ...) the
    // last write; only that one time is written to out.
    FILETIME* creation = which == 0 ? out : nullptr;
    FILETIME* access = which == 1 ? out : nullptr;
    FILETIME* write = which != 0 && which != 1 ? out : nullptr;
    if (!::GetFileTime(file.Get(), creation, access, write))
        ThrowSystemError(GetLastError(), nullptr, "PathBase::GetFileTime", __LINE__);
}

int PathBase::CompareFileTime(const PathBase& other) const
{
    // Both paths are checked before either is opened, this one first, so the message names the
    // first one missing.
    for (const PathBase* path : {static_cast<const PathBase*>(this), &other}) {
        if (!path->FileExists())
            ThrowError(path_text::DescribeError("CANT_FIND_FILE", path->GetText()).GetText(),
                       "PathBase::CompareFileTime", QE_FILE_NOT_FOUND, 0, "PATH", __LINE__,
                       __TIME__);
    }
    const FILETIME mine = LastWriteTime(*this);
    const FILETIME theirs = LastWriteTime(other);
    // Returns -1, 0 or 1 as this path's last write is earlier than, equal to or later than the
    // other's.
    return ::CompareFileTime(&mine, &theirs);
}

bool PathBase::FindFile(const PathBase& name, int type, bool recurse, PathBase* found,
                        bool skipHidden, const FindFileFilter* filter) const
{
    // The candidate is of this path's kind, so a long DynamicPath folder is not cut to 260 bytes.
    path_text::PathOfKind candidateHolder(*this);
    PathBase& candidate = candidateHolder.Get();
    candidate = *this;
    // A candidate cut to a Path's 260 bytes would name another item (at a
    // folder of exactly 260 bytes, the folder itself).
    bool ok = path_text::AppendWhole(candidate, name.GetText()) && candidate.Exists(type);
    if (ok) {
        // found is written before the filter is asked.
        if (found) {
            *found = candidate;
            found->ResolveDotComponents();
        }
        // The filter only applies when it has a non-empty expected text; otherwise an existing
        // candidate is accepted as is.
        if (filter && filter->expected && !filter->expected->IsEmpty()) {
            // The filter sees a Path: a longer candidate cannot be shown to it.
            const Path copy(candidate);
            DynamicString text;
            // When the Path copy was cut, text stays empty, so it cannot equal the non-empty
            // expected text and the candidate is rejected.
            if (copy.GetPathString().GetLength() == candidate.GetPathString().GetLength())
                filter->describe(copy, text);
            ok = text.Compare(*filter->expected, true) == 0;
        }
    }
    // A miss here, including a cut or rejected candidate, goes on to the subfolders when recurse
    // is set.
    if (!ok && recurse)
        ok = FindFileInSubdirectories(name, type, found, skipHidden, filter);
    return ok;
}

bool PathBase::FindFileInSubdirectories(const PathBase& name, int type, PathBase* found,
                                        bool skipHidden, const FindFileFilter* filter) const
{
    path_text::PathOfKind patternHolder(*this);
    PathBase& pattern = patternHolder.Get();
    pattern = *this;
    // Cut back to this folder's own text the pattern would list the folder
    // itself, and the search would never end.
    if (!path_text::AppendWhole(pattern, "*"))
        return false;
    std::vector<Path> names;
    // skipLinks is true, so reparse-point folders are never entered.
    ListFolders(pattern.GetText(), names, skipHidden, true);
    path_text::PathOfKind subHolder(*this);
    PathBase& sub = subHolder.Get();
    for (const Path& folder : names) {
        // The search lists "." and ".." as folders; entering them would climb or repeat without
        // end.
        if (folder == "." || folder == "..")
            continue;
        sub = *this;
        // A subfolder whose joined path would be cut is skipped rather than searched under a wrong
        // name.
        if (!path_text::AppendWhole(sub, folder.GetText()))
            continue;
        // Depth first in the order the search returned the folders; the first match anywhere below
        // wins and ends the walk.
        if (sub.FindFile(name, type, true, found, skipHidden, filter))
            return true;
    }
    return false;
}

void PathBase::ListSubdirectories(std::vector<Path>& out, bool skipHidden) const
{
    // The path's own text is the search pattern as it stands, and unlike FindFileInSubdirectories,
    // links to folders are listed.
    ListFolders(GetText(), out, skipHidden, false);
}

void PathBase::SetToModuleFileName(HMODULE module)
{
    char name[1024];
    // One byte is held back and set to NUL below, so the name ends even when GetModuleFileNameA
    // fills the buffer; a length of 0 (failure) leaves the path empty.
    const DWORD length = GetModuleFileNameA(module, name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    if (length == 0)
        Set(GetEmptyBufferString());
    else
        Set(name);
}
