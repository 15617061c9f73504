// Shared pieces of the tests that run the real runner.
#pragma once

#include "BuildPaths.h"
#include "RunnerSession.h"
#include "ScratchFolder.h"

#include <string>

// "[CustomCommands]" with the given lines, then "[Strings]" with its lines.
std::string CustCmdsText(const std::string& customCommandsLines,
                         const std::string& stringsLines = std::string());

// A command that starts the recorder helper with the given arguments.
std::string RecorderCommand(const std::string& arguments = std::string());

// A command that starts the sleeper helper for ms milliseconds.
std::string SleeperCommand(int ms, int exitCode = 0);
