// The process-wide objects that start-up builds, defined in the order it
// builds them. They all live in this one file because the run time builds
// the static objects of one file in the order of their definitions, but
// those of different files in the reverse of the link order.
//
// Each object is a ProcessObject: its destructor, the exit step the run time
// registers when the object is built (for a constant object: when start-up
// passes its definition), adds the object's entry to the record first.
#include "ProcessObjects.h"

#include "Clock.h"
#include "Compressor.h"
#include "CopyOnWrite.h"
#include "DebugStream.h"
#include "DirectoryGetter.h"
#include "FileExistsMap.h"
#include "NumberParsing.h"
#include "RSTRING.h"
#include "critsect.h"
#include "qestring.h"

#include <algorithm>
#include <atomic>
#include <utility>

// --- The record ---

namespace {

// Plain data: right before any start-up code runs, and never destroyed.
std::atomic<bool> recordStarted{false};
std::atomic<int> recordLength{0};
ProcessObjectRecord::Entry recordEntries[ProcessObjectRecord::kCapacity];

}  // namespace

void ProcessObjectRecord::Start()
{
    recordStarted.store(true);
}

void ProcessObjectRecord::Add(Kind kind, const char* name)
{
    if (!recordStarted.load())
        return;
    const int index = recordLength.fetch_add(1);
    if (index < kCapacity)
        recordEntries[index] = Entry{kind, name};
}

void ProcessObjectRecord::Mark(const char* name)
{
    Add(Kind::Mark, name);
}

int ProcessObjectRecord::Count()
{
    return std::min(recordLength.load(), kCapacity);
}

ProcessObjectRecord::Entry ProcessObjectRecord::At(int index)
{
    return recordEntries[index];
}

namespace {

// T, with the name its record entries carry. The destructor is the object's
// exit step: it adds the entry, then T's own destructor releases.
template <class T>
class ProcessObject : public T {
public:
    template <class... Args>
    constexpr explicit ProcessObject(const char* name, Args&&... args)
        : T(std::forward<Args>(args)...), name_(name)
    {
    }
    ~ProcessObject() { ProcessObjectRecord::Add(ProcessObjectRecord::Kind::Released, name_); }
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

private:
    const char* name_;
};

// Notes that the building of name begins; name, for the object's constructor.
const char* Built(const char* name)
{
    ProcessObjectRecord::Add(ProcessObjectRecord::Kind::Built, name);
    return name;
}

// Start-up's step for an object that its accessor builds: the call builds it
// now, unless a first use came earlier.
struct StartUpStep {
    template <class Build>
    explicit StartUpStep(Build build)
    {
        build();
    }
};

}  // namespace

// --- The shared empty record: built by the first call, which start-up
// makes while it builds the empty DynamicString below. ---

CopyOnWriteMemory* GetEmptyCopyOnWriteMemory()
{
    // A writable byte rather than a literal: even a stray write of the
    // terminator cannot fault.
    static char emptyText[1] = {'\0'};
    static ProcessObject<CopyOnWriteMemory> empty(Built("EmptyCopyOnWriteMemory"), emptyText, 1,
                                                  false);
    return &empty;
}

// --- Start-up, in order ---

namespace {

// Writable storage behind a view marked constant: a stray Clear cannot fault.
char emptyBufferText[1] = {'\0'};
__constinit const ProcessObject<BufferString> emptyBufferString("EmptyBufferString",
                                                                emptyBufferText, 0);

// Adopts the literal empty text into a record of its own. Nothing reads it.
const ProcessObject<DynamicString> emptyDynamicString(Built("EmptyDynamicString"), "", false);

}  // namespace

const BufferString& GetEmptyBufferString()
{
    return emptyBufferString;
}

FileExistsMap& ThreadFileExistsMap()
{
    static ProcessObject<FileExistsMap> map(Built("ThreadFileExistsMap"));
    return map;
}

namespace {

const StartUpStep threadFileExistsMapStep([] { ThreadFileExistsMap(); });
__constinit ProcessObject<CriticalSection> fileExistsMapLock("FileExistsMapLock");

}  // namespace

__constinit CriticalSection& FileExistsMapLock = fileExistsMapLock;

