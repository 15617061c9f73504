/*
 * Works out and caches the product's folders for one DirectoryGetter. The engine folder comes from
 * the engine module loaded in this process, or else from its registration under HKEY_CLASSES_ROOT,
 * and a marker file near the module decides the development-build flag. The data folders depend on
 * that flag: a development build takes siblings of the engine folder, and otherwise the shell
 * folders give the maker's per-version folder. Registry overrides may replace the public and
 * configuration folders, which are then created. Each derived path is built in a DynamicPath and
 * stored only when a Path holds it whole.
 */
#include "DirectoryGetter.h"

#include "QEException.h"
#include "REGISTRY.h"
#include "RSTRING.h"

#include <shlobj.h>

#include <cstring>

namespace {

const char kSource[] = "DirectoryGetter";
const int kProductError = -17500;
const char kEngineModule[] = "qvbase.dll";
// The default value of this key names the engine module's file; GetActiveQEDirectoryFromRegistry
// reads it.
const char kEngineRegistration[] = "CLSID\\{5D0A7C31-8E42-4F19-B6A3-27C9E1F04B85}\\InprocServer32";
const char kNotRegistered[] = "Quorvalis Engine not registered";
const char kMarker[] = "DEV BUILD BEACON (Do not delete or install).txt";
// The registry version is appended with no separator, so this prefix ends with a backslash and the
// version becomes the last key component.
const char kProductKey[] = "Software\\Ostrovel\\Quorvalis\\";

// Callers pass their own function name and line, so the report points at the check that failed.
[[noreturn]] void ThrowNotRegistered(const char* function, int line)
{
    ThrowError(kNotRegistered, function, kProductError, 0, kSource, line, __TIME__);
}

// out = path when a Path holds it whole: cut to 260 bytes it would name
// another folder or file, so out then stays as it was.
bool TakeIfWhole(const PathBase& path, Path& out)
{
    // GetCapacity is the fixed room of out. A longer text is refused rather than cut, so out keeps
    // its earlier value, which is empty in a fresh cache, and callers treat empty as not found.
    if (path.GetPathString().GetLength() > out.GetPathString().GetCapacity())
        return false;
    out = path;
    return true;
}

// out = the canonical form of path, worked out at full length; nothing for an
// incomplete or invalid path or one that no Path holds.
void TakeCanonical(const PathBase& path, Path& out)
{
    // The canonical form is computed at full length and only the result is measured against a
    // Path. An empty result, from an incomplete or invalid input, leaves out unchanged.
    DynamicPath canonical;
    path.GetCanonicalForm(canonical);
    if (!canonical.IsEmpty())
        TakeIfWhole(canonical, out);
}

// The override under the registry version's key when it is a complete path;
// registry failures leave it out.
bool ReadOverride(const char* registryVersion, const char* valueName, REGSAM view, Path& folder)
{
    // Any QEException from the registry is swallowed, so a missing or unreadable override keeps
    // the default. The empty default turns an absent value into an empty text, which returns
    // false. True means a complete custom path was given, even when TakeCanonical kept the old
    // folder; callers use it only to choose the error text.
    try {
        DynamicString key(kProductKey);
        key.Append(registryVersion);
        DynamicString text = GetRegistryStringWithDefault(key.GetText(), valueName,
                                                          GetEmptyBufferString(), view);
        const DynamicPath custom(text);
        if (custom.IsEmpty() || !custom.IsComplete())
            return false;
        TakeCanonical(custom, folder);
        return true;
    } catch (const QEException&) {
        return false;
    }
}

// Creates folder and its missing parents; a failure raises -17500 from
// function with the text of key (and of extraKey when given).
void CreateFolder(Path& folder, const char* function, const char* key, const char* extraKey)
{
    try {
        // Only a QEException is turned into -17500. The table text gets the folder as argument 1,
        // and for a custom location a second sentence is appended.
        folder.MakeAllDirectoriesInPathName(true);
    } catch (const QEException&) {
        TableString text = StringTable::GetString("DIRECTORY_ACCESS", key, nullptr);
        DynamicString description(*text.GetValue());
        description.ReplaceArgument(folder.GetText(), 1);
        if (extraKey) {
            TableString extra = StringTable::GetString("DIRECTORY_ACCESS", extraKey, nullptr);
            description.Append(extra.GetText());
        }
        ThrowErrorWithText(description, function, kProductError, 0, kSource, __LINE__, __TIME__);
    }
}

}  // namespace

