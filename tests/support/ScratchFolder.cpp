/*
 * Gives each test a folder under the temporary path, named from a hint, the process id, the tick
 * count and a counter. The folder is removed on destruction by retrying a recursive delete. The
 * free functions write, read, copy and check files and make folder chains, creating the parent
 * folders of any file they write or copy to.
 */
#include "ScratchFolder.h"

#include "Waiting.h"
#include "WinSys.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace {
std::atomic<int> g_counter{0};
}

ScratchFolder::ScratchFolder(const std::string& nameHint)
{
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        throw std::runtime_error("no temporary folder");
    std::string base(temp, length);
    // Drops GetTempPathA's trailing backslash so the name is joined with exactly one.
    if (!base.empty() && base.back() == '\\')
        base.pop_back();
    char unique[64];
    std::snprintf(unique, sizeof unique, "%lu-%lu-%d", GetCurrentProcessId(), GetTickCount(),
                  g_counter++);
    m_path = base + "\\tw-" + nameHint + "-" + unique;
    MakeFolders(m_path);
}

ScratchFolder::~ScratchFolder()
{
    Remove();
}

bool ScratchFolder::Remove()
{
    if (m_path.empty())
        return true;
    // A process the test started may still hold a file for a moment.
    return WaitUntil([&] { return RemoveTree(m_path); }, kHangLimitMs, 100);
}

void WriteFileText(const std::string& path, const std::string& content)
{
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos)
        MakeFolders(path.substr(0, slash));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + path);
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    // A short write also counts as a failure, even though the handle is already closed.
    if (!ok || written != content.size())
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFileText(const std::string& path)
{
    return ReadOpenFileText(CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ReadOpenFileText(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    // Stops at the end of the file, where ReadFile succeeds with zero bytes, or at an error,
    // keeping whatever was read before it.
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolders(const std::string& path)
{
    // The recursion stops at the first part that exists, so only missing folders are created.
    if (path.empty() || FileExists(path))
        return;
    size_t slash = path.find_last_of('\\');
    // Requiring slash > 2 keeps the recursion from reaching a drive such as "C:" for "C:\\x"; a
    // folder that already exists is not an error.
    if (slash != std::string::npos && slash > 2)
        MakeFolders(path.substr(0, slash));
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::runtime_error("cannot create " + path);
}

bool RemoveTree(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Clears read-only and other attributes first, since they can make DeleteFileA fail.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileA(path.c_str()) != FALSE;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    bool ok = true;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Each entry is still tried after one fails; ok only records that something was left
            // behind.
            if (name != "." && name != "..")
                ok = RemoveTree(path + "\\" + name) && ok;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // RemoveDirectoryA fails while anything is still inside, so a partial removal returns false
    // and ScratchFolder::Remove tries again.
    return RemoveDirectoryA(path.c_str()) != FALSE && ok;
}

std::string WriteCustCmds(const std::string& installationFolder, const std::string& iniText)
{
    std::string path = installationFolder + "\\Setup\\CustCmds.ini";
    WriteFileText(path, iniText);
    return path;
}

void CopyFileTo(const std::string& from, const std::string& to)
{
    size_t slash = to.find_last_of('\\');
    if (slash != std::string::npos)
        MakeFolders(to.substr(0, slash));
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
        throw std::runtime_error("cannot copy " + from + " to " + to);
}
