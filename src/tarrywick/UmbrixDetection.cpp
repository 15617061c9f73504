#include "UmbrixDetection.h"

#include "WinSys.h"

#include <cstdlib>
#include <cstring>

bool IsUmbrixExecutable(const char* file)
{
    // A longer text names no file for the ANSI calls (and a text of 32767
    // bytes or more makes the ANSI version calls fault under Wine).
    if (strnlen(file, MAX_PATH) >= MAX_PATH)
        return false;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    if (size == 0)
        return false;
    void* block = std::malloc(size);
    if (!block)
        return false;
    bool umbrix = false;
    if (GetFileVersionInfoA(file, 0, size, block)) {
        char* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block, "\\StringFileInfo\\040904b0\\InternalName",
                           reinterpret_cast<void**>(&value), &length)
            && value && length > 0) {
            size_t used = strnlen(value, length);
            umbrix = used == 6 && std::memcmp(value, "Umbrix", 6) == 0;
        }
    }
    std::free(block);
    return umbrix;
}
