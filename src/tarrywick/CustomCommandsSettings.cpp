/*
 * Reads the settings file through GetPrivateProfileStringA. ReadProfileStringGrow is the one read
 * loop; GetProfileValue wraps it with its own buffer and a CString result, and ReadCustomCommands
 * and the message readers build on GetProfileValue. An empty file path means the file below
 * CustCmdsBaseFolder, so that string must be set before commands or texts are read. The
 * runner_text entries pair each "Strings" key with the text used when no override is given.
 */
#include "CustomCommandsSettings.h"

#include "CustCmdsBaseFolder.h"
#include "OverrideFormat.h"
#include "PathMacroTable.h"
#include "WinSys.h"

#include <climits>
#include <cstdlib>

namespace {

const char kCustomCommands[] = "CustomCommands";
const char kStrings[] = "Strings";
const int kFirstBufferSize = 1024;

}  // namespace

namespace runner_text {
const RunnerText Waiting = {"WaitingMsg", "Waiting for parent installer to complete..."};
const RunnerText Complete = {"CompleteMsg", "Parent installer complete."};
const RunnerText Invoking = {"InvokingMsg", "Invoking "};
const RunnerText CompletedExitCode = {"CompletedExitCode", "Completed exit code:%d"};
const RunnerText CompletedNoExitCode = {"CompletedNoExitCode", "Completed"};
const RunnerText ErrorMessage = {"errorMsg", "Error code:%d occurred on command %s\n%s\n"};
const RunnerText ErrorTitle = {"errorTitle", "Error"};
const RunnerText ContinueRunning = {"ContinueRunningMsg", "\nDo you want to continue running commands?"};
const RunnerText RebootMessage = {"rebootMsg", "Do you want to reboot the system now?"};
const RunnerText RebootTitle = {"rebootTitle", "Reboot"};
}  // namespace runner_text

CString CustCmdsPathFor(const CString& installationFolder)
{
    return installationFolder + "\\Setup\\CustCmds.ini";
}

int ReadProfileStringGrow(const char* section, const char* key, char*& buffer, int& size,
                          const char* file)
{
    CString defaultFile;
    // defaultFile holds the default path's characters for the whole loop, since file points into
    // it.
    if (!file || !*file) {
        defaultFile = CustCmdsPathFor(CustCmdsBaseFolder);
        file = defaultFile;
    }
    for (;;) {
        DWORD read = GetPrivateProfileStringA(section, key, "", buffer, size, file);
        // GetPrivateProfileStringA returns size - 1 when it truncated the value, so only that
        // count can mean more text; any other count is the whole value. A 1023-byte read into 1024
        // bytes doubles the buffer to 2048 and reads again.
        if (static_cast<int>(read) != size - 1)
            return static_cast<int>(read);
        // The value filled the buffer: it may go on.
        if (size > INT_MAX / 2)
            return 0;
        int larger = size * 2;
        // The old buffer is freed only after the larger one exists, so after a failed allocation
        // the caller's buffer and size still match.
        char* grown = static_cast<char*>(std::calloc(static_cast<size_t>(larger), 1));
        if (!grown)
            return 0;
        std::free(buffer);
        buffer = grown;
        size = larger;
    }
}

int ReadCustCmdsValue(const char* section, const char* key, char*& buffer, int& size)
{
    return ReadProfileStringGrow(section, key, buffer, size, "");
}

int GetProfileValue(CString& out, const char* file, const char* section, const char* key)
{
    out.Empty();
    int size = kFirstBufferSize;
    char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    if (!buffer)
        return 0;
    int read = ReadProfileStringGrow(section, key, buffer, size, file);
    // A zero read, or a memory failure while copying, leaves out empty, so the caller sees the
    // same 0 as for a missing key.
    if (read > 0) {
        try {
            out = CString(buffer, read);
        } catch (const CMemoryException&) {
            out.Empty();
        }
    }
    std::free(buffer);
    return out.GetLength();
}

int ReadCustomCommands(CStringArray& commands, bool& reboot, PathMacroTable& table)
{
    CString value;
    GetProfileValue(value, "", kCustomCommands, "Reboot");
    // The comparison is exact and case-sensitive: "true" or "TRUE " leaves reboot as it was.
    if (value == "TRUE")
        reboot = true;

    int count = 0;
    // Keys must run from 0 without gaps: a missing or empty Commands_2 ends the list, so
    // Commands_3 is never read.
    for (;; ++count) {
        CString key;
        key.Format("Commands_%d", count);
        if (GetProfileValue(value, "", kCustomCommands, key) == 0 || value.IsEmpty())
            break;
        // Growing by one element before each store keeps index count valid for ElementAt.
        commands.SetSize(count + 1);
        CString& command = commands.ElementAt(count);
        command = value;
        // Trimming comes before expansion, so white space that a macro's value brings to either
        // end is kept.
        command.Trim();
        table.Expand(command);
    }
    return count;
}

CString GetMessageString(const CString& key, const CString& builtIn)
{
    CString value;
    GetProfileValue(value, "", kStrings, key);
    // An override that is present but empty counts as missing.
    return value.IsEmpty() ? builtIn : value;
}

CString GetMessageFormat(const CString& key, const CString& builtIn)
{
    CString value = GetMessageString(key, builtIn);
    // When no override exists, value already equals builtIn, and either way the result is builtIn.
    return IsUsableOverrideFormat(value, builtIn) ? value : builtIn;
}

CString GetText(const RunnerText& text)
{
    return GetMessageString(text.key, text.builtIn);
}

CString GetFormat(const RunnerText& text)
{
    return GetMessageFormat(text.key, text.builtIn);
}