DirectoryGetter::DirectoryGetter() = default;

DirectoryGetter::~DirectoryGetter() = default;

void DirectoryGetter::GetActiveQEDirectory(Path& out)
{
    // Empty means not yet worked out. A found folder is cached, so later calls neither query the
    // module nor read the registry.
    if (engineFolder_.IsEmpty()) {
        HMODULE module = nullptr;
        // With flags 0 the call adds a reference to the module, and the FreeLibrary below releases
        // it.
        if (GetModuleHandleExA(0, kEngineModule, &module)) {
            char name[1024];
            DWORD length = GetModuleFileNameA(module, name, 1023);
            // GetModuleFileNameA returns the buffer size when it cuts the name and may then leave
            // no terminator, so the end is set here. For example, a length of 1023 puts '\0' at
            // index 1023.
            name[length < 1023 ? length : 1023] = '\0';
            FreeLibrary(module);
            CheckDevBuildBeacon(DynamicString(name), engineFolder_, &isDevBuild_);
        } else {
            // Raises -17500 itself when the registration is absent or is no complete, valid path.
            GetActiveQEDirectoryFromRegistry(engineFolder_, &isDevBuild_);
        }
        // A module path that could not be read, or one that is no complete
        // valid path, gives no engine folder: never a relative one.
        if (engineFolder_.IsEmpty())
            ThrowNotRegistered("DirectoryGetter::GetActiveQEDirectory", __LINE__);
    }
    out = engineFolder_;
}

void DirectoryGetter::GetActiveQEDirectoryFromRegistry(Path& out, bool* isDevBuild)
{
    DynamicString module;
    // The empty value name reads the key's default value; when it is absent the function raises
    // instead of returning.
    if (!QVRegistry::GetStringValueIfExists(HKEY_CLASSES_ROOT, kEngineRegistration, "", module, 0))
        ThrowNotRegistered("DirectoryGetter::GetActiveQEDirectoryFromRegistry", __LINE__);
    const DynamicPath registered(module);
    // A relative or invalid registered path is refused before components are removed from it.
    if (!registered.IsComplete() || !registered.IsValid(false, nullptr))
        ThrowNotRegistered("DirectoryGetter::GetActiveQEDirectoryFromRegistry", __LINE__);
    CheckDevBuildBeacon(module, out, isDevBuild);
}

void DirectoryGetter::CheckDevBuildBeacon(const String& modulePath, Path& out, bool* isDevBuild)
{
    // Worked out at full length: a module path cut to 260 bytes would lead to
    // another folder. An engine folder longer than a Path holds is none.
    DynamicPath marker(modulePath);
    // Three removals from E\Bin\Win32\Release\<module> reach E\Bin, where a development build
    // keeps the marker. For an installed E\Bin\<module> they reach the folder above E.
    marker.RemoveLastComponent();
    marker.RemoveLastComponent();
    marker.RemoveLastComponent();
    marker.AppendComponent(kMarker);
    bool devBuild = marker.FileExists();
    DynamicPath engine;
    if (devBuild) {
        // Two removals from the marker path (the marker's name, then Bin) give the engine folder.
        // Without a marker, two removals from the module path (its file name, then Bin) give it.
        engine = marker;
        engine.RemoveLastComponent();
        engine.RemoveLastComponent();
    } else {
        engine = DynamicPath(modulePath);
        engine.RemoveLastComponent();
        engine.RemoveLastComponent();
    }
    TakeCanonical(engine, out);
    // isDevBuild may be null when only the folder is wanted. When it is not null, the flag is set
    // even if out stayed unchanged.
    if (isDevBuild)
        *isDevBuild = devBuild;
}

bool DirectoryGetter::IsDevBuild()
{
    // GetActiveQEDirectory sets isDevBuild_ as it finds the engine. When it raises, false is
    // recorded instead, and devBuildKnown_ keeps either answer, so a missing engine is not
    // searched for here again.
    if (!devBuildKnown_) {
        try {
            Path engine;
            GetActiveQEDirectory(engine);
        } catch (const QEException&) {
            isDevBuild_ = false;
        }
        devBuildKnown_ = true;
    }
    return isDevBuild_;
}

