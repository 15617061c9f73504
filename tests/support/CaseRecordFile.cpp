/*
 * Creates the record file at a fixed size of kSize bytes and maps all of it writable. Write then
 * rewrites the whole view in place, and the destructor unmaps the view, closes both handles and
 * deletes the file, in the reverse order of creation.
 */
#include "CaseRecordFile.h"

#include <cstring>

CaseRecordFile::CaseRecordFile(const std::string& path) : m_path(path)
{
    m_file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    m_mapping = CreateFileMappingA(m_file, nullptr, PAGE_READWRITE, 0, kSize, nullptr);
    if (!m_mapping)
        return;
    m_view = static_cast<char*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, kSize));
    // Blanks, not the zeros a new mapping holds, so the file reads as kSize characters of text
    // even before the first Write.
    if (m_view)
        std::memset(m_view, ' ', kSize);
}

CaseRecordFile::~CaseRecordFile()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        DeleteFileA(m_path.c_str());
    }
}

void CaseRecordFile::Write(const std::string& line)
{
    if (!m_view)
        return;
    size_t length = line.size() < kSize ? line.size() : kSize;
    std::memcpy(m_view, line.data(), length);
    std::memset(m_view + length, ' ', kSize - length);
}
