// A folder of its own for one test, below the system's temporary folder,
// removed with everything in it when the object goes.
#pragma once

#include "WinSys.h"

#include <string>

class ScratchFolder {
public:
    // "<temp>\\tw-<nameHint>-<unique>": blanks only where nameHint has them.
    explicit ScratchFolder(const std::string& nameHint = "t");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "\\" + relative; }

    // Removes the folder now; true when nothing is left.
    bool Remove();

private:
    std::string m_path;
};

// Writes content to path (binary, as given), creating missing folders.
void WriteFileText(const std::string& path, const std::string& content);

// The whole file, or empty when it can't be read.
std::string ReadFileText(const std::string& path);
// The rest of an open file, which it closes; empty for INVALID_HANDLE_VALUE.
std::string ReadOpenFileText(HANDLE file);

bool FileExists(const std::string& path);

// Creates path and its missing parents.
void MakeFolders(const std::string& path);

// Removes a tree; true when it is gone.
bool RemoveTree(const std::string& path);

// folder\Setup\CustCmds.ini with the given text; returns the file's path.
std::string WriteCustCmds(const std::string& installationFolder, const std::string& iniText);

// Copies a file, creating the target's folders.
void CopyFileTo(const std::string& from, const std::string& to);
