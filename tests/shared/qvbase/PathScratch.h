// Fixture for the path file-system tests: a folder of its own per test below
// the system's temporary folder, made and removed with the wide long-path
// functions (so items past 260 characters and read-only or hidden ones go
// too). TearDown proves that nothing is left behind.
#pragma once

#include "QEException.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class PathScratch : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "<scratch>\<relative>"; "" gives the folder itself.
    std::string At(const std::string& relative) const;
    // Writes a file (its folders are made first).
    void WriteFile(const std::string& relative, const std::string& content = "x") const;
    void MakeFolder(const std::string& relative) const;
    void AddAttributes(const std::string& relative, DWORD attributes) const;
    DWORD Attributes(const std::string& relative) const;  // INVALID_FILE_ATTRIBUTES when missing
    bool Exists(const std::string& relative) const
    {
        return Attributes(relative) != INVALID_FILE_ATTRIBUTES;
    }
    std::string ReadFile(const std::string& relative) const;
    // A relative path of double-byte characters (code page 932) in two
    // levels, whose path At() is exactly fullBytes bytes long: fewer UTF-16
    // units than bytes, so the system reaches it past 260 bytes. (Two levels:
    // the host's names hold 255 bytes of UTF-8 at most.)
    std::string DoubleByteRelative(size_t fullBytes) const;

    std::string root_;
};

// The wide long-path form of a multibyte path in the system's code page.
std::wstring LongPathForm(const std::string& path);
// Removes a tree with the wide functions, read-only items included; true
// when it is gone.
bool RemoveTreeLong(const std::string& path);

// The exception operation raised; one with code 0 when it raised none.
QEException Raised(const std::function<void()>& operation);

// Makes folder the current folder until the object goes.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    char previous_[MAX_PATH] = {};
};
