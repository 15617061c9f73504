// The foundation library's process-wide objects. ProcessObjects.cpp defines
// the ones the program's start-up builds, in the order it builds them:
//   EmptyBufferString                        constant
//   an empty DynamicString over a record of its own (building it first asks
//     for the shared empty record, GetEmptyCopyOnWriteMemory)
//   ThreadFileExistsMap
//   FileExistsMapLock                        constant
//   DirectoryGetterMap
//   the OvCompressor instance                constant
//   the four special doubles                 constant, nothing at exit
//   the holder of the message table          constant (null)
//   the large and the small lock pool
//   the wait gate
//   the debug stream's buffer, then DebugStream
//   the compressor's load lock               constant
//   the clock's counter frequency, then the clock lock
//   the encoding names "SBCS", "DBCS" and "Unicode"
// A constant object is fixed data: usable before any start-up code runs, its
// start-up step only puts its exit step on the run time's exit list. Every
// other one is built by its accessor on first use, so a caller that comes
// before its start-up step (another unit's static initialiser) or a program
// where start-up never runs (one that maps the runner for its exports) gets
// it built; start-up then finds it built and builds nothing. Objects that
// operations build on their first call (the decimal-point localizer, the
// long-path prefixes ...) register later than all of these.
//
// At exit the run time runs the exit steps in the reverse order of their
// registration. An exit step releases and does not reset: nothing may use an
// object after its exit step. The pools' entries are never deleted, so small
// pool entries 3 and 10 stay usable to the end; the wait gate and the clock
// lock are deleted; DebugStream goes without a flush.
//
// The record, for tests: once started, every build and exit step of the
// objects above (the shared empty record included) adds an entry, in the
// order they happen; a build's entry comes as its building begins. A program
// sees the start-up steps only when it starts the record in a static
// initialiser that runs before them (a lower init_priority).
#pragma once

namespace ProcessObjectRecord {

enum class Kind { Built, Released, Mark };

struct Entry {
    Kind kind;
    const char* name;  // a text that lives as long as the process
};

constexpr int kCapacity = 128;  // later entries are dropped

void Start();
// A test's own entry (kind Mark), between the others. Any thread.
void Mark(const char* name);
void Add(Kind kind, const char* name);
// Read them once the threads that add entries are done.
int Count();
// index below Count().
Entry At(int index);

}  // namespace ProcessObjectRecord
