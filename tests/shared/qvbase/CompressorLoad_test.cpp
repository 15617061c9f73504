// Loading the compression library, with compressors of the test's own: each
// frees the library when it goes, so every test starts with none loaded.
#include "BuildPaths.h"
#include "CompressedForms.h"
#include "Compressor.h"
#include "PathScratch.h"
#include "ScratchFolder.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

namespace {

bool CompressionLibraryLoaded()
{
    // Asks the loader whether a module of that name is in the process, whoever loaded it.
    return GetModuleHandleA("ovzlibwapi.dll") != nullptr;
}

// Decompresses "abc" with the compressor; the code it raised, else 0.
int UncompressAbc(OvCompressor& compressor)
{
    const std::string stream = ZlibStream("abc");
    uint8_t out[8] = {};
    uint32_t length = sizeof out;
    // Decompressing loads the library on demand, so a failed load surfaces here with Load named as
    // the raising function.
    QEException raised = Raised([&] {
        compressor.UncompressRaw(out, &length, reinterpret_cast<const uint8_t*>(stream.data()),
                                 uint32_t(stream.size()));
    });
    if (raised.GetErrorCode() == 0) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), "abc");
    } else {
        EXPECT_STREQ(raised.GetFunction(), "OvCompressor::Load");
        EXPECT_STREQ(raised.GetFile(), "Compressor");
    }
    return raised.GetErrorCode();
}

}  // namespace

TEST(CompressorLoad, WithoutAnEngineNothingIsLoadedFromTheCurrentFolder)
{
    ScratchFolder scratch("no engine");
    CopyFileTo(build_paths::OvZlibWapi(), scratch / "ovzlibwapi.dll");
    // The library sits only in the current folder; the expected failure shows that Load does not
    // search there.
    CurrentFolder current(scratch.Path());
    {
        OvCompressor compressor;
        QEException raised = Raised([&] { compressor.Load(); });
        EXPECT_EQ(raised.GetErrorCode(), -17004);
        EXPECT_STREQ(raised.GetDescription(), "Could not load DLL or library.");
        EXPECT_FALSE(compressor.IsLoaded());
        EXPECT_FALSE(CompressionLibraryLoaded());
    }
}

TEST(CompressorLoad, AMissingLibraryIsLookedForAgainOnTheNextCall)
{
    ScratchFolder scratch("late library");
    TestEngine engine(scratch.Path());
    {
        OvCompressor compressor;
        // After two failed calls in a row the failure is not remembered, so once the library is
        // placed the third call loads it.
        EXPECT_EQ(UncompressAbc(compressor), -17004);
        EXPECT_EQ(UncompressAbc(compressor), -17004);
        engine.PlaceCompressionLibrary();
        EXPECT_EQ(UncompressAbc(compressor), 0);
        EXPECT_TRUE(compressor.IsLoaded());
        EXPECT_TRUE(CompressionLibraryLoaded());
    }
    EXPECT_FALSE(CompressionLibraryLoaded()) << "the compressor frees the library";
}

TEST(CompressorLoad, ALibraryWithoutTheEntryPointsStaysLoadedAndFailsEachTime)
{
    ScratchFolder scratch("no entry points");
    TestEngine engine(scratch.Path());
    // The engine module, copied under the library's name, loads but lacks the expected exports.
    CopyFileTo(build_paths::EngineModule(), engine.LibraryFolder() + "\\ovzlibwapi.dll");
    {
        OvCompressor compressor;
        QEException raised = Raised([&] { compressor.Load(); });
        EXPECT_EQ(raised.GetErrorCode(), -17005);
        EXPECT_STREQ(raised.GetDescription(), "Could not find function in library.");
        // The module stays mapped after the failed lookup, yet a second Load fails the same way
        // and IsLoaded stays false. The module is freed only once the compressor goes, which is
        // checked after the block.
        EXPECT_TRUE(CompressionLibraryLoaded());
        EXPECT_EQ(Raised([&] { compressor.Load(); }).GetErrorCode(), -17005);
        EXPECT_FALSE(compressor.IsLoaded());
    }
    EXPECT_FALSE(CompressionLibraryLoaded());
}

TEST(CompressorLoad, ADevelopmentBuildLoadsFromWin32BelowThePlainBinariesFolder)
{
    ScratchFolder scratch("dev library");
    TestEngine engine(scratch.Path(), TestEngine::Layout::Development);
    engine.PlaceCompressionLibrary();
    // Not from the development build's Release folder.
    CopyFileTo(build_paths::EngineModule(),
               scratch / "Engine\\Bin\\Win32\\Release\\ovzlibwapi.dll");
    // This compressor is not in an inner block, so the library stays loaded until the test's end.
    OvCompressor compressor;
    EXPECT_EQ(UncompressAbc(compressor), 0);
    char loaded[MAX_PATH] = {};
    // GetModuleFileNameA on the loaded module gives its full path, which is compared without case
    // against the Win32 copy.
    GetModuleFileNameA(GetModuleHandleA("ovzlibwapi.dll"), loaded, MAX_PATH);
    EXPECT_STRCASEEQ(loaded, (scratch / "Engine\\Bin\\Win32\\ovzlibwapi.dll").c_str());
}
