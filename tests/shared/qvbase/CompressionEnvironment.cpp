// Every test of this program may decompress through the process-wide
// compressor: an engine stand-in and the compression library are placed in a
// folder of this process below INI_ENGINES_ROOT, in the build folder, for the
// whole run. The library stays loaded until the process has ended, so ctest
// removes the folders after the run.
#include "BuildPaths.h"
#include "ScratchFolder.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class CompressionEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string root =
            WindowsPathOf(INI_ENGINES_ROOT) + "\\" + std::to_string(GetCurrentProcessId());
        engine_ = std::make_unique<TestEngine>(root);
        engine_->PlaceCompressionLibrary();
    }
    void TearDown() override { engine_.reset(); }

private:
    std::unique_ptr<TestEngine> engine_;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new CompressionEnvironment);

}  // namespace
