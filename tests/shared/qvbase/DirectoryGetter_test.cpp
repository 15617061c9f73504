/*
 * Tests where DirectoryGetter finds its folders: from the shell's special folders, from registry
 * overrides, and from a registered or loaded engine module. They also cover when it caches
 * answers, and how it empties the result rather than cutting a name or path that would not fit or
 * is not one valid component. RegistryEdits and ScratchFolder give each test its own registry
 * values and files. Failures are QEException raises, which RaisedCode turns into the error code.
 */
#include "BuildPaths.h"
#include "DirectoryGetter.h"
#include "ProductFolderFixtures.h"
#include "QEException.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <vector>

#include <string>

namespace {

// A file with this name in the engine's Bin folder is what marks a development build in these
// tests.
const char kMarker[] = "DEV BUILD BEACON (Do not delete or install).txt";

// Returns the raised error code, and the description when a pointer is given, or 0 when action
// completes. Only QEException is caught.
int RaisedCode(const std::function<void()>& action, std::string* description = nullptr)
{
    try {
        action();
    } catch (const QEException& failure) {
        if (description)
            *description = failure.GetDescription();
        return failure.GetErrorCode();
    }
    return 0;
}

}  // namespace

// With no engine registered, the folders come from the shell's special folders, and the public
// folder is created. Asking for the bin folder raises -17500.
TEST(DirectoryGetter, WithoutAnEngineTheFoldersComeFromTheShell)
{
    ProductFolderGuard documents(CSIDL_COMMON_DOCUMENTS);
    DirectoryGetter getter;
    EXPECT_FALSE(getter.IsDevBuild());
    Path folder;
    getter.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, kDefaultRegistryVersion, 0);
    EXPECT_STRCASEEQ(folder.GetText(), ProductFolder(CSIDL_COMMON_DOCUMENTS).c_str());
    EXPECT_TRUE(FileExists(folder.GetText())) << "the public folder is created";

    getter.GetCommonAppDataDirectory(folder, kDefaultVersionName);
    EXPECT_STRCASEEQ(folder.GetText(), ProductFolder(CSIDL_COMMON_APPDATA).c_str());
    getter.GetLocalAppDataDirectory(folder, kDefaultVersionName);
    EXPECT_STRCASEEQ(folder.GetText(), ProductFolder(CSIDL_LOCAL_APPDATA).c_str());
    getter.GetDefaultConfigDirectory(folder, kDefaultVersionName);
    EXPECT_STRCASEEQ(folder.GetText(), (ProductFolder(CSIDL_COMMON_APPDATA) + "\\Cfg").c_str());

    std::string description;
    EXPECT_EQ(RaisedCode([&] { getter.GetBinDirectory(folder, false); }, &description), -17500);
    EXPECT_EQ(description, "Quorvalis Engine not registered");
}

TEST(DirectoryGetter, AVersionNameMustBeOneValidComponent)
{
    // A name that climbs out of its folder, one with '|', and one with a '/' separator are each
    // refused.
    for (const char* name : {"x\\..\\..\\..\\Windows", "a|b", "a/b"}) {
        SCOPED_TRACE(name);
        DirectoryGetter getter;
        // Path starts out non-empty, so the checks below show that the call emptied it rather than
        // leaving it alone.
        Path folder("stale");
        EXPECT_EQ(RaisedCode([&] { getter.GetCommonAppDataDirectory(folder, name); }), 0);
        EXPECT_TRUE(folder.IsEmpty());
        getter.GetLocalAppDataDirectory(folder, name);
        EXPECT_TRUE(folder.IsEmpty());
        EXPECT_EQ(RaisedCode([&] {
            getter.GetGlobalQuorvalisPublicDirectory(folder, name, kDefaultRegistryVersion, 0);
        }), 0);
        EXPECT_TRUE(folder.IsEmpty());
        // Not cached: a later call works it out again, with the same result.
        getter.GetCommonAppDataDirectory(folder, name);
        EXPECT_TRUE(folder.IsEmpty());
    }
}

