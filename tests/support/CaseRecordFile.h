// A one-line note of the case a seeded run is about to start, kept in a small
// file mapped into memory: rewriting it costs no system call, and what was
// last written is on disk even when the process dies in the case.
//   CaseRecordFile record("seeded-run-1234.txt");
//   record.Write("ArgumentTexts seed 17");   // the file reads "ArgumentTexts seed 17"
#pragma once

#include "WinSys.h"

#include <string>

class CaseRecordFile {
public:
    // Creates (or replaces) the file at path; a file that cannot be made or
    // mapped leaves the record inert (Write does nothing).
    explicit CaseRecordFile(const std::string& path);
    // Removes the file: a run that ends normally leaves nothing behind.
    ~CaseRecordFile();
    CaseRecordFile(const CaseRecordFile&) = delete;
    CaseRecordFile& operator=(const CaseRecordFile&) = delete;

    // The file's text becomes line (cut to the file's fixed size), padded with blanks.
    void Write(const std::string& line);
    const std::string& Path() const { return m_path; }

private:
    static constexpr DWORD kSize = 256;
    std::string m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    char* m_view = nullptr;
};
