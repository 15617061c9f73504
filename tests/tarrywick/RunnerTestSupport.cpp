#include "RunnerTestSupport.h"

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
