/*
 * Builds CustCmds.ini texts and helper-program commands for the runner tests. It also runs
 * ParentInstaller, a sleeper that waits on a named event, is released by End and is waited for
 * when the object goes.
 */
#include "RunnerTestSupport.h"

#include "Waiting.h"

std::string CustCmdsText(const std::string& customCommandsLines, const std::string& stringsLines)
{
    std::string text = "[CustomCommands]\r\n" + customCommandsLines;
    if (!stringsLines.empty())
        text += "[Strings]\r\n" + stringsLines;
    return text;
}

std::string RecorderCommand(const std::string& arguments)
{
    std::string command = "\"" + build_paths::Recorder() + "\"";
    if (!arguments.empty())
        command += " " + arguments;
    return command;
}

std::string SleeperCommand(int ms, int exitCode)
{
    return "\"" + build_paths::Sleeper() + "\" ms=" + std::to_string(ms) + " exit="
        + std::to_string(exitCode);
}

ParentInstaller::ParentInstaller()
    : m_end("parent-end"), m_process("", SleeperCommand(kHangLimitMs) + " until=" + m_end.Name())
{
}

ParentInstaller::~ParentInstaller()
{
    // End comes first so the sleeper can finish, and the wait stops at the hang limit.
    End();
    m_process.WaitForExit(kHangLimitMs);
}
