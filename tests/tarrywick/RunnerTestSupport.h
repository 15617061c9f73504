// Shared pieces of the tests that run the real runner.
#pragma once

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "NamedEvent.h"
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

// A stand-in for the parent installer whose id the runner is given: a sleeper
// that runs until End() (at most the hang limit), so that the test decides
// when the installer has finished. Ended when the object goes.
class ParentInstaller {
public:
    ParentInstaller();
    ~ParentInstaller();
    ParentInstaller(const ParentInstaller&) = delete;
    ParentInstaller& operator=(const ParentInstaller&) = delete;

    DWORD Id() const { return m_process.Id(); }
    ChildProcess& Process() { return m_process; }
    // Lets it end (exit code 0); the process may still be there on return.
    void End() { m_end.Set(); }

private:
    NamedEvent m_end;
    ChildProcess m_process;
};
