// An engine module stand-in loaded under the engine's name "qvbase.dll" from
// a folder below root, which makes that engine's binaries folder the product's
// binaries folder of this process until the object goes. Only one may be
// loaded at a time.
//   Release:      <root>\Engine\Bin\qvbase.dll; binaries <root>\Engine\Bin
//   Development:  <root>\Engine\Bin\Win32\Release\qvbase.dll and the marker in
//                 <root>\Engine\Bin; the compression library in <root>\Engine\Bin\Win32
#pragma once

#include "WinSys.h"

#include <string>

class TestEngine {
public:
    enum class Layout { Release, Development };
    explicit TestEngine(const std::string& root, Layout layout = Layout::Release);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // The folder where the compressor looks for "ovzlibwapi.dll".
    const std::string& LibraryFolder() const { return libraryFolder_; }
    // Copies the built "ovzlibwapi.dll" there.
    void PlaceCompressionLibrary() const;

private:
    std::string libraryFolder_;
    HMODULE module_ = nullptr;
};
