// The process-wide objects through a program of their own
// (ProcessObjectsChild): the order start-up builds them in, the order the
// exit steps run in, and what those steps release.
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "TextLines.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kStartUp = {
    "built EmptyDynamicString",
    "built EmptyCopyOnWriteMemory",  // asked for while the string is built
    "built ThreadFileExistsMap",
    "built DirectoryGetterMap",
    "built LargeLockPool",
    "built SmallLockPool",
    "built WaitGate",
    "built DebugStreamBuf",
    "built DebugStream",
    "built ClockCounter",
    "built ClockLock",
    "built EncodingNameSBCS",
    "built EncodingNameDBCS",
    "built EncodingNameUnicode",
};

// The reverse of the registrations: a constant object registers its exit
// step where start-up passes it.
const std::vector<std::string> kExit = {
    "released EncodingNameUnicode",
    "released EncodingNameDBCS",
    "released EncodingNameSBCS",
    "released ClockLock",
    "released ClockCounter",
    "released CompressorLoadLock",
    "released DebugStream",
    "released DebugStreamBuf",
    "released WaitGate",
    "released SmallLockPool",
    "released LargeLockPool",
    "released LoadedStringTable",
    "released OvCompressor",
    "released DirectoryGetterMap",
    "released FileExistsMapLock",
    "released ThreadFileExistsMap",
    "released EmptyDynamicString",
    "released EmptyCopyOnWriteMemory",
    "released EmptyBufferString",
};

const std::vector<std::string> kLockStates = {
    "SmallLockPool 3 kept",
    "SmallLockPool 10 kept",
    "LargeLockPool 0 kept",
    "LargeLockPool 255 kept",
    "WaitGate deleted",
    "ClockLock deleted",
    "pool entries 3 and 10 entered",
};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The child's record file, after it ended with status 0.
std::vector<std::string> RunChild(const ScratchFolder& scratch, const std::string& arguments)
{
    const std::string record = scratch / "record.txt";
    ChildProcess child("",
                       "\"" + WindowsPathOf(PROCESS_OBJECTS_CHILD) + "\" " + arguments, "",
                       EnvironmentWith("PROCESS_OBJECT_RECORD", record));
    EXPECT_TRUE(child.WaitForExit(kHangLimitMs));
    EXPECT_EQ(child.ExitCode(), 0u);
    return TextLines(ReadFileText(record));
}

}  // namespace

// Nothing loaded, no table built, no wait event made: each exit step finds
// nothing to free and the program ends cleanly. The pools' entries outlive
// their exit step; the single sections do not.
TEST(ProcessObjects, StartUpBuildsInOrderAndExitReleasesInReverse)
{
    ScratchFolder scratch("process objects");
    EXPECT_EQ(RunChild(scratch, "plain"),
              Joined({kStartUp, {"mark main", "mark main returns"}, kExit, kLockStates}));
}

TEST(ProcessObjects, ExitFreesWhatTheRunMade)
{
    ScratchFolder scratch("process objects used");
    EXPECT_EQ(RunChild(scratch, "used \"" + scratch / "engine" + "\""),
              Joined({kStartUp, {"mark main", "mark main returns"}, kExit, kLockStates,
                      {"ovzlibwapi.dll freed", "FileExistsMapLock event closed"}}));
}
