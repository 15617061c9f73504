/*
 * Looks up, matches and installs the calling thread's existence record in the process-wide map
 * keyed by thread id. Every map access holds FileExistsMapLock; matching reads the record after
 * the lock is released.
 */
#include "FileExistsMap.h"

FileExistsData* FindThreadFileExistsData()
{
    CriticalSectionGuard guard(&FileExistsMapLock);
    FileExistsMap& map = ThreadFileExistsMap();
    auto found = map.find(GetCurrentThreadId());
    return found == map.end() ? nullptr : found->second.get();
}

bool MatchThreadFileExistsData(const String& text, int type)
{
    const FileExistsData* data = FindThreadFileExistsData();
    if (!data)
        return false;
    // Entries and types are paired by index, so an entry with no type at its index is never
    // matched.
    for (size_t i = 0; i < data->entries.size() && i < data->types.size(); ++i) {
        if ((type == kPathIsEither || data->types[i] == type) && data->entries[i] == text)
            return true;
    }
    return false;
}

void SetThreadFileExistsData(std::shared_ptr<FileExistsData> data)
{
    CriticalSectionGuard guard(&FileExistsMapLock);
    FileExistsMap& map = ThreadFileExistsMap();
    if (data)
        map[GetCurrentThreadId()] = std::move(data);
    else
        map.erase(GetCurrentThreadId());
}
