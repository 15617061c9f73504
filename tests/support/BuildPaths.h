// Windows paths of the programs the build made, for tests that start them.
#pragma once

#include <string>

namespace build_paths {
std::string Tarrywick();        // the shipped runner
std::string TarrywickProbe();   // the runner whose restart call is recorded
std::string Duvir();
std::string Recorder();         // records its command line, module and folder
std::string Sleeper();          // lives for a given time
std::string Umbrix();           // the chained-installer stand-in
std::string NotUmbrix();        // the same without "Umbrix" in its version resource
std::string EngineModule();     // an empty library, to load as "qvbase.dll"
std::string OvZlibWapi();       // the compression library "ovzlibwapi.dll"
}  // namespace build_paths

// A Unix path of the build as Wine's drive Z: shows it.
std::string WindowsPathOf(const std::string& unixPath);