TEST(DirectoryGetter, RegistryOverridesMoveThePublicAndConfigurationFolders)
{
    ScratchFolder scratch("getter override");
    RegistryEdits registry;
    // A version made from the process id gives a registry key that no other run of this test uses
    // at the same time.
    std::string version = "99." + std::to_string(GetCurrentProcessId());
    std::string key = "Software\\Ostrovel\\Quorvalis\\" + version;
    registry.Set(key, "CustomPublicLocation", scratch / "Shared\\QV");
    registry.Set(key, "CfgLocation", scratch / "Config");
    DirectoryGetter getter;
    Path folder;
    getter.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, version.c_str(), 0);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "Shared\\QV").c_str());
    EXPECT_TRUE(FileExists(scratch / "Shared\\QV"));
    getter.GetGlobalConfigDirectory(folder, kDefaultVersionName, version.c_str(), 0);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "Config").c_str());
    EXPECT_TRUE(FileExists(scratch / "Config"));

    // The first call's arguments decide: the cache answers later ones.
    getter.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, kDefaultRegistryVersion, 0);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "Shared\\QV").c_str());

    // A relative value, an empty one, a complete one that is not valid (a
    // leading separator) and one that a Path would cut leave the default.
    ProductFolderGuard documents(CSIDL_COMMON_DOCUMENTS);
    ProductFolderGuard data(CSIDL_COMMON_APPDATA);
    const std::string tooLong = scratch / std::string(300, 'x');
    // tooLong is the scratch path plus 300 characters, more than a Path holds.
    for (const char* value : {"Shared\\QV", "", "\\Shared", tooLong.c_str()}) {
        SCOPED_TRACE(value);
        registry.Set(key, "CustomPublicLocation", value);
        registry.Set(key, "CfgLocation", value);
        // A fresh getter for each value, because the cache of the first getter would answer with
        // the earlier override.
        DirectoryGetter fresh;
        fresh.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, version.c_str(), 0);
        EXPECT_STRCASEEQ(folder.GetText(), ProductFolder(CSIDL_COMMON_DOCUMENTS).c_str());
        fresh.GetGlobalConfigDirectory(folder, kDefaultVersionName, version.c_str(), 0);
        EXPECT_STRCASEEQ(folder.GetText(), (ProductFolder(CSIDL_COMMON_APPDATA) + "\\Cfg").c_str());
    }
}

TEST(DirectoryGetter, FoldersThatCannotBeCreatedRaiseOnceAndStayCached)
{
    ScratchFolder scratch("getter blocked");
    // A file stands where a folder is expected, so neither of the folders below it can be created.
    WriteFileText(scratch / "file", "a file, not a folder");
    RegistryEdits registry;
    std::string version = "98." + std::to_string(GetCurrentProcessId());
    std::string key = "Software\\Ostrovel\\Quorvalis\\" + version;
    std::string blockedPublic = scratch / "file\\public";
    std::string blockedConfig = scratch / "file\\config";
    registry.Set(key, "CustomPublicLocation", blockedPublic);
    registry.Set(key, "CfgLocation", blockedConfig);
    DirectoryGetter getter;
    Path folder;

    std::string description;
    EXPECT_EQ(RaisedCode([&] {
        getter.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, version.c_str(), 0);
    }, &description), -17500);
    // No "DIRECTORY_ACCESS" texts are built in: the table's missing-string
    // text, the folder in the missing-placeholder note, the text again for the
    // custom folder.
    const std::string missing = "String not found in the language resource files";
    EXPECT_EQ(description.find(missing), 0u) << description;
    EXPECT_NE(description.find(blockedPublic), std::string::npos) << description;
    EXPECT_EQ(description.substr(description.size() - missing.size()), missing) << description;
    // The second call raises nothing and hands back the same blocked folder: the failure is raised
    // once, and the folder stays cached.
    EXPECT_EQ(RaisedCode([&] {
        getter.GetGlobalQuorvalisPublicDirectory(folder, kDefaultVersionName, version.c_str(), 0);
    }), 0);
    EXPECT_STRCASEEQ(folder.GetText(), blockedPublic.c_str());

    EXPECT_EQ(RaisedCode([&] {
        getter.GetGlobalConfigDirectory(folder, kDefaultVersionName, version.c_str(), 0);
    }, &description), -17500);
    EXPECT_NE(description.find(blockedConfig), std::string::npos) << description;
    EXPECT_EQ(RaisedCode([&] {
        getter.GetGlobalConfigDirectory(folder, kDefaultVersionName, version.c_str(), 0);
    }), 0);
    EXPECT_STRCASEEQ(folder.GetText(), blockedConfig.c_str());
}

