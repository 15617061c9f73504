// Paths: Windows file-system paths held as multibyte text. PathBase carries
// every operation and reaches its text only through GetPathString and
// GetPathStringForWrite; the kinds differ in where the text lives:
//   StaticPath, Path  a StaticString<260> inside the object (longer text is
//                     cut between characters, silently),
//   DynamicPath       a DynamicString (any length; copies share the buffer).
//
// Text rules: positions and counts are characters of the run time's code page
// (a double-byte character counts once, and its trail byte is never a
// separator). '\' is the only separator; a ':' also ends a file name. Names
// compare ignoring ASCII letter case.
//
//   Path p("c:temp\\Report.TXT");  // constructors from text normalise: "c:\temp\Report.TXT"
//   p.GetExtension(ext);           // "TXT"
//   p.SetFileName("a.dat");        // "c:\temp\a.dat"
//   p.RemoveFileName();            // "c:\temp"
//   p.AppendComponent("x");        // "c:\temp\x"
//   p = "c:dir";                   // assignment keeps the text as given: "c:dir"
//
// Failure contract: the text operations raise nothing of their own (a getter
// that finds no part gives ""); a DynamicPath that cannot grow raises what
// DynamicString raises (-17000). Validation answers false with an error text;
// Validate raises -17204. The file-system operations raise QEException with
// the framework code of the system error (API error code 0) as each says;
// existence tests and the IfExists operations report absence by their result.
// Out arguments are written only as each operation states.
#pragma once

#include "BstrText.h"
#include "WinSys.h"
#include "qestring.h"

#include <cstdint>
#include <vector>

class Path;
class DynamicPath;
struct FindFileFilter;

// Existence types of the file-system queries.
constexpr int kPathIsFile = 1;
constexpr int kPathIsDirectory = 2;
constexpr int kPathIsEither = 3;

// Flags of DeleteFileIfExists and RemoveDir (combine with |).
constexpr int kKeepReadOnly = 1;     // a read-only item stays, and its deletion fails
constexpr int kRaiseOnFailure = 2;   // a failed deletion raises
constexpr int kRefuseNonEmpty = 4;   // RemoveDir: false for a folder that is not empty
constexpr int kRaiseIfNonEmpty = 8;  // RemoveDir: with kRaiseOnFailure, -17500 instead of false

class PathBase {
public:
    virtual const char* GetText() const;
    virtual const String& GetString() const;

    // Assignment keeps the text unchanged (no drive normalisation).
    virtual PathBase& operator=(const String& text);
    virtual PathBase& operator=(const char* text);
    virtual PathBase& operator=(const PathBase& other);

    // Whole texts compared ignoring case: "C:\A" == "c:\a". Never asks the disk.
    virtual bool operator==(const String& other) const;
    virtual bool operator==(const char* other) const;
    virtual bool operator==(const PathBase& other) const;
    virtual bool operator!=(const String& other) const;
    virtual bool operator!=(const char* other) const;
    virtual bool operator!=(const PathBase& other) const;
    virtual bool operator<(const PathBase& other) const;

    // Equal texts, or equal long forms (GetLongPathNameA) of two existing
    // items. compareLibraryMembers also matches members of one ".gxk" library
    // file written two ways: C:\lib\LONGLI~1.GXK\main and C:\lib\longlibrary.gxk\Main.
    virtual bool IsSameFileAs(const String& other, bool compareLibraryMembers) const;
    virtual bool IsSameFileAs(const char* other, bool compareLibraryMembers) const;
    virtual bool IsSameFileAs(const PathBase& other, bool compareLibraryMembers) const;

    virtual void CopyText(String& out) const;

    // Set from a path keeps the text; Set from text normalises the drive.
    virtual void Set(const PathBase& other);
    virtual void Set(const String& text);
    virtual void Set(const char* text);

    // The text before the file name without one trailing '\' (a root keeps
    // it): C:\dir\a.txt => C:\dir; C:\a.txt => "C:\"; C:a.txt => "C:"; a.txt => "".
    virtual void GetDirectoryPart(String& out) const;
    // C:\a\b.txt with D:\x => D:\x\b.txt (the drive is normalised).
    virtual void SetDirectoryPart(const String& directory);
    virtual void SetDirectoryPart(const char* directory);
    // Makes the path end in '\': C:\a => C:\a\; with dropLastComponent
    // C:\a\b.txt => C:\a\ and b.txt => "" (false). Empty: false, unchanged.
    virtual bool MakeDirectoryForm(bool dropLastComponent);
    // The last character is '\' or ':'.
    virtual bool EndsWithSeparator() const;

