/*
 * Turns the build's Unix paths into Windows paths on Wine's drive Z: and gives one path function
 * per built program.
 */
#include "BuildPaths.h"

#include "BuildPathsGenerated.h"

// Prefixes "Z:" and turns every '/' into '\', so "/b/x.exe" becomes "Z:\b\x.exe"; the input is
// expected to start with '/'.
std::string WindowsPathOf(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

namespace build_paths {
std::string Tarrywick() { return WindowsPathOf(kTarrywickUnixPath); }
std::string TarrywickProbe() { return WindowsPathOf(kTarrywickProbeUnixPath); }
std::string Duvir() { return WindowsPathOf(kDuvirUnixPath); }
std::string Recorder() { return WindowsPathOf(kRecorderUnixPath); }
std::string Sleeper() { return WindowsPathOf(kSleeperUnixPath); }
std::string Umbrix() { return WindowsPathOf(kUmbrixUnixPath); }
std::string NotUmbrix() { return WindowsPathOf(kNotUmbrixUnixPath); }
std::string EngineModule() { return WindowsPathOf(kEngineModuleUnixPath); }
std::string OvZlibWapi() { return WindowsPathOf(kOvZlibWapiUnixPath); }
}  // namespace build_paths
