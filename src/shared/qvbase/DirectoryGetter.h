// The product's folders on this machine, for one product version: the active
// engine folder, its binaries folder, the configuration folder, the public
// documents folder, the common and local application-data folders and two
// configuration files. Each folder is worked out at most once per getter and
// cached; the first call's version name, registry version and view decide.
//
// A version has a name used in folder names ("2016 (32-bit)") and a registry
// version, its key below "Software\Ostrovel\Quorvalis\" ("16.0"). Outside a
// development build:
//   public folder     <common documents>\Ostrovel\Quorvalis 2016 (32-bit)   (created)
//   common app data   <common app data>\Ostrovel\Quorvalis 2016 (32-bit)    (not created)
//   configuration     <common app data folder>\Cfg                          (created)
// "CustomPublicLocation" and "CfgLocation" of the registry version's key move
// the public and the configuration folder. A development build (the marker
// "DEV BUILD BEACON (Do not delete or install).txt" two levels above the
// engine module's folder) keeps its data folders beside the engine folder.
//
// Failure contract: failures raise QEException -17500 (engine not found,
// shell folder not obtainable, public or configuration folder not created)
// or the registry's -17002. A version name that is not a single valid path
// component, or a folder longer than a Path holds, gives an empty folder
// without raising, and nothing is cached for it (an engine folder that long:
// -17500). A failed creation leaves the folder cached.
#pragma once

#include "PATH.h"
#include "qestring.h"

#include <map>

class DirectoryGetter {
public:
    DirectoryGetter();
    virtual ~DirectoryGetter();

    virtual void GetGlobalConfigDirectory(Path& out, const char* versionName,
                                          const char* registryVersion, REGSAM registryView);
    virtual void GetGlobalQuorvalisPublicDirectory(Path& out, const char* versionName,
                                                   const char* registryVersion, REGSAM registryView);
    virtual void GetCommonAppDataDirectory(Path& out, const char* versionName);
    virtual void GetLocalAppDataDirectory(Path& out, const char* versionName);
    // Empties every cached folder; the development-build answer stays until
    // the engine folder is worked out again.
    virtual void ClearCache();

    // Never raises: an engine that can't be found counts as no development build.
    bool IsDevBuild();
    // The folder above the engine module's folder (the loaded "qvbase.dll", or
    // the engine's COM registration).
    void GetActiveQEDirectory(Path& out);
    void GetDefaultPublicDirectory(Path& out, const char* versionName);
    void GetDefaultConfigDirectory(Path& out, const char* versionName);
    // <engine>\Bin, in a development build <engine>\Bin\Win32\Release unless plainBin.
    void GetBinDirectory(Path& out, bool plainBin);
    void GetQuendralIniPath(Path& out);
    void GetStartupCfgIniPath(Path& out);

    static void GetActiveQEDirectoryFromRegistry(Path& out, bool* isDevBuild);
    // C:\E\Bin\qvbase.dll => C:\E; C:\E\Bin\Win32\Release\qvbase.dll with the
    // marker in C:\E\Bin => C:\E and a development build.
    static void CheckDevBuildBeacon(const String& modulePath, Path& out, bool* isDevBuild);
    // <shell folder csidl>\Ostrovel\Quorvalis <versionName>; nothing created.
    // out stays as it was when that is no valid path or longer than a Path.
    static void GetQuorvalisFolderPath(Path& out, int csidl, const char* versionName);

private:
    // The engine folder with its last component replaced by name.
    void GetDevBuildSibling(Path& out, const char* name);
    // An empty cache gets the development build's sibling folder, or the
    // shell folder's product folder.
    void FillDataFolder(Path& cache, const char* devBuildName, int csidl, const char* versionName);
    // cache = the common application-data folder with "Cfg" appended (empty
    // when that folder is).
    void FillConfigFolder(Path& cache, const char* versionName);
    // An empty cache gets name in the built-in version's configuration folder.
    void FillConfigFile(Path& cache, const char* name);

    Path engineFolder_;
    Path configFolder_;
    Path defaultConfigFolder_;
    Path binFolder_;
    Path quendralIniPath_;
    Path startupCfgIniPath_;
    Path publicFolder_;
    Path defaultPublicFolder_;
    Path commonAppDataFolder_;
    Path localAppDataFolder_;
    bool devBuildKnown_ = false;
    bool isDevBuild_ = false;
};

// The version names are compared with regard to case: "A" and "a" are two
// getters.
struct VersionNameLess {
    bool operator()(const DynamicString& a, const DynamicString& b) const;
};

// One getter per version name, for the exported folder functions. A getter
// and the map are for one thread at a time.
class DirectoryGetterMap {
public:
    // The getter of versionName, made when absent; it lives until exit.
    DirectoryGetter& FindOrInsert(const char* versionName);

private:
    std::map<DynamicString, DirectoryGetter, VersionNameLess> getters_;
};

DirectoryGetterMap& GetDirectoryGetterMap();

// The version used where no caller chooses.
constexpr const char* kDefaultVersionName = "2016 (32-bit)";
constexpr const char* kDefaultRegistryVersion = "16.0";