void DirectoryGetter::GetQuorvalisFolderPath(Path& out, int csidl, const char* versionName)
{
    char folder[MAX_PATH] = {};
    // The text names the folder for the three csidl values this class passes, and is generic for
    // any other value.
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, folder))) {
        const char* description = "Unable to obtain folder path  ";
        if (csidl == CSIDL_LOCAL_APPDATA)
            description = "Unable to obtain Quorvalis LocalAppData directory";
        else if (csidl == CSIDL_COMMON_APPDATA)
            description = "Unable to obtain Quorvalis CommonAppData directory";
        else if (csidl == CSIDL_COMMON_DOCUMENTS)
            description = "Unable to obtain Quorvalis Public directory";
        ThrowError(description, "DirectoryGetter::GetQuorvalisFolderPath", kProductError, 0, kSource,
                   __LINE__, __TIME__);
    }
    // The version's folder is one component: a name with separators or dots
    // must not lead out of the maker's folder.
    DynamicString component("Quorvalis ");
    component.Append(versionName);
    // A rejected name returns before out is touched, so an empty cache stays empty and the next
    // call tries again.
    if (!IsValidComponentName(component))
        return;
    DynamicPath path(folder);
    path.AppendComponent("Ostrovel");
    path.AppendComponent(component);
    TakeCanonical(path, out);
}

void DirectoryGetter::GetDevBuildSibling(Path& out, const char* name)
{
    Path engine;
    GetActiveQEDirectory(engine);
    DynamicPath sibling(engine);
    // For example, engine folder C:\Dev\E with name "LocalAppData" gives C:\Dev\LocalAppData.
    sibling.RemoveLastComponent();
    sibling.AppendComponent(name);
    TakeCanonical(sibling, out);
}

void DirectoryGetter::FillDataFolder(Path& cache, const char* devBuildName, int csidl,
                                     const char* versionName)
{
    // A filled cache is returned as it is; nothing compares versionName with the name that filled
    // it.
    if (!cache.IsEmpty())
        return;
    // IsDevBuild may find and cache the engine folder as a side effect.
    if (IsDevBuild())
        GetDevBuildSibling(cache, devBuildName);
    else
        GetQuorvalisFolderPath(cache, csidl, versionName);
}

void DirectoryGetter::FillConfigFolder(Path& cache, const char* versionName)
{
    Path data;
    // Goes through the common app-data cache, so that folder is filled as well.
    GetCommonAppDataDirectory(data, versionName);
    if (!data.IsEmpty()) {
        DynamicPath config(data);
        config.AppendComponent("Cfg\\");
        TakeCanonical(config, cache);
    }
}

void DirectoryGetter::GetDefaultPublicDirectory(Path& out, const char* versionName)
{
    FillDataFolder(defaultPublicFolder_, "QuorvalisPublic", CSIDL_COMMON_DOCUMENTS, versionName);
    out = defaultPublicFolder_;
}

void DirectoryGetter::GetGlobalQuorvalisPublicDirectory(Path& out, const char* versionName,
                                                        const char* registryVersion,
                                                        REGSAM registryView)
{
    if (publicFolder_.IsEmpty()) {
        GetDefaultPublicDirectory(publicFolder_, versionName);
        // The default is stored first, so a valid override replaces it and an unusable one leaves
        // it in place.
        bool customGiven = ReadOverride(registryVersion, "CustomPublicLocation", registryView, publicFolder_);
        // Empty here means there is no default and no usable override: nothing is cached or
        // created, and the next call tries again.
        if (publicFolder_.IsEmpty()) {
            out = publicFolder_;
            return;
        }
        // Runs only on the first successful work-out. If it raises, publicFolder_ is already set,
        // so later calls return the folder without trying to create it again.
        CreateFolder(publicFolder_, "DirectoryGetter::GetGlobalQuorvalisPublicDirectory",
                     "ERR_UNABLE_TO_CREATE_PUBLIC_DIR",
                     customGiven ? "ERR_UNABLE_TO_WRITE_CREATE_PUBLIC_DIR" : nullptr);
    }
    out = publicFolder_;
}