    // At most maxChars characters: the top level, "...\" and the trailing
    // components that fit, or the file name alone:
    // C:\a\b\c\d\name.txt, 17 => C:\...\d\name.txt; 15 => name.txt.
    // Raises -17001 for a UNC text without a separator after the server name.
    virtual void GetAbbreviatedName(int maxChars, String& out) const;
    // Shortened by the system's text layout to widthPixels in font (path
    // ellipsis; alsoWordEllipsis also tries a word ellipsis). Raises nothing;
    // when the system cannot measure, out receives the whole text.
    virtual void GetAbbreviatedNameForWidth(int widthPixels, String& out, HFONT font,
                                            bool alsoWordEllipsis) const;

    // After the last '\' or ':': C:name => "name"; C:\dir\ => "".
    virtual void GetFileName(String& out) const;
    // Replaces the file name, or appends name when there is none.
    virtual void SetFileName(const String& name);
    virtual void SetFileName(const char* name);
    // The file name without its extension: .profile has none.
    virtual void GetBaseName(String& out) const;
    // C:\dir\a.txt with "b" => C:\dir\b.txt; C:\dir\.cfg with "b" => C:\dir\.cfg\b.
    virtual void SetBaseName(const String& name);
    virtual void SetBaseName(const char* name);
    // An extension's dot lies in the file name and among the last 255
    // characters; "a." has an (empty) extension.
    virtual bool HasExtension() const;
    // name.TXT has "txt" and ".txt" (ignoring case).
    virtual bool HasExtension(const char* extension) const;
    virtual void GetExtension(String& out) const;  // without the dot
    // a.txt with ".dat" or "dat" => a.dat; a with "dat" => a.dat; a.txt with
    // "" => a; C:\dir\ with "dat" is unchanged.
    virtual void SetExtension(const String& extension);
    virtual void SetExtension(const char* extension);

    // C:\a with "b" or "\b" => C:\a\b; "C:" with "b" => C:b; "" with "x" => x.
    virtual void AppendComponent(const String& component);
    virtual void AppendComponent(const char* component);
    // C:\a\b and C:\a\b\ => C:\a\; "C:\" and "\" stay; "name" => "".
    virtual void RemoveLastComponent();
    // C:\a\b.txt => C:\a; C:\a\ => C:\a; C:\b.txt => "C:\"; \b => "\".
    virtual void RemoveFileName();
    virtual bool IsEmpty() const;

    // --- Validation and structure (text only) ---

    // C:\x, \x and \\server\share are complete; "C:", C:x, x\y and "" are not.
    virtual bool IsComplete() const;
    // The first failed check decides; errorText (may be null) then receives
    // the error's text and is otherwise untouched. Wildcards are allowed in
    // the last component only; the last component after a "*.gxk" component
    // (a library member) may hold any character.
    virtual bool IsValid(bool allowWildcards, String* errorText) const;
    // Raises -17204 whose description is IsValid's error text.
    virtual void Validate(bool allowWildcards);
    // C:\a\.\b\..\c\ => C:\a\c\; C:\..\a => C:\a; a\..\..\b => ..\b (false);
    // ..\a stays (false); .\a => a. An invalid path stays (true).
    virtual bool ResolveDotComponents();
    // One '\' at the end goes, except from "\" and a drive root X:\.
    virtual void RemoveTrailingSeparator();
    // out receives the path with dots resolved and every existing component
    // in the case stored on disk, without a trailing '\'. An incomplete or
    // invalid path leaves out unchanged.
    virtual void GetCanonicalForm(PathBase& out) const;
    // C:\a\\\b => C:\a\b; a run at the very start keeps two: \\\server => \\server.
    virtual void RemoveRepeatedSeparators();
    virtual bool HasDriveSpec() const;  // a letter and ':'
    virtual bool IsUNC() const;         // two leading '\'
    // The top level plus each component: "C:\" 1, C:\a\b 3, C:\a\ 2, a\b 2;
    // -1 for an invalid path.
    virtual int GetNumComponents() const;

    // --- Relations (text only) ---

    // C:\a\b\c with tail b\c: head = C:\a, true. A tail that ends in '\'
    // never matches a path that does not; a root tail never matches.
    virtual bool StripMatchingTail(const PathBase& tail, PathBase& head) const;
    // count 1 => the top level ("C:\", \\server\share); C:\a\b, 2 => C:\a.
    // false (out unchanged) when there are fewer components or count < 1.
    virtual bool GetLeadingComponents(int count, PathBase& out) const;
    // C:\a\b\c from C:\a or C:\a\ => b\c. false (out unchanged) unless base
    // is a strict ancestor.
    virtual bool GetRelativePathFrom(const PathBase& base, PathBase& out) const;
    // Both complete; C:\a is an ancestor of C:\A\b (and, unless strict, of C:\a\).
    virtual bool IsAncestorOf(const PathBase& other, bool strict) const;
    // b\c is a trailing part of C:\a\b\c; a\c is not.
    virtual bool IsTrailingPartOf(const PathBase& complete) const;
    // Levels of a complete path: "C:\" and C:\a 1, C:\a\b and C:\a\ 2,
    // \\server\share\a 1; 0 when not complete.
    virtual int GetDepth() const;
    // C:\a\b\c, 1 => C:\a; 2 => C:\a\b; 9 => the whole text.
    virtual void GetLeadingLevels(int count, String& out) const;