TEST(DirectoryGetter, ARegisteredDevelopmentBuildKeepsItsFoldersBesideTheEngine)
{
    ScratchFolder scratch("getter dev");
    // The module sits in E\Bin\Win32\Release and the marker in E\Bin. With this layout the engine
    // folder is E, and the app-data folders are placed beside it in the scratch folder.
    std::string module = scratch / "E\\Bin\\Win32\\Release\\qvbase.dll";
    CopyFileTo(build_paths::EngineModule(), module);
    WriteFileText(scratch / "E\\Bin\\" + kMarker, "");
    RegistryEdits registry;
    registry.RegisterEngine(module);

    DirectoryGetter getter;
    EXPECT_TRUE(getter.IsDevBuild());
    Path folder;
    getter.GetActiveQEDirectory(folder);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "E").c_str());
    getter.GetCommonAppDataDirectory(folder, kDefaultVersionName);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "CommonAppData").c_str());
    getter.GetLocalAppDataDirectory(folder, kDefaultVersionName);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "LocalAppData").c_str());
    // false gives the module's own folder and true gives the Bin folder above it.
    getter.GetBinDirectory(folder, false);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "E\\Bin\\Win32\\Release").c_str());
    getter.GetBinDirectory(folder, true);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "E\\Bin").c_str());

    // The answer outlives the marker until the engine folder is worked out again.
    ASSERT_TRUE(DeleteFileA((scratch / "E\\Bin\\" + kMarker).c_str()));
    getter.ClearCache();
    EXPECT_TRUE(getter.IsDevBuild());
    getter.GetBinDirectory(folder, false);
    // With the marker gone, the bin folder is worked out again as E\Bin\Win32\Bin. Only then does
    // IsDevBuild turn false.
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "E\\Bin\\Win32\\Bin").c_str());
    EXPECT_FALSE(getter.IsDevBuild());
}

TEST(DirectoryGetter, AMarkerFolderIsNoDevelopmentBuild)
{
    ScratchFolder scratch("getter marker dir");
    std::string module = scratch / "E\\Bin\\qvbase.dll";
    CopyFileTo(build_paths::EngineModule(), module);
    // A folder carrying the marker's name, in the scratch folder, leaves IsDevBuild false. The
    // engine folder is still found from the registered module.
    MakeFolders(scratch / kMarker);
    RegistryEdits registry;
    registry.RegisterEngine(module);
    DirectoryGetter getter;
    EXPECT_FALSE(getter.IsDevBuild());
    Path folder;
    getter.GetActiveQEDirectory(folder);
    EXPECT_STRCASEEQ(folder.GetText(), (scratch / "E").c_str());
}

TEST(DirectoryGetter, ARegistrationThatIsNoCompletePathLeavesNoEngine)
{
    // A bare file name, a relative path, an empty value and a path with '|' are each refused as
    // the registered module.
    for (const char* value : {"qvbase.dll", "Bin\\qvbase.dll", "", "C:\\a|b\\qvbase.dll"}) {
        SCOPED_TRACE(value);
        RegistryEdits registry;
        registry.RegisterEngine(value);
        DirectoryGetter getter;
        Path folder;
        std::string description;
        EXPECT_EQ(RaisedCode([&] { getter.GetActiveQEDirectory(folder); }, &description), -17500);
        EXPECT_EQ(description, "Quorvalis Engine not registered");
        EXPECT_FALSE(getter.IsDevBuild());
    }
}

TEST(DirectoryGetter, AModulePathPast260BytesIsNeverCutToAnotherFolder)
{
    // The engine folder and "\\Bin" take 259 bytes: cut to 260 the module's
    // path would end in "Bin\\" and give the folder above the engine.
    ScratchFolder scratch("getter long");
    // For a scratch path of s bytes, 254 - s 'e's plus the separator make the engine folder 255
    // bytes. "\Bin" then brings it to 259.
    const std::string engine =
        scratch / std::string(259 - 4 - scratch.Path().size() - 1, 'e');
    ASSERT_EQ(engine.size(), 255u);
    {
        RegistryEdits registry;
        registry.RegisterEngine(engine + "\\Bin\\qvbase.dll");
        DirectoryGetter getter;
        Path folder;
        getter.GetActiveQEDirectory(folder);
        EXPECT_STRCASEEQ(folder.GetText(), engine.c_str());
    }
    // An engine folder that no Path holds gives no engine.
    const std::string longer = engine + "\\" + std::string(10, 'f');
    RegistryEdits registry;
    registry.RegisterEngine(longer + "\\Bin\\qvbase.dll");
    DirectoryGetter getter;
    Path folder;
    EXPECT_EQ(RaisedCode([&] { getter.GetActiveQEDirectory(folder); }), -17500);
    EXPECT_TRUE(folder.IsEmpty());
}

