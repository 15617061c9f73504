// The per-thread existence overrides: a thread may declare paths to exist,
// and every existence test (PathExists) asks the calling thread's record
// before the file system. Nothing in the programs fills the table; the
// test consults it on every call all the same.
//
//   auto data = std::make_shared<FileExistsData>();
//   data->entries.push_back(Path("C:\\virtual\\a.ini"));
//   data->types.push_back(kPathIsFile);
//   SetThreadFileExistsData(data);            // this thread only
//   Path("c:\\VIRTUAL\\a.ini").FileExists();  // true, without asking the disk
//   SetThreadFileExistsData(nullptr);
//
// Only the owning thread installs and removes its record, so the record that
// FindThreadFileExistsData hands back (without its shared ownership) stays
// alive while that thread uses it. The map and its lock are process-wide
// objects (ProcessObjects.h); the map is read only under the lock.
#pragma once

#include "PATH.h"
#include "critsect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct FileExistsData {
    std::vector<Path> entries;
    std::vector<int> types;  // one existence type per entry
};

using FileExistsMap = std::map<uint32_t, std::shared_ptr<FileExistsData>>;

// Thread id => record; empty at start-up, destroyed at exit.
FileExistsMap& ThreadFileExistsMap();
// Guards ThreadFileExistsMap; constant, so it works before start-up.
extern CriticalSection& FileExistsMapLock;

// The calling thread's record, or null.
FileExistsData* FindThreadFileExistsData();
// An entry of the calling thread's record equal to text (ignoring case) whose
// type matches: a query of type 3 takes any entry; an entry of type 3 answers
// only queries of type 3.
bool MatchThreadFileExistsData(const String& text, int type);
// Installs (or, with null, removes) the calling thread's record.
void SetThreadFileExistsData(std::shared_ptr<FileExistsData> data);
