// A static initialiser that runs before the library's start-up (a lower
// init_priority) uses the process-wide objects first, as another unit's
// initialiser may, and calls the exports, as a program does that maps the
// runner for them and never runs its start-up. Start-up comes afterwards and
// must find what that built, not build it again.
#include "Clock.h"
#include "DebugStream.h"
#include "DirectoryGetter.h"
#include "FileExistsMap.h"
#include "NumberParsing.h"
#include "ProcessObjects.h"
#include "ProductFolderFixtures.h"
#include "QVExports.h"
#include "qestring.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr char kVersion[] = "first use";
constexpr char kOverridden[] = "C:\\first use\\a.ini";

uint64_t Bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The narrow text of a BSTR, which it frees.
std::string Take(BSTR text)
{
    char narrow[1024] = {};
    if (text)
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    SysFreeString(text);
    return narrow;
}

struct EarlyUse {
    BOOL validPath = FALSE;
    BOOL invalidPath = TRUE;
    BOOL sameFile = FALSE;
    BOOL otherFile = TRUE;
    std::string localAppData;
    std::string defaultConfig;
    uint64_t specialBits[4] = {};
    int32_t emptyLength = -1;
    int32_t emptyCapacity = -1;
    DirectoryGetter* getter = nullptr;

    EarlyUse()
    {
        ProcessObjectRecord::Start();
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, sizeof self);
        char system[MAX_PATH] = {};
        GetSystemDirectoryA(system, sizeof system);
        const std::string other = std::string(system) + "\\kernel32.dll";

        validPath = IsValidPath("C:\\a folder\\file.txt", FALSE);
        invalidPath = IsValidPath("C:\\a|b\\file.txt", FALSE);
        sameFile = FilesAreIdentical(self, self);
        otherFile = FilesAreIdentical(self, other.c_str());
        BSTR folder = nullptr;
        GetQuorvalisLocalAppDataDirectory(kVersion, &folder);
        localAppData = Take(folder);
        folder = nullptr;
        GetDefaultConfigDirectory(kVersion, &folder);
        defaultConfig = Take(folder);
        getter = &GetDirectoryGetterMap().FindOrInsert(kVersion);

        specialBits[0] = Bits(SpecialDoubleNaN);
        specialBits[1] = Bits(SpecialDoubleIndeterminate);
        specialBits[2] = Bits(SpecialDoubleInfinity);
        specialBits[3] = Bits(SpecialDoubleNegativeInfinity);
        emptyLength = GetEmptyBufferString().GetLength();
        emptyCapacity = GetEmptyBufferString().GetCapacity();

        auto data = std::make_shared<FileExistsData>();
        data->entries.push_back(Path(kOverridden));
        data->types.push_back(kPathIsFile);
        SetThreadFileExistsData(data);
        {
            OSLockGuard report(GetDebugStreamLock().Section());
            GetDebugStream() << "";
        }
        PassWaitGate();
        GetElapsedSeconds();
        // Held across start-up: a lock start-up built again would be free.
        FileExistsMapLock.Lock();
    }
} early __attribute__((init_priority(101)));

// The index of the record's first entry with that kind and name, or -1; how
// many there are in *count.
int Find(ProcessObjectRecord::Kind kind, const std::string& name, int* count = nullptr)
{
    int first = -1;
    int found = 0;
    for (int i = 0; i < ProcessObjectRecord::Count(); ++i) {
        const ProcessObjectRecord::Entry entry = ProcessObjectRecord::At(i);
        if (entry.kind == kind && name == entry.name) {
            if (first < 0)
                first = i;
            ++found;
        }
    }
    if (count)
        *count = found;
    return first;
}

}  // namespace

TEST(ProcessObjectsFirstUse, TheExportsAnswerBeforeStartUp)
{
    EXPECT_EQ(early.validPath, TRUE);
    EXPECT_EQ(early.invalidPath, FALSE);
    EXPECT_EQ(early.sameFile, TRUE);
    EXPECT_EQ(early.otherFile, FALSE);
    EXPECT_STRCASEEQ(early.localAppData.c_str(), ProductFolder(CSIDL_LOCAL_APPDATA, kVersion).c_str());
    EXPECT_STRCASEEQ(early.defaultConfig.c_str(),
                     (ProductFolder(CSIDL_COMMON_APPDATA, kVersion) + "\\Cfg").c_str());
}

TEST(ProcessObjectsFirstUse, ConstantObjectsAreRightBeforeStartUpAndKeptThrough)
{
    EXPECT_EQ(early.specialBits[0], 0xFFFF000000000001ull);
    EXPECT_EQ(early.specialBits[1], 0xFFF8000000000000ull);
    EXPECT_EQ(early.specialBits[2], 0x7FF0000000000000ull);
    EXPECT_EQ(early.specialBits[3], 0xFFF0000000000000ull);
    EXPECT_EQ(early.emptyLength, 0);
    EXPECT_EQ(early.emptyCapacity, 1);
    EXPECT_EQ(FileExistsMapLock.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(FileExistsMapLock.GetLockCount(), 0);
    EXPECT_EQ(FileExistsMapLock.GetRecursion(), 1);
    FileExistsMapLock.Unlock();
    EXPECT_EQ(FileExistsMapLock.GetLockCount(), -1);
}

TEST(ProcessObjectsFirstUse, StartUpKeepsWhatTheFirstUseBuilt)
{
    EXPECT_EQ(&GetDirectoryGetterMap().FindOrInsert(kVersion), early.getter);
    EXPECT_TRUE(Path(kOverridden).FileExists());
    SetThreadFileExistsData(nullptr);

    using Kind = ProcessObjectRecord::Kind;
    const int startUp = Find(Kind::Built, "EmptyDynamicString");
    ASSERT_GE(startUp, 0) << "start-up ran after the first use";
    for (const char* name : {"EmptyCopyOnWriteMemory", "ThreadFileExistsMap", "DirectoryGetterMap",
                             "SmallLockPool", "WaitGate", "DebugStreamBuf", "DebugStream",
                             "ClockCounter", "ClockLock"}) {
        SCOPED_TRACE(name);
        int count = 0;
        EXPECT_LT(Find(Kind::Built, name, &count), startUp);
        EXPECT_EQ(count, 1);
    }
    // What the first use left alone start-up builds in its place.
    EXPECT_GT(Find(Kind::Built, "LargeLockPool"), startUp);
    EXPECT_GT(Find(Kind::Built, "EncodingNameUnicode"), startUp);
}