TEST(DirectoryGetter, AFolderLongerThanAPathIsNeverCutToAnotherName)
{
    // A version name that makes the folders longer than 260 bytes: cut, they
    // would name (and create) another folder.
    ProductFolderGuard documents(CSIDL_COMMON_DOCUMENTS);
    ProductFolderGuard data(CSIDL_COMMON_APPDATA);
    // A 240-byte version name makes each folder longer than a Path holds. The getter then empties
    // folder instead of returning a cut name.
    const std::string version(240, 'v');
    DirectoryGetter getter;
    Path folder("stale");
    getter.GetCommonAppDataDirectory(folder, version.c_str());
    EXPECT_TRUE(folder.IsEmpty()) << folder.GetText();
    getter.GetGlobalQuorvalisPublicDirectory(folder, version.c_str(), kDefaultRegistryVersion, 0);
    EXPECT_TRUE(folder.IsEmpty()) << folder.GetText();
    getter.GetGlobalConfigDirectory(folder, version.c_str(), kDefaultRegistryVersion, 0);
    EXPECT_TRUE(folder.IsEmpty()) << folder.GetText();

    // A configuration folder of 250 bytes has no room for the file names.
    ScratchFolder scratch("getter cfg");
    // 250 - s - 1 'c's plus the separator make the configuration folder 250 bytes. A separator and
    // a file name of 11 or more bytes would then pass 260, so both file paths come back empty.
    const std::string config = scratch / std::string(250 - scratch.Path().size() - 1, 'c');
    RegistryEdits registry;
    registry.Set(std::string("Software\\Ostrovel\\Quorvalis\\") + kDefaultRegistryVersion,
                 "CfgLocation", config);
    DirectoryGetter local;
    local.GetGlobalConfigDirectory(folder, kDefaultVersionName, kDefaultRegistryVersion, 0);
    ASSERT_STRCASEEQ(folder.GetText(), config.c_str());
    local.GetQuendralIniPath(folder);
    EXPECT_TRUE(folder.IsEmpty()) << folder.GetText();
    local.GetStartupCfgIniPath(folder);
    EXPECT_TRUE(folder.IsEmpty()) << folder.GetText();
}

TEST(DirectoryGetter, ALoadedEngineModuleComesFirst)
{
    ScratchFolder scratch("getter loaded");
    std::string module = scratch / "Engine\\Bin\\qvbase.dll";
    CopyFileTo(build_paths::EngineModule(), module);
    // The module is loaded into this process, so it is found with nothing registered, and its
    // folder's parent is the engine folder.
    HMODULE loaded = LoadLibraryA(module.c_str());
    ASSERT_NE(loaded, nullptr);
    {
        DirectoryGetter getter;
        Path folder;
        getter.GetActiveQEDirectory(folder);
        EXPECT_STRCASEEQ(folder.GetText(), (scratch / "Engine").c_str());
        getter.GetBinDirectory(folder, false);
        EXPECT_STRCASEEQ(folder.GetText(), (scratch / "Engine\\Bin").c_str());
    }
    // The getter has gone out of scope before the module is freed, so all of its answers came
    // while the module was loaded.
    FreeLibrary(loaded);
}

TEST(DirectoryGetterMap, VersionNamesDifferingInCaseAreTwoGetters)
{
    // Version names are compared with case, so "Version A" and "version a" get separate getters.
    // Asking again with the same name returns the same object.
    DirectoryGetterMap& map = GetDirectoryGetterMap();
    DirectoryGetter& upper = map.FindOrInsert("Version A");
    DirectoryGetter& lower = map.FindOrInsert("version a");
    EXPECT_NE(&upper, &lower);
    EXPECT_EQ(&upper, &map.FindOrInsert("Version A"));
}