void DirectoryGetter::GetGlobalConfigDirectory(Path& out, const char* versionName,
                                               const char* registryVersion, REGSAM registryView)
{
    if (configFolder_.IsEmpty()) {
        FillConfigFolder(configFolder_, versionName);
        // The override's result is not needed here, because the error text is the same either way.
        ReadOverride(registryVersion, "CfgLocation", registryView, configFolder_);
        if (configFolder_.IsEmpty()) {
            out = configFolder_;
            return;
        }
        CreateFolder(configFolder_, "DirectoryGetter::GetGlobalConfigDirectory",
                     "ERR_UNABLE_TO_CREATE_CFG_DIR", nullptr);
    }
    out = configFolder_;
}

void DirectoryGetter::GetDefaultConfigDirectory(Path& out, const char* versionName)
{
    // Unlike GetGlobalConfigDirectory, no override is read and nothing is created. This cache is
    // separate from configFolder_.
    if (defaultConfigFolder_.IsEmpty())
        FillConfigFolder(defaultConfigFolder_, versionName);
    out = defaultConfigFolder_;
}

void DirectoryGetter::GetCommonAppDataDirectory(Path& out, const char* versionName)
{
    FillDataFolder(commonAppDataFolder_, "CommonAppData", CSIDL_COMMON_APPDATA, versionName);
    out = commonAppDataFolder_;
}

void DirectoryGetter::GetLocalAppDataDirectory(Path& out, const char* versionName)
{
    FillDataFolder(localAppDataFolder_, "LocalAppData", CSIDL_LOCAL_APPDATA, versionName);
    out = localAppDataFolder_;
}

void DirectoryGetter::GetBinDirectory(Path& out, bool plainBin)
{
    Path engine;
    // The plain form in a development build is worked out on every call and never cached, because
    // binFolder_ holds the other form. Engine C:\E gives C:\E\Bin here and C:\E\Bin\Win32\Release
    // below.
    if (plainBin && IsDevBuild()) {
        GetActiveQEDirectory(engine);
        DynamicPath bin(engine);
        bin.AppendComponent("Bin\\");
        Path plain;
        TakeCanonical(bin, plain);
        out = plain;
        return;
    }
    if (binFolder_.IsEmpty()) {
        GetActiveQEDirectory(engine);
        DynamicPath bin(engine);
        bin.AppendComponent("Bin\\");
        // isDevBuild_ was set when GetActiveQEDirectory worked out the engine folder.
        if (isDevBuild_) {
            bin.AppendComponent("Win32");
            bin.AppendComponent("Release");
        }
        TakeCanonical(bin, binFolder_);
    }
    out = binFolder_;
}

void DirectoryGetter::FillConfigFile(Path& cache, const char* name)
{
    if (!cache.IsEmpty())
        return;
    Path config;
    // The built-in version and view 0 are used whatever version the caller works with.
    // configFolder_ is shared, so if an earlier call filled it for another version, the file is
    // placed there.
    GetGlobalConfigDirectory(config, kDefaultVersionName, kDefaultRegistryVersion, 0);
    DynamicPath file(config);
    file.AppendComponent(name);
    TakeIfWhole(file, cache);
}

void DirectoryGetter::GetQuendralIniPath(Path& out)
{
    FillConfigFile(quendralIniPath_, "Quendral.ini");
    out = quendralIniPath_;
}

void DirectoryGetter::GetStartupCfgIniPath(Path& out)
{
    FillConfigFile(startupCfgIniPath_, "StartupCfg.ini");
    out = startupCfgIniPath_;
}

void DirectoryGetter::ClearCache()
{
    // Each emptied Path is worked out again on its next request, so overrides and shell folders
    // are read again then.
    for (Path* path : {&engineFolder_, &configFolder_, &defaultConfigFolder_, &binFolder_,
                       &quendralIniPath_, &startupCfgIniPath_, &publicFolder_, &defaultPublicFolder_,
                       &commonAppDataFolder_, &localAppDataFolder_})
        path->Clear();
}

bool VersionNameLess::operator()(const DynamicString& a, const DynamicString& b) const
{
    return std::strcmp(a.GetText(), b.GetText()) < 0;
}

DirectoryGetter& DirectoryGetterMap::FindOrInsert(const char* versionName)
{
    // operator[] default-constructs a getter for a new name. std::map nodes do not move, so the
    // returned reference stays valid when other versions are inserted later.
    return getters_[DynamicString(versionName)];
}

DirectoryGetterMap& GetDirectoryGetterMap()
{
    // The function-local static is built on the first call, and C++11 makes that initialisation
    // thread-safe; it is destroyed at exit.
    static DirectoryGetterMap map;
    return map;
}
