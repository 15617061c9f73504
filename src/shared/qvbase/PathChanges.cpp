// Changes to the file system: folder creation level by level, copy, move,
// deletion of files and removal of folder trees.
#include "PATH.h"

#include "AnsiCallLimits.h"
#include "ErrorCodes.h"
#include "PathText.h"
#include "QEException.h"

#include <cstring>

using path_text::DescribeError;

namespace {

// Builds the exception from a Win32 error code and a ready description, always under the "PATH"
// module name; being noreturn lets callers such as DeleteExistingFile end on this call without a
// return value.
[[noreturn]] void ThrowDescribed(DWORD error, const DynamicString& description,
                                 const char* function, int line)
{
    ThrowError(description.GetText(), function, Win32ErrorToErrorCode(error), 0, "PATH", line,
               __TIME__);
}

// The attributes in the form SetFileAttributes takes.
DWORD Settable(DWORD attributes)
{
    // These are the only bits kept for SetFileAttributes; bits such as FILE_ATTRIBUTE_DIRECTORY or
    // FILE_ATTRIBUTE_REPARSE_POINT are dropped.
    const DWORD settable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                           FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_TEMPORARY;
    const DWORD kept = attributes & settable;
    // When no settable bit is left, FILE_ATTRIBUTE_NORMAL is passed instead of zero. For example,
    // a read-only folder with READONLY taken off has only DIRECTORY left, which masks to 0 and so
    // becomes NORMAL.
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

// The narrow or the wide (long-path) form of the file functions.
struct NarrowFiles {
    // Keeps only the pointer to path's text, so path must outlive this object.
    explicit NarrowFiles(const PathBase& path) : text(path.GetText()) {}
    DWORD Attributes() const { return AnsiFileAttributes(text); }
    bool SetAttributes(DWORD attributes) const
    {
        // Each call first checks that the name fits the ANSI limits and returns false without
        // calling the system when it does not.
        return AnsiNameFits(text) && SetFileAttributesA(text, attributes);
    }
    bool Delete() const { return AnsiNameFits(text) && DeleteFileA(text); }
    bool RemoveFolder() const { return AnsiNameFits(text) && RemoveDirectoryA(text); }
    bool CreateFolder() const { return AnsiNameFits(text) && CreateDirectoryA(text, nullptr); }
    const char* text;
};

struct WideFiles {
    // Converts to the long-path form once, at construction, and owns the result; its calls make no
    // ANSI length check.
    explicit WideFiles(const PathBase& path)
        : wide(PathBase::ConvertForLongPathCalls(path.GetPathString()))
    {
    }
    DWORD Attributes() const { return GetFileAttributesW(wide.GetBSTR()); }
    bool SetAttributes(DWORD attributes) const
    {
        return SetFileAttributesW(wide.GetBSTR(), attributes);
    }
    bool Delete() const { return DeleteFileW(wide.GetBSTR()); }
    bool CreateFolder() const { return CreateDirectoryW(wide.GetBSTR(), nullptr); }
    BstrText wide;
};

// Clears only the read-only attribute for a deletion (unless kKeepReadOnly)
// and puts it back when the deletion fails.
template <typename Files>
class ReadOnlyLift {
public:
    // Keeps a reference to files, which must outlive this object.
    ReadOnlyLift(const Files& files, int flags) : files_(files)
    {
        if (flags & kKeepReadOnly)
            return;
        attributes_ = files.Attributes();
        // Lifts only when the attributes could be read and include read-only; lifted_ holds
        // whether clearing succeeded, so Restore never writes attributes that were never changed.
        if (attributes_ != INVALID_FILE_ATTRIBUTES && (attributes_ & FILE_ATTRIBUTE_READONLY))
            lifted_ = files.SetAttributes(Settable(attributes_ & ~DWORD(FILE_ATTRIBUTE_READONLY)));
    }
    // After a failed deletion; keeps the deletion's error value.
    void Restore()
    {
        if (!lifted_)
            return;
        // SetAttributes may overwrite the last error, so the deletion's error is saved here and
        // set again afterwards.
        const DWORD error = GetLastError();
        files_.SetAttributes(Settable(attributes_));
        SetLastError(error);
        // Cleared so that a second Restore does nothing.
        lifted_ = false;
    }

private:
    const Files& files_;
    // Stays INVALID_FILE_ATTRIBUTES when kKeepReadOnly skips reading the attributes.
    DWORD attributes_ = INVALID_FILE_ATTRIBUTES;
    bool lifted_ = false;
};

// Returns true when the deletion succeeds; on failure it puts read-only back, then either returns
// false or, with kRaiseOnFailure, throws.
template <typename Files>
bool DeleteExistingFile(const PathBase& path, const Files& files, int flags, const char* function)
{
    ReadOnlyLift<Files> lift(files, flags);
    if (files.Delete())
        return true;
    // Read before Restore, so the thrown error is the deletion's own.
    const DWORD error = GetLastError();
    lift.Restore();
    if (!(flags & kRaiseOnFailure))
        return false;
    ThrowDescribed(error, DescribeError("DELETE_FILE_FAILED", path.GetText()), function, __LINE__);
}

bool IsDirectoryAt(const PathBase& path, bool useLongApi)
{
    // useLongApi picks the wide long-path test over the narrow one.
    return useLongApi ? path.ExistsLong(kPathIsDirectory) : path.Exists(kPathIsDirectory);
}

// The path made of the first count levels of path, as GetLeadingLevels gives them.
DynamicPath LeadingLevels(const PathBase& path, int count)
{
    DynamicString text;
    path.GetLeadingLevels(count, text);
    return DynamicPath(text);
}

// Where a copy or move of source to destination lands: into destination
// when it is an existing folder. Built whole, so a long result fails the
// call instead of naming another file.
DynamicPath TargetOf(const PathBase& source, const PathBase& destination)
{
    // For example, a source of C:\a\x.txt with an existing folder C:\b as destination gives
    // C:\b\x.txt; when C:\b is not an existing folder, the target is C:\b itself.
    DynamicPath target(destination);
    if (destination.DirectoryExists(true)) {
        DynamicString name;
        source.GetFileName(name);
        target.AppendComponent(name);
    }
    return target;
}

[[noreturn]] void ThrowTransferFailure(const PathBase& source, const PathBase& target,
                                       const char* key, const char* function, int line)
{
    // Read first, before building the description makes any other call.
    const DWORD error = GetLastError();
    ThrowDescribed(error, DescribeError(key, source.GetText(), target.GetText()), function, line);
}

bool IsDots(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool IsFolderLink(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is ruled out first; otherwise it would pass
    // both bit tests.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

bool PathBase::DeleteFileIfExists(int flags)
{
    // A file that is not there counts as success.
    if (!FileExists())
        return true;
    return DeleteExistingFile(*this, NarrowFiles(*this), flags, "PathBase::DeleteFileIfExists");
}

bool PathBase::DeleteFileIfExistsLong(int flags)
{
    if (!FileExistsLong())
        return true;
    // Same as DeleteFileIfExists, but the test and the calls use the wide long-path form.
    return DeleteExistingFile(*this, WideFiles(*this), flags, "PathBase::DeleteFileIfExistsLong");
}

void PathBase::MakeAllDirectoriesInPathName(bool lastIsDirectory)
{
    MakeAllDirectoriesInPathName_Impl(false, lastIsDirectory);
}

void PathBase::MakeAllDirectoriesInPathNameLong(bool lastIsDirectory)
{
    MakeAllDirectoriesInPathName_Impl(true, lastIsDirectory);
}

void PathBase::MakeAllDirectoriesInPathName_Impl(bool useLongApi, bool lastIsDirectory)
{
    static const char kFunction[] = "PathBase::MakeAllDirectoriesInPathName_Impl";
    // When the last level is a file name, it is left out. For example, with a depth of 4 and
    // lastIsDirectory false, last is 3, and levels 1 to 3 are made.
    const int last = GetDepth() - (lastIsDirectory ? 0 : 1);
    int existing = last;
    // Walks up from the deepest level to find the deepest folder that already exists; existing
    // ends at 0 when none does, so creation starts at level 1.
    for (; existing >= 1; --existing) {
        if (IsDirectoryAt(LeadingLevels(*this, existing), useLongApi))
            break;
    }
    // Creates one level at a time, from the shallowest to the deepest, because CreateDirectory
    // makes only the last level of a name.
    for (int level = existing + 1; level <= last; ++level) {
        const DynamicPath folder = LeadingLevels(*this, level);
        const bool created =
            useLongApi ? WideFiles(folder).CreateFolder() : NarrowFiles(folder).CreateFolder();
        if (created)
            continue;
        const DWORD error = GetLastError();
        // Any error other than ERROR_ALREADY_EXISTS throws at once, with no description.
        if (error != ERROR_ALREADY_EXISTS)
            ThrowError(nullptr, kFunction, Win32ErrorToErrorCode(error), 0, "PATH", __LINE__,
                       __TIME__);
        // Another thread may have made it in the meantime.
        if (IsDirectoryAt(folder, useLongApi))
            continue;
        // A file with the folder's name blocks the level and gets its own error; anything else is
        // reported as a folder that cannot be opened.
        if (PathExists(folder, useLongApi, kPathIsFile))
            ThrowError(
                DescribeError("FILE_ALREADY_EXISTS_WITH_PATHNAME", folder.GetText()).GetText(),
                kFunction, QE_FILE_ALREADY_EXISTS, 0, "PATH", __LINE__, __TIME__);
        ThrowError(DescribeError("QE_UNABLE_TO_OPEN_DIR_DESC", folder.GetText()).GetText(),
                   kFunction, QE_UNABLE_TO_OPEN_DIR, 0, "PATH", __LINE__, __TIME__);
    }
}

void PathBase::CopyFileTo(const PathBase& destination, bool overwrite) const
{
    const DynamicPath target = TargetOf(*this, destination);
    // The checks short-circuit, so a name that does not fit throws the same failure as a failed
    // copy; CopyFileA is told to fail on an existing target unless overwrite is set.
    if (!AnsiNameFits(GetText()) || !AnsiNameFits(target.GetText()) ||
        !CopyFileA(GetText(), target.GetText(), !overwrite))
        ThrowTransferFailure(*this, target, "COPY_FILE_FAILED", "PathBase::CopyFileTo", __LINE__);
}

void PathBase::MoveFileTo(const PathBase& destination, bool overwrite) const
{
    const DynamicPath target = TargetOf(*this, destination);
    // Without MOVEFILE_REPLACE_EXISTING, an existing target makes the move fail.
    if (!AnsiNameFits(GetText()) || !AnsiNameFits(target.GetText()) ||
        !MoveFileExA(GetText(), target.GetText(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0))
        ThrowTransferFailure(*this, target, "MOVE_FILE_FAILED", "PathBase::MoveFileTo", __LINE__);
}

// Depth first, with each parent pushed before its own subfolders; the paths are relative to the
// top folder, and prefix is directory's relative path (null at the top). For example, a tree
// holding a\b gives "a" and then "a\b".
void CollectSubdirectories(const PathBase& directory, std::vector<DynamicPath>& out,
                           const PathBase* prefix)
{
    DynamicPath pattern(directory);
    pattern.AppendComponent("*.*");
    path_text::ForEachEntry(pattern.GetText(), [&](const WIN32_FIND_DATAA& found) {
        // A folder link is an entry of its parent; what it points to is no
        // part of this tree.
        if (IsDots(found.cFileName) || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return;
        DynamicPath relative;
        if (prefix)
            relative = *prefix;
        relative.AppendComponent(found.cFileName);
        out.push_back(relative);
        DynamicPath below(directory);
        below.AppendComponent(found.cFileName);
        CollectSubdirectories(below, out, &relative);
    });
}

void PathBase::ListTreeEntries(const String& pattern, std::vector<DynamicPath>& out, int type) const
{
    // The one empty path in the list stands for the top folder itself, so the top's own entries
    // are searched too.
    std::vector<DynamicPath> folders(1);
    CollectSubdirectories(*this, folders, nullptr);
    for (const DynamicPath& relative : folders) {
        DynamicPath search(*this);
        search.AppendComponent(relative.GetText());
        // With an empty pattern, nothing is appended to the search text.
        if (!pattern.IsEmpty())
            search.AppendComponent(pattern);
        path_text::ForEachEntry(search.GetText(), [&](const WIN32_FIND_DATAA& found) {
            const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Dots are always skipped; otherwise type limits the result to folders or to files,
            // and kPathIsEither keeps both.
            if (IsDots(found.cFileName) ||
                (type != kPathIsEither &&
                 (folder ? type != kPathIsDirectory : type != kPathIsFile)))
                return;
            // The whole text, also past 260 characters: a cut one could name
            // another item.
            DynamicPath full(*this);
            full.AppendComponent(relative.GetText());
            full.AppendComponent(found.cFileName);
            out.push_back(full);
        });
    }
}

bool PathBase::RemoveDir(int flags)
{
    static const char kFunction[] = "PathBase::RemoveDir";
    // An empty or relative text would name the current folder's tree.
    if (!IsComplete() || !IsValid(false, nullptr)) {
        if (flags & kRaiseOnFailure)
            ThrowDescribed(ERROR_INVALID_NAME, DescribeError("REMOVE_DIR_FAILED", GetText()),
                           kFunction, __LINE__);
        // Returns true without touching anything unless kRaiseOnFailure is set.
        return true;
    }
    // "...\link\" reads as the folder the link points to; only the name
    // without the separator reads as the link itself.
    DynamicPath top(GetPathString());
    top.RemoveTrailingSeparator();
    std::vector<DynamicPath> files;
    std::vector<DynamicPath> folders;
    // A folder link itself is removed; what it points to is left alone.
    if (!IsFolderLink(NarrowFiles(top).Attributes())) {
        // Both lists cover the whole tree below top, as full paths.
        top.ListTreeEntries(BufferString("*.*"), files, kPathIsFile);
        top.ListTreeEntries(BufferString("*.*"), folders, kPathIsDirectory);
    }
    // Either flag makes a non-empty tree return false with nothing removed; it throws only when
    // both kRaiseIfNonEmpty and kRaiseOnFailure are set.
    if ((flags & (kRefuseNonEmpty | kRaiseIfNonEmpty)) && (!files.empty() || !folders.empty())) {
        if ((flags & kRaiseIfNonEmpty) && (flags & kRaiseOnFailure))
            ThrowError(DescribeError("REMOVE_DIR_FAILED_NON_EMPTY", GetText()).GetText(), kFunction,
                       QE_OPERATION_FAILED, 0, "PATH", __LINE__, __TIME__);
        return false;
    }
    // The results are ignored, but the flags are passed on, so with kRaiseOnFailure the first file
    // that fails throws.
    for (DynamicPath& file : files)
        file.DeleteFileIfExists(flags);
    // Placed first so that the reverse walk removes top last.
    folders.insert(folders.begin(), top);
    // Parents are listed before their subfolders, so walking in reverse removes each folder after
    // everything under it; RemoveDirectory needs an empty folder.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        NarrowFiles entry(*folder);
        ReadOnlyLift<NarrowFiles> lift(entry, flags);
        if (entry.RemoveFolder())
            continue;
        const DWORD error = GetLastError();
        lift.Restore();
        // Without kRaiseOnFailure, a failed folder is skipped, the walk goes on, and the call
        // still returns true.
        if (flags & kRaiseOnFailure)
            ThrowDescribed(error, DescribeError("REMOVE_DIR_FAILED", GetText()), kFunction,
                           __LINE__);
    }
    return true;
}