    // C:\dir\a => /C/dir/a; \\server\share => //server/share; "" when not
    // complete. One buffer for the process: copy it before the next call.
    virtual const char* GetForwardSlashForm() const;

    // --- File-system queries ---

    // pathIsDirectory: the path is a directory; otherwise the folder that
    // would hold it is one (a bare name: false).
    virtual bool DirectoryExists(bool pathIsDirectory) const;
    virtual bool DirectoryExistsLong(bool pathIsDirectory) const;
    // true when the file is gone (or never was); flags as above.
    virtual bool DeleteFileIfExists(int flags);
    virtual bool DeleteFileIfExistsLong(int flags);
    virtual bool FileExists() const = 0;
    virtual bool FileExistsLong() const = 0;
    virtual bool Exists(int type) const = 0;  // kPathIsFile, kPathIsDirectory, kPathIsEither
    virtual bool ExistsLong(int type) const = 0;
    // Raise -17208 for an incomplete or invalid path, else the mapped error.
    virtual uint64_t GetFileSizeLarge() const;
    virtual uint32_t GetFileSizeT() const;    // also -17011 from 4 GiB on
    virtual bool IsReadOnly() const;          // false when missing
    virtual void SetReadOnly(bool readOnly);  // nothing when missing
    // Looks for name below this folder (depth-first, a folder before its
    // subfolders; folder links are not entered). found (may be null) gets
    // each existing candidate, dots resolved, before filter is asked.
    virtual bool FindFile(const PathBase& name, int type, bool recurse, PathBase* found,
                          bool skipHidden, const FindFileFilter* filter) const;
    virtual bool FindFileInSubdirectories(const PathBase& name, int type, PathBase* found,
                                          bool skipHidden, const FindFileFilter* filter) const;

    // --- File-system changes ---

    // Creates every missing folder; without lastIsDirectory the last
    // component is a file name and is not created. A relative path: nothing.
    // Raises -17206 naming a level that is a file, -17215 for a level that
    // "already exists" but is neither, else the mapped error.
    virtual void MakeAllDirectoriesInPathName(bool lastIsDirectory);
    virtual void MakeAllDirectoriesInPathNameLong(bool lastIsDirectory);
    // Into an existing folder under the same file name, else to destination;
    // the whole target text is used, also past 260 characters. Raises the
    // mapped error ("Could not copy '<this>' to '<target>'.", and so for a move).
    virtual void CopyFileTo(const PathBase& destination, bool overwrite) const;
    virtual void MoveFileTo(const PathBase& destination, bool overwrite) const;
    // -1, 0 or 1 as this file was last written before, with or after other.
    virtual int CompareFileTime(const PathBase& other) const;
    // which: 0 creation, 1 last access, else last write.
    virtual void GetFileTime(FILETIME* out, int which) const;

    virtual const String& GetPathString() const = 0;
    virtual String& GetPathStringForWrite() = 0;

    // %NAME% expanded; with onlyIfExists only when the result exists. An
    // expansion that fails or needs more than 260 bytes changes nothing.
    virtual void ExpandEnvironmentVariables(bool onlyIfExists);
    // Removes this folder and everything below it; folder links are removed,
    // never entered. Without kRaiseOnFailure failures are passed over and the
    // result is true. An incomplete or invalid path deletes nothing (true, or
    // -17204 with kRaiseOnFailure). kRefuseNonEmpty or kRaiseIfNonEmpty: a
    // folder that is not empty gives false (with both kRaiseIfNonEmpty and
    // kRaiseOnFailure -17500) and nothing is deleted. With kRaiseOnFailure a
    // file raises as DeleteFileIfExists does, a folder the mapped error with
    // "Could not remove directory '<this folder>'.".
    virtual bool RemoveDir(int flags);

    // --- Non-virtual members ---

