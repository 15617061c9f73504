/*
 * Keeps the helper programs' records and reads their arguments. AppendRecord opens, appends to and
 * closes the record file on every call, so each line is on disk before it returns. The argument
 * readers scan the raw command line for "name=" values.
 */
#include "HelperRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void AppendRecord(const char* key, const char* value)
{
    // The 16 spare bytes hold ".record.txt" and its terminator after a module path of up to
    // MAX_PATH bytes.
    char path[MAX_PATH + 16];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    lstrcpyA(path + length, ".record.txt");
    // FILE_APPEND_DATA writes each call's bytes at the file's end, and the sharing lets a test
    // read the record while it grows.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, key, lstrlenA(key), &written, nullptr);
    WriteFile(file, "=", 1, &written, nullptr);
    WriteFile(file, value, lstrlenA(value), &written, nullptr);
    WriteFile(file, "\r\n", 2, &written, nullptr);
    CloseHandle(file);
}

void AppendTimeRecord(const char* key)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32)
        | now.dwLowDateTime;
    char text[32];
    _ui64toa(ticks, text, 10);
    AppendRecord(key, text);
}

namespace {

// The text after "name=" in the command line, or null.
const char* ArgumentValue(const char* name)
{
    const char* line = GetCommandLineA();
    size_t nameLength = std::strlen(name);
    for (const char* p = std::strstr(line, name); p; p = std::strstr(p + 1, name)) {
        // A match counts only at the line's start or after a blank or quote, so "xexit=" does not
        // match "exit".
        bool starts = p == line || p[-1] == ' ' || p[-1] == '"';
        if (starts && p[nameLength] == '=')
            return p + nameLength + 1;
    }
    return nullptr;
}

}  // namespace

long NumberArgument(const char* name, long fallback)
{
    const char* value = ArgumentValue(name);
    return value ? std::strtol(value, nullptr, 10) : fallback;
}

bool TextArgument(const char* name, char* text, size_t size)
{
    const char* value = ArgumentValue(name);
    size_t length = 0;
    // Copies up to the next blank or the end of the line, at most size - 1 bytes; with size 0
    // nothing is written.
    while (value && value[length] && value[length] != ' ' && length + 1 < size)
        ++length;
    if (size > 0) {
        if (value)
            std::memcpy(text, value, length);
        text[length] = '\0';
    }
    return value != nullptr;
}
