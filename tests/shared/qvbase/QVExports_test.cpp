// The exports, called in-process through this program's own export table
// (it carries the runner's definitions), and the shipped runner's table.
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "ProductFolderFixtures.h"
#include "ScratchFolder.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <oleauto.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using FolderFunction = void(WINAPI*)(const char*, BSTR*);
using ViewFolderFunction = void(WINAPI*)(const char*, const char*, BOOL, BSTR*);
using IsDevBuildFunction = BOOL(WINAPI*)();

// The eight decorated stdcall names, each with the ordinal it must carry. Both table tests compare
// against this map.
const std::map<std::string, uint32_t> kOrdinals = {
    {"_FilesAreIdentical@8", 1},
    {"_GetConfigDirectory@16", 2},
    {"_GetDefaultConfigDirectory@8", 3},
    {"_GetQuorvalisCommonAppDataDirectory@8", 4},
    {"_GetQuorvalisLocalAppDataDirectory@8", 5},
    {"_GetQuorvalisPublicDirectory@16", 6},
    {"_IsDevBuild@0", 7},
    {"_IsValidPath@8", 8},
};

template <typename Function>
Function Export(const char* name)
{
    // Looks up an export of this program's own image by name; a missing name gives a null function
    // pointer.
    const FARPROC address = GetProcAddress(GetModuleHandleA(nullptr), name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

// The narrow text of a BSTR (the system code page).
std::string Narrow(BSTR text)
{
    // The last byte stays zero, so the result is always terminated.
    char narrow[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    return narrow;
}

// A result the caller set before the call, to tell whether the call wrote it.
class Result {
public:
    // The sentinel is a BSTR of its own, so any string the call stores differs from it as a
    // pointer.
    Result() : sentinel_(SysAllocString(L"untouched")), value_(sentinel_) {}
    ~Result()
    {
        // A written value belongs to the caller and is freed here; the sentinel is freed in every
        // case.
        if (value_ != sentinel_)
            SysFreeString(value_);
        SysFreeString(sentinel_);
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    BSTR* Out() { return &value_; }
    // Compares pointers, not text.
    bool Written() const { return value_ != sentinel_; }
    // The text written (or "untouched"); the next call may write again.
    std::string Take()
    {
        const std::string text = Narrow(value_);
        if (value_ != sentinel_) {
            // The stored length must equal the length up to the first NUL, so the string has no
            // embedded NUL.
            EXPECT_EQ(SysStringLen(value_), wcslen(value_));
            SysFreeString(value_);
            // Putting the sentinel back lets the next call show again whether it wrote.
            value_ = sentinel_;
        }
        return text;
    }

private:
    BSTR sentinel_;
    BSTR value_;
};

std::string Unique(const char* prefix)
{
    // The process id suffix keeps names and registry versions apart from those of other runs.
    return prefix + std::to_string(GetCurrentProcessId());
}

// Each member is the in-process export of that name, cast to its signature.
struct FolderExports : ::testing::Test {
    ViewFolderFunction config = Export<ViewFolderFunction>("_GetConfigDirectory@16");
    FolderFunction defaultConfig = Export<FolderFunction>("_GetDefaultConfigDirectory@8");
    FolderFunction commonAppData = Export<FolderFunction>("_GetQuorvalisCommonAppDataDirectory@8");
    FolderFunction localAppData = Export<FolderFunction>("_GetQuorvalisLocalAppDataDirectory@8");
    ViewFolderFunction publicFolder = Export<ViewFolderFunction>("_GetQuorvalisPublicDirectory@16");
    IsDevBuildFunction isDevBuild = Export<IsDevBuildFunction>("_IsDevBuild@0");
};

}  // namespace

TEST(Exports, ThisProgramCarriesTheEightByNameAndOrdinal)
{
    HMODULE self = GetModuleHandleA(nullptr);
    for (const auto& entry : kOrdinals) {
        SCOPED_TRACE(entry.first);
        const FARPROC byName = GetProcAddress(self, entry.first.c_str());
        ASSERT_NE(byName, nullptr);
        // MAKEINTRESOURCEA passes the ordinal in place of a name, so both lookups must give the
        // same address.
        EXPECT_EQ(byName, GetProcAddress(self, MAKEINTRESOURCEA(entry.second)));
    }
}

// A program that maps the runner never runs its start-up, which is what hands
// the image's exception tables to the unwinder: an export that raises inside
// must still catch what it raised.
TEST(Exports, ExceptionsRaisedInsideAreCaughtWithoutTheProgramsStartUp)
{
    // Runs another program to its end and takes its exit code as the count of failures.
    const DWORD failures =
        RunToEnd("\"" + WindowsPathOf(EXPORTS_WITHOUT_START_UP) + "\"");
    EXPECT_EQ(failures, 0u) << "3 is the run time's abort: an exception no export caught";
}

TEST(Exports, TheShippedRunnerExportsTheEightByNameAndOrdinal)
{
    std::ifstream file(build_paths::Tarrywick(), std::ios::binary);
    ASSERT_TRUE(file) << build_paths::Tarrywick();
    const std::vector<unsigned char> image((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    // A read outside the image gives 0, so a truncated file fails an assertion instead of reading
    // beyond the vector.
    auto read32 = [&](size_t at) {
        uint32_t value = 0;
        if (at + 4 <= image.size())
            std::memcpy(&value, &image[at], 4);
        return value;
    };
    auto read16 = [&](size_t at) {
        uint16_t value = 0;
        if (at + 2 <= image.size())
            std::memcpy(&value, &image[at], 2);
        return value;
    };
    // The offset of the PE signature sits at 0x3C.
    const size_t pe = read32(0x3C);
    ASSERT_EQ(read32(pe), 0x00004550u);  // "PE\0\0"
    const size_t fileHeader = pe + 4;
    // The section count is at +2 of the file header and the optional header's size at +16; the
    // optional header follows the 20-byte file header.
    const unsigned sections = read16(fileHeader + 2);
    const size_t optional = fileHeader + 20;
    ASSERT_EQ(read16(optional), 0x10Bu);  // a 32-bit image
    // In a 32-bit optional header the data directories start at 96, and the export directory comes
    // first.
    const uint32_t exportRva = read32(optional + 96);
    ASSERT_NE(exportRva, 0u) << "no export table";
    const size_t sectionTable = optional + read16(fileHeader + 16);
    // Maps an RVA to a file offset through the section whose range holds it. Section headers are
    // 40 bytes long, with the virtual address at +12, the raw size at +16 and the raw data offset
    // at +20. RVA 0x3010 in a section at 0x3000 with raw data at 0x1400 gives 0x1410. An RVA
    // outside every section gives image.size().
    auto offsetOf = [&](uint32_t rva) -> size_t {
        for (unsigned i = 0; i < sections; ++i) {
            const size_t header = sectionTable + i * 40;
            const uint32_t virtualAddress = read32(header + 12);
            const uint32_t size = read32(header + 16);
            if (rva >= virtualAddress && rva < virtualAddress + size)
                return rva - virtualAddress + read32(header + 20);
        }
        return image.size();
    };
    const size_t directory = offsetOf(exportRva);
    // In the export directory, the ordinal base is at +16, the name count at +24, the name pointer
    // table at +32 and the name ordinal table at +36.
    const uint32_t base = read32(directory + 16);
    const uint32_t names = read32(directory + 24);
    const size_t nameTable = offsetOf(read32(directory + 32));
    const size_t ordinalTable = offsetOf(read32(directory + 36));
    std::map<std::string, uint32_t> ordinals;
    for (uint32_t i = 0; i < names; ++i) {
        const size_t name = offsetOf(read32(nameTable + 4 * i));
        ASSERT_LT(name, image.size());
        // A name's ordinal is the base plus its 16-bit entry; base 1 and entry 0 give ordinal 1.
        ordinals[reinterpret_cast<const char*>(&image[name])] = base + read16(ordinalTable + 2 * i);
    }
    EXPECT_EQ(ordinals, kOrdinals);
}

TEST_F(FolderExports, TheFirstCallPerVersionNameDecidesTheConfigurationFolder)
{
    ScratchFolder scratch("config export");
    RegistryEdits registry;
    const std::string first = Unique("97.");
    const std::string second = Unique("96.");
    // Each version's CfgLocation points to its own scratch folder.
    registry.Set("Software\\Ostrovel\\Quorvalis\\" + first, "CfgLocation", scratch / "Cfg1");
    registry.Set("Software\\Ostrovel\\Quorvalis\\" + second, "CfgLocation", scratch / "Cfg2");
    const std::string nameA = Unique("config A ");
    const std::string nameB = Unique("config B ");

    Result result;
    // The first call for nameA takes the first version's override and creates Cfg1.
    config(nameA.c_str(), first.c_str(), FALSE, result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), (scratch / "Cfg1").c_str());
    EXPECT_TRUE(FileExists(scratch / "Cfg1")) << "created";
    // The same name with the other version still gives Cfg1. A new name then reads the second
    // version and gets Cfg2.
    config(nameA.c_str(), second.c_str(), TRUE, result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), (scratch / "Cfg1").c_str()) << "cached";
    config(nameB.c_str(), second.c_str(), TRUE, result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), (scratch / "Cfg2").c_str());

    // The default ignores the override and creates nothing.
    const std::string expected = ProductFolder(CSIDL_COMMON_APPDATA, nameA) + "\\Cfg";
    defaultConfig(nameA.c_str(), result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), expected.c_str());
    EXPECT_FALSE(FileExists(expected));
}

TEST_F(FolderExports, DataAndPublicFoldersComeFromTheGetter)
{
    ProductFolderGuard documents(CSIDL_COMMON_DOCUMENTS);
    ScratchFolder scratch("public export");
    RegistryEdits registry;
    const std::string version = Unique("95.");
    registry.Set("Software\\Ostrovel\\Quorvalis\\" + version, "CustomPublicLocation",
                 scratch / "Public");
    const std::string name = Unique("data ");
    const std::string plain = Unique("plain ");

    Result result;
    commonAppData(name.c_str(), result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), ProductFolder(CSIDL_COMMON_APPDATA, name).c_str());
    localAppData(name.c_str(), result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), ProductFolder(CSIDL_LOCAL_APPDATA, name).c_str());
    // The version's CustomPublicLocation is the answer, and the folder is created.
    publicFolder(name.c_str(), version.c_str(), TRUE, result.Out());
    EXPECT_STRCASEEQ(result.Take().c_str(), (scratch / "Public").c_str());
    EXPECT_TRUE(FileExists(scratch / "Public"));
    // An unknown version falls back to the product folder under common documents, which is also
    // created.
    publicFolder(plain.c_str(), "no such version", FALSE, result.Out());
    const std::string shared = ProductFolder(CSIDL_COMMON_DOCUMENTS, plain);
    EXPECT_STRCASEEQ(result.Take().c_str(), shared.c_str());
    EXPECT_TRUE(FileExists(shared));

    // Each answer is a new BSTR of the caller's: freeing one leaves another.
    BSTR one = nullptr;
    BSTR two = nullptr;
    commonAppData(name.c_str(), &one);
    commonAppData(name.c_str(), &two);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    SysFreeString(one);
    EXPECT_STRCASEEQ(Narrow(two).c_str(), ProductFolder(CSIDL_COMMON_APPDATA, name).c_str());
    SysFreeString(two);

    EXPECT_EQ(isDevBuild(), FALSE) << "no engine on this machine";
}