    // C: => C:\; C:dir => C:\dir; other texts unchanged.
    void NormalizeDriveSpec();
    void Clear();
    // out = the file name, then RemoveFileName.
    void PopFileName(PathBase& out);
    // Characters of the top level: 2 for "C:", 3 for C:\..., to after the
    // share's '\' (or the end) for UNC, through the first '\' otherwise.
    // Raises -17001 "invalid UNC path" for \\server without a separator.
    int GetTopLevel() const;
    // count component steps from character start; length = characters
    // moved. false when the text ended first (count 0: true).
    bool SkipComponents(int start, int count, int& length) const;
    // Bare names of the folders matched by this path's pattern ("." and ".."
    // included), in the system's order.
    void ListSubdirectories(std::vector<Path>& out, bool skipHidden) const;
    void SetToModuleFileName(HMODULE module);  // "" when it cannot be read
    // useLongApi selects the wide functions on the long-path form.
    void MakeAllDirectoriesInPathName_Impl(bool useLongApi, bool lastIsDirectory);
    // Appends every entry of type below this folder (this folder's own
    // entries included) as complete paths, full length kept; folder links
    // are listed, never entered.
    void ListTreeEntries(const String& pattern, std::vector<DynamicPath>& out, int type) const;

    // C:\x => \\?\C:\x; \\srv\sh => \\?\UNC\srv\sh; rel\x => \\?\rel\x.
    static BstrText ConvertForLongPathCalls(const String& path);

protected:
    PathBase() = default;
    PathBase(const PathBase&) {}
    ~PathBase() = default;
};

class StaticPath : public PathBase {
public:
    StaticPath() = default;
    StaticPath(const char* text);
    StaticPath(const String& text);
    StaticPath(const PathBase& other);
    StaticPath(const StaticPath& other);
    virtual ~StaticPath();
    StaticPath& operator=(const StaticPath& other);
    using PathBase::operator=;

    bool FileExists() const override;
    bool FileExistsLong() const override;
    bool Exists(int type) const override;
    bool ExistsLong(int type) const override;
    const String& GetPathString() const override { return text_; }
    String& GetPathStringForWrite() override { return text_; }

private:
    StaticString<260> text_;
};

class Path : public StaticPath {
public:
    Path() = default;
    Path(const char* text) : StaticPath(text) {}
    Path(const String& text) : StaticPath(text) {}
    Path(const PathBase& other) : StaticPath(other) {}
    Path(const Path& other) : StaticPath(other) {}
    ~Path() override;
    Path& operator=(const Path& other)
    {
        StaticPath::operator=(other);
        return *this;
    }
    using PathBase::operator=;
};

class DynamicPath : public PathBase {
public:
    DynamicPath() = default;
    DynamicPath(const char* text);
    DynamicPath(const String& text);
    DynamicPath(const PathBase& other);
    DynamicPath(const DynamicPath& other);  // shares the buffer
    virtual ~DynamicPath();
    DynamicPath& operator=(const DynamicPath& other);
    using PathBase::operator=;

    bool FileExists() const override;
    bool FileExistsLong() const override;
    bool Exists(int type) const override;
    bool ExistsLong(int type) const override;
    const String& GetPathString() const override { return text_; }
    String& GetPathStringForWrite() override { return text_; }

private:
    DynamicString text_;
};

// FindFile's optional filter: a candidate is taken when describe fills the
// text with expected (ignoring case). An empty expected text asks nothing.
struct FindFileFilter {
    const String* expected;
    void (*describe)(const Path& candidate, DynamicString& text);
};

// The existence test behind FileExists, Exists and their Long forms: false
// for an incomplete or invalid path and for one holding a wildcard of the
// directory search ('*', '?', '<', '>', '"'); one trailing '\' is ignored;
// the calling thread's override table answers first (FileExistsMap.h).
bool PathExists(const StaticPath& path, bool useLongApi, int type);
bool PathExists(const DynamicPath& path, bool useLongApi, int type);

// Appends the relative paths of every folder below directory, a folder
// before those below it; folder links are listed as entries of their parent
// only, never entered. prefix (may be null) starts each relative path.
void CollectSubdirectories(const PathBase& directory, std::vector<DynamicPath>& out,
                           const PathBase* prefix);

// Parts of a path text, in characters; false (start and length untouched)
// when the part is missing.
bool FindFileNamePart(const String& text, int& start, int& length);
bool FindExtensionPart(const String& text, int& start, int& length);  // from the dot
bool FindBaseNamePart(const String& text, int& start, int& length);
bool EndsWithSeparator(const String& text);
bool IsUNC(const String& text);
void RemoveTrailingSeparator(String& text);

inline char PathSeparator()
{
    return '\\';
}
inline bool IsPathSeparator(uint16_t ch)
{
    return ch == '\\';
}

// No character of < > | : / \ " CR LF, and without allowWildcards no * or ?.
bool HasOnlyValidPathChars(const String& component, bool allowWildcards);
// Not "." or "..", and HasOnlyValidPathChars without wildcards.
bool IsValidComponentName(const String& component);