DirectoryGetterMap& GetDirectoryGetterMap()
{
    static ProcessObject<DirectoryGetterMap> map(Built("DirectoryGetterMap"));
    return map;
}

namespace {

const StartUpStep directoryGetterMapStep([] { GetDirectoryGetterMap(); });
__constinit ProcessObject<OvCompressor> ovCompressor("OvCompressor");

}  // namespace

OvCompressor& GetOvCompressor()
{
    return ovCompressor;
}

// Nothing to release at exit.
__constinit const double SpecialDoubleNaN = __builtin_bit_cast(double, 0xFFFF000000000001ull);
__constinit const double SpecialDoubleInfinity = __builtin_bit_cast(double, 0x7FF0000000000000ull);
__constinit const double SpecialDoubleNegativeInfinity =
    __builtin_bit_cast(double, 0xFFF0000000000000ull);
__constinit const double SpecialDoubleIndeterminate =
    __builtin_bit_cast(double, 0xFFF8000000000000ull);

namespace {

__constinit ProcessObject<LoadedStringTableHolder> loadedStringTableHolder("LoadedStringTable");

struct alignas(StaticLockPools::kSlotSize) PoolSlot {
    OSCriticalSection section{OSCriticalSection::StaticObject{}};
};
static_assert(sizeof(PoolSlot) == StaticLockPools::kSlotSize, "one entry per cache line");

// Entries are built in index order; the exit step visits them in reverse and,
// all being static, deletes none.
template <int N>
struct LockPool {
    PoolSlot slots[N];
};

}  // namespace

LoadedStringTableHolder& GetLoadedStringTableHolder()
{
    return loadedStringTableHolder;
}

OSCriticalSection& StaticLockPools::Large(int index)
{
    static ProcessObject<LockPool<kLargeSize>> pool(Built("LargeLockPool"));
    return pool.slots[index].section;
}

OSCriticalSection& StaticLockPools::Small(int index)
{
    static ProcessObject<LockPool<kSmallSize>> pool(Built("SmallLockPool"));
    return pool.slots[index].section;
}

namespace {

const StartUpStep lockPoolsStep([] {
    StaticLockPools::Large(0);
    StaticLockPools::Small(0);
});

}  // namespace

OSCriticalSection& GetWaitGate()
{
    static ProcessObject<OSCriticalSection> gate(Built("WaitGate"));
    return gate;
}

DebugStreamBuf& GetDebugStreamBuf()
{
    static ProcessObject<DebugStreamBuf> buffer(Built("DebugStreamBuf"));
    return buffer;
}

std::ostream& GetDebugStream()
{
    // Built after its buffer, so destroyed before it; neither flushes.
    DebugStreamBuf& buffer = GetDebugStreamBuf();
    static ProcessObject<std::ostream> stream(Built("DebugStream"), &buffer);
    return stream;
}

namespace {

const StartUpStep waitGateStep([] { GetWaitGate(); });
const StartUpStep debugStreamStep([] { GetDebugStream(); });
__constinit ProcessObject<CriticalSection> compressorLoadLock("CompressorLoadLock");

}  // namespace

CriticalSection& GetCompressorLoadLock()
{
    return compressorLoadLock;
}

const ClockCounter& GetClockCounter()
{
    // The exit step has nothing to release.
    static const ProcessObject<ClockCounter> counter(Built("ClockCounter"), ReadClockCounter());
    return counter;
}

OSCriticalSection& GetClockLock()
{
    static ProcessObject<OSCriticalSection> lock(Built("ClockLock"));
    return lock;
}

namespace {

const StartUpStep clockStep([] {
    GetClockCounter();
    GetClockLock();
});

// The names of the character encodings. Nothing reads them.
const ProcessObject<StaticString<64>> encodingNameSBCS(Built("EncodingNameSBCS"), "SBCS");
const ProcessObject<StaticString<64>> encodingNameDBCS(Built("EncodingNameDBCS"), "DBCS");
const ProcessObject<StaticString<64>> encodingNameUnicode(Built("EncodingNameUnicode"),
                                                          "Unicode");

}  // namespace
