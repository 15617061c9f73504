/*
 * Places the built engine module at the path the layout calls for, loads it, and records the
 * folder where PlaceCompressionLibrary copies the compression library; the destructor frees the
 * module.
 */
#include "TestEngine.h"

#include "BuildPaths.h"
#include "ScratchFolder.h"

#include <stdexcept>

TestEngine::TestEngine(const std::string& root, Layout layout)
{
    const std::string bin = root + "\\Engine\\Bin";
    std::string module = bin + "\\qvbase.dll";
    libraryFolder_ = bin;
    if (layout == Layout::Development) {
        module = bin + "\\Win32\\Release\\qvbase.dll";
        WriteFileText(bin + "\\DEV BUILD BEACON (Do not delete or install).txt", "");
        libraryFolder_ = bin + "\\Win32";
    }
    CopyFileTo(build_paths::EngineModule(), module);
    module_ = LoadLibraryA(module.c_str());
    // A failed load throws, so no object is left holding a null handle.
    if (!module_)
        throw std::runtime_error("cannot load " + module);
}

TestEngine::~TestEngine()
{
    FreeLibrary(module_);
}

void TestEngine::PlaceCompressionLibrary() const
{
    CopyFileTo(build_paths::OvZlibWapi(), libraryFolder_ + "\\ovzlibwapi.dll");
}
