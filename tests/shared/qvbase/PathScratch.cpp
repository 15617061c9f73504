/*
 * Implements the PathScratch fixture and its helpers. SetUp makes a new folder below the temporary
 * folder, named from the process id, the tick count and a counter. Every other member builds its
 * path from root_ through At and reaches it in the "\\?\" wide long-path form, so items past
 * MAX_PATH work too. TearDown keeps retrying RemoveTreeLong until the tree is gone or the wait
 * ends. Raised turns a thrown QEException into a value, and CurrentFolder switches the process's
 * current folder for its own lifetime.
 */
#include "PathScratch.h"

#include "ScratchFolder.h"
#include "Waiting.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace {

// Atomic, so two fixtures set up in the same process within one tick still get distinct folder
// names.
std::atomic<int> g_counter{0};

// Converts through the ANSI code page. The first call, with length -1, asks for the size including
// the terminating null, which resize then trims. If that size is 0, a one-character buffer keeps
// &wide[0] valid and the result ends up empty.
std::wstring Widen(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? size_t(length) : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(wide.size() - 1);
    return wide;
}

// Removes depth first. A path that does not exist counts as removed, and each item's attributes
// are reset to normal first so read-only ones can be deleted.
bool RemoveTreeWide(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return DeleteFileW(path.c_str()) != FALSE;
    // A folder link is removed, never entered.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..")
                    RemoveTreeWide(path + L"\\" + name);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
    }
    // Counts as success when the removal worked or the folder is already gone. A child that could
    // not be deleted leaves the folder non-empty, so RemoveDirectoryW fails here.
    return RemoveDirectoryW(path.c_str()) != FALSE ||
           GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// The "\\?\" prefix lets the wide Windows functions take paths past MAX_PATH without normalising
// them, so the path must be complete and use backslashes.
std::wstring LongPathForm(const std::string& path)
{
    return L"\\\\?\\" + Widen(path);
}

bool RemoveTreeLong(const std::string& path)
{
    return RemoveTreeWide(LongPathForm(path));
}

// GetTempPathA returns the needed size when the buffer is too small, which the second assertion
// rejects. The trailing separator is dropped so that At can add exactly one. A failed assertion
// leaves root_ empty, and TearDown then skips.
void PathScratch::SetUp()
{
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, DWORD(MAX_PATH));
    std::string base(temp, length);
    if (base.back() == '\\')
        base.pop_back();
    char unique[64];
    std::snprintf(unique, sizeof unique, "\\tw-path-%lu-%lu-%d", GetCurrentProcessId(),
                  GetTickCount(), g_counter++);
    root_ = base + unique;
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr)) << root_;
}

void PathScratch::TearDown()
{
    if (root_.empty())
        return;
    // A process the test started may still hold a file for a moment.
    EXPECT_TRUE(WaitUntil([&] { return RemoveTreeLong(root_); }, kHangLimitMs, 100)) << "left behind: " << root_;
    EXPECT_EQ(GetFileAttributesW(LongPathForm(root_).c_str()), INVALID_FILE_ATTRIBUTES);
}

std::string PathScratch::At(const std::string& relative) const
{
    return relative.empty() ? root_ : root_ + "\\" + relative;
}

// Creates every level below root_ in turn, each existing one being accepted. For At("a\b") it
// makes root\a, then root\a\b. Starting one byte past root_ skips the root itself, which SetUp
// made.
void PathScratch::MakeFolder(const std::string& relative) const
{
    std::string path = At(relative);
    for (size_t at = root_.size() + 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '\\') {
            const std::wstring level = LongPathForm(path.substr(0, at));
            if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                throw std::runtime_error("cannot make " + path.substr(0, at));
        }
    }
}

// Parent folders come first. CREATE_ALWAYS replaces an existing file, and a share mode of 0 keeps
// others out until the handle closes.
void PathScratch::WriteFile(const std::string& relative, const std::string& content) const
{
    const size_t slash = relative.find_last_of('\\');
    if (slash != std::string::npos)
        MakeFolder(relative.substr(0, slash));
    HANDLE file = CreateFileW(LongPathForm(At(relative)).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + relative);
    DWORD written = 0;
    ::WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(file);
}

// Only the read-only, hidden, system and archive bits of the current attributes are written back,
// together with the new ones. Any other bit, such as the directory flag, is dropped from the value
// set.
void PathScratch::AddAttributes(const std::string& relative, DWORD attributes) const
{
    const std::wstring path = LongPathForm(At(relative));
    const DWORD now = GetFileAttributesW(path.c_str());
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_ARCHIVE;
    SetFileAttributesW(path.c_str(), (now & kept) | attributes);
}

DWORD PathScratch::Attributes(const std::string& relative) const
{
    return GetFileAttributesW(LongPathForm(At(relative)).c_str());
}

// Opens with read and write sharing, so a file another handle still holds open can be read.
std::string PathScratch::ReadFile(const std::string& relative) const
{
    return ReadOpenFileText(CreateFileW(LongPathForm(At(relative)).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The first level is 50 two-byte characters plus a separator. room is what fullBytes leaves after
// root_ and the separator At adds. An odd remainder gets one 'n' so that two-byte characters fill
// it exactly. Example: root_ of 40 bytes and fullBytes 300 give room 259; after the 101-byte first
// level, 158 bytes remain, filled by 79 characters.
std::string PathScratch::DoubleByteRelative(size_t fullBytes) const
{
    std::string name;
    for (int i = 0; i < 50; ++i)
        name += "\x82\xA0";
    name += "\\";
    const size_t room = fullBytes - root_.size() - 1;
    if ((room - name.size()) % 2)
        name += 'n';
    while (name.size() < room)
        name += "\x82\xA0";
    return name;
}

// Only a QEException is caught; anything else propagates. With no raise, the returned exception
// has error code 0.
QEException Raised(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const QEException& e) {
        return e;
    }
    return QEException(nullptr, nullptr, 0, false, 0, nullptr, "", 0, "", "");
}

// Saves the current folder so the destructor can restore it.
CurrentFolder::CurrentFolder(const std::string& folder)
{
    GetCurrentDirectoryA(MAX_PATH, previous_);
    SetCurrentDirectoryA(folder.c_str());
}

CurrentFolder::~CurrentFolder()
{
    SetCurrentDirectoryA(previous_);
}