TEST_F(FolderExports, FailuresAndNullArgumentsLeaveTheResultAlone)
{
    ScratchFolder scratch("blocked export");
    WriteFileText(scratch / "file", "a file, not a folder");
    RegistryEdits registry;
    const std::string version = Unique("94.");
    // Both overrides point below a plain file, so neither folder can be created.
    registry.Set("Software\\Ostrovel\\Quorvalis\\" + version, "CfgLocation", scratch / "file\\cfg");
    registry.Set("Software\\Ostrovel\\Quorvalis\\" + version, "CustomPublicLocation",
                 scratch / "file\\public");
    const std::string name = Unique("blocked ");

    Result result;
    config(name.c_str(), version.c_str(), FALSE, result.Out());
    EXPECT_FALSE(result.Written()) << "the folder cannot be created";
    publicFolder(name.c_str(), version.c_str(), FALSE, result.Out());
    EXPECT_FALSE(result.Written());
    // Not a valid folder name: the getter finds no folder.
    commonAppData("a|b", result.Out());
    EXPECT_FALSE(result.Written());

    // Every call with a null name, version or result must return without writing and without
    // faulting.
    config(nullptr, version.c_str(), FALSE, result.Out());
    config(name.c_str(), nullptr, FALSE, result.Out());
    publicFolder(nullptr, version.c_str(), FALSE, result.Out());
    publicFolder(name.c_str(), nullptr, FALSE, result.Out());
    for (FolderFunction function : {defaultConfig, commonAppData, localAppData})
        function(nullptr, result.Out());
    EXPECT_FALSE(result.Written());
    for (FolderFunction function : {defaultConfig, commonAppData, localAppData})
        function(name.c_str(), nullptr);
    config(name.c_str(), version.c_str(), FALSE, nullptr);
    publicFolder(name.c_str(), version.c_str(), FALSE, nullptr);
}
