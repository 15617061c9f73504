/*
 * Runs seeded cases of the settings reader. Text turns a seed into a random settings file, built
 * from weighted lists of sections, keys, value pieces and line ends. RunCase writes that file
 * through the handle the constructor opened, reads it back through the functions the runner uses,
 * and throws BrokenPromise when a result breaks a rule. The constructor points the global
 * CustCmdsBaseFolder at the scratch folder and the destructor empties it. Every case of one
 * instance shares the open handle, the macro table and the write counter m_writes.
 */
#include "CustCmdsTextCases.h"

#include "CustCmdsBaseFolder.h"
#include "CustomCommandsSettings.h"
#include "MbcsText.h"
#include "OverrideFormat.h"
#include "PathMacroTable.h"
#include "RandomFormats.h"
#include "ScratchFolder.h"
#include "TrapText.h"
#include "WinSys.h"

#include <cstdio>
#include <vector>

namespace {

// Repeats make the two real section names likelier; the rest are headers in other case, with
// spaces, unclosed, empty or with a doubled bracket.
const std::vector<std::string> kSections = {
    "[CustomCommands]", "[CustomCommands]", "[Strings]", "[Strings]", "[customcommands]",
    " [Strings] ", "[Strings", "[]", "[CustomCommands]]",
};

// Real key names, then near misses of the command keys: other case, a leading zero, a negative
// index and spaces inside or before the name.
const std::vector<std::string> kKeys = {
    "Reboot", "ShowDialog", "WaitingMsg", "CompleteMsg", "InvokingMsg", "CompletedExitCode",
    "CompletedNoExitCode", "errorMsg", "errorTitle", "ContinueRunningMsg", "rebootMsg",
    "rebootTitle", "Commands_00", "Commands_-1", "commands_1", "Commands_ 2", " Commands_3",
};

// Pieces for building values: boolean spellings, path macros in both cases plus one unknown,
// characters that mean something in a settings line, a command, and printf conversions that would
// read arguments if a value were used as a format.
const std::vector<std::string> kValuePieces = {
    "TRUE", "true", "FALSE", "False", "<WinDir>", "<windir>", "<Temp>", "<InstallationDir>",
    "<ProgramFiles>", "<InstallerDir>", "<Bad>", "<", ">", "\"", "=", ";", "[", "]", "setup.exe",
    "SETUP.EXE", " /q", "msiexec", "%d", "%s",
};

// Half the values are assembled from kValuePieces, a quarter are random formats and a quarter are
// runs whose length EdgeLength picks.
std::string Value(TrapText& random)
{
    switch (random.Below(4)) {
    case 0:
        return RandomFormat(random);
    case 1:
        return random.Run(random.EdgeLength(random.OneIn(8)));
    default:
        return random.Text(kValuePieces, 8, 30);
    }
}

// Half the keys are Commands_ keys. nextCommand is passed by reference so the indices climb across
// one file's lines, and one draw in five jumps to an index below 8 to make gaps and repeats.
std::string Key(TrapText& random, int& nextCommand)
{
    switch (random.Below(4)) {
    case 0:
        return random.Pick(kKeys);
    case 1:
        return random.Text({"Commands_", "=", "[", "]", ";"}, 3, 0);
    default:
        // Mostly in order, so that lists of several commands are read.
        return "Commands_" + std::to_string(random.OneIn(5) ? random.Below(8) : nextCommand++);
    }
}

// Three of six ends are CRLF; the empty end joins the line to the next one, so keys and headers
// can land mid-line.
const std::vector<std::string> kLineEnds = {"\r\n", "\r\n", "\r\n", "\n", "\r", ""};

// First checks that the count ReadCustomCommands returned matches the array. Then checks that
// every non-empty command is trimmed at both ends, testing white space per character through the
// multibyte helpers rather than per byte.
void CheckCommands(const CStringArray& commands, int count)
{
    if (count != commands.GetSize())
        throw BrokenPromise("ReadCustomCommands counts " + std::to_string(count) + " of "
                            + std::to_string(commands.GetSize()) + " commands");
    for (int i = 0; i < count; ++i) {
        // A value of nothing but a space the profile functions keep (such as
        // the double-byte space) is stored and trims to an empty command.
        const CString& command = commands[i];
        if (command.IsEmpty())
            continue;
        if (mbcs::IsSpaceAt(command.GetString()))
            throw BrokenPromise("command " + std::to_string(i) + " begins with white space");
        int last = command.GetLength() - 1;
        // The final byte is tested only when NextBoundary leaves its index unchanged, that is when
        // it stands as a character of its own; for a one-byte command last is 0 and both ends test
        // the same byte.
        if (mbcs::NextBoundary(command.GetString(), command.GetLength(), last) == last
            && mbcs::IsSpaceAt(command.GetString() + last))
            throw BrokenPromise("command " + std::to_string(i) + " ends with white space");
    }
}

// A format the reader hands out is one the worker may use with its arguments.
void CheckFormat(const RunnerText& text, const char* kinds, uint32_t seed)
{
    CString format = GetFormat(text);
    std::string read;
    // ReadFormatArguments reports the conversions as a string of kind letters, which must equal
    // kinds exactly, so an extra, missing or differently typed conversion throws.
    if (!ReadFormatArguments(format, read) || read != kinds)
        throw BrokenPromise(std::string("the format of ") + text.key + " reads other arguments");
    CString line;
    // The arguments are the ones the kinds promise: one int for "d", otherwise an int and two
    // strings. The formatted line is not kept.
    if (read == "d")
        line.Format(format, static_cast<int>(seed));
    else
        line.Format(format, static_cast<int>(seed), "C:\\a command", "The system's text.");
}

// An override the check accepts formats the built-in arguments.
void CheckOverrideCheck(TrapText& random)
{
    // Drawn from the same stream as the section and key lookup, after them, so the override tried
    // follows from the seed.
    std::string override = RandomFormat(random);
    const RunnerText& text = random.OneIn(2) ? runner_text::CompletedExitCode : runner_text::ErrorMessage;
    // A rejected override is never formatted; only accepted ones are held to the promise.
    if (!IsUsableOverrideFormat(override.c_str(), text.builtIn))
        return;
    // _snprintf is bounded by the buffer size; the output is dropped, only the call with the
    // built-in arguments matters.
    char line[4096];
    if (text.builtIn == runner_text::CompletedExitCode.builtIn)
        _snprintf(line, sizeof line, override.c_str(), -3);
    else
        _snprintf(line, sizeof line, override.c_str(), 2, "cmd", "text");
}

}  // namespace

CustCmdsTextCases::CustCmdsTextCases(std::string name) : SeededReader(std::move(name))
{
    // WriteCustCmds supplies the file's path under the scratch folder. CREATE_ALWAYS then opens it
    // for writing with read and write sharing, so the profile functions can open it beside the
    // held handle.
    m_file = WriteCustCmds(m_folder.Path(), "");
    m_handle = CreateFileA(m_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Points the reader at the scratch folder for the instance's life; the destructor empties it
    // again.
    CustCmdsBaseFolder = m_folder.Path().c_str();
    // Built once and reused by every case's ReadCustomCommands.
    m_table = std::make_unique<PathMacroTable>(m_folder.Path().c_str(), "C:\\Tmp\\", "C:\\Target");
}

CustCmdsTextCases::~CustCmdsTextCases()
{
    CustCmdsBaseFolder.Empty();
    // A failed open leaves INVALID_HANDLE_VALUE, which is not closed.
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
}

// The same seed always yields the same text, and DescribeCase returns this very text.
std::string CustCmdsTextCases::Text(uint32_t seed)
{
    TrapText random(seed);
    std::string text;
    // One seed in 40 starts the file with one of two fixed leading byte sequences, ahead of any
    // section header.
    if (random.OneIn(40))
        text += random.OneIn(2) ? "\xEF\xBB\xBF" : "\xFF\xFE";
    int nextCommand = 0;
    // One file in ten draws from a much wider line count.
    int lines = random.OneIn(10) ? random.Below(80) : random.Below(16);
    for (int i = 0; i < lines; ++i) {
        // Of ten draws, two give a section header, one a comment opened by ; or #, one a line of =
        // and brackets, and six a key and value.
        switch (random.Below(10)) {
        case 0:
        case 1:
            text += random.Pick(kSections);
            break;
        case 2:
            text += (random.OneIn(2) ? ";" : "#") + random.Text({}, 4, 0);
            break;
        case 3:
            text += random.Text({"=", "[", "]"}, 6, 40);
            break;
        default:
            // The separators include spaces around = and an opening quote with no closing one of
            // its own.
            text += Key(random, nextCommand) + random.Pick(std::vector<std::string>{"=", " = ", "=", "=\""})
                + Value(random);
            break;
        }
        text += random.Pick(kLineEnds);
    }
    return text;
}

int CustCmdsTextCases::RunCase(uint32_t seed)
{
    const std::string text = Text(seed);
    // One handle for the whole run; the profile functions open the file
    // beside it.
    SetFilePointer(m_handle, 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    // SetEndOfFile cuts off whatever a longer earlier case left. Any failure returns the system
    // error code instead of 0.
    if (!WriteFile(m_handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
        || written != text.size() || !SetEndOfFile(m_handle))
        return static_cast<int>(GetLastError());
    // They also keep a parsed copy of the file while its time of last write
    // stays the same: every case gets a time of its own.
    ULARGE_INTEGER stamp;
    // FILETIME counts 100-nanosecond units, so each case is one second after the last: the first
    // write gets the base plus 10000000, the second the base plus 20000000.
    stamp.QuadPart = 130000000000000000ULL + ++m_writes * 10000000ULL;
    FILETIME time = {stamp.LowPart, stamp.HighPart};
    SetFileTime(m_handle, nullptr, nullptr, &time);

    char showDialog[1024] = {};
    // Read the way start-up reads it; the comparison's result is dropped.
    GetPrivateProfileStringA("CustomCommands", "ShowDialog", "", showDialog, sizeof showDialog,
                             CustCmdsPathFor(CustCmdsBaseFolder));
    (void)CString(showDialog).CompareNoCase("FALSE");

    CStringArray commands;
    bool reboot = false;
    // reboot starts false, so only the file can set it here.
    CheckCommands(commands, ReadCustomCommands(commands, reboot, *m_table));

    // None of these eight texts may come back empty; a missing or empty key has to fall back to
    // the built-in text.
    for (const RunnerText* runnerText :
         {&runner_text::Waiting, &runner_text::Complete, &runner_text::Invoking,
          &runner_text::CompletedNoExitCode, &runner_text::ErrorTitle, &runner_text::ContinueRunning,
          &runner_text::RebootMessage, &runner_text::RebootTitle}) {
        if (GetText(*runnerText).IsEmpty())
            throw BrokenPromise(std::string("the text of ") + runnerText->key + " is empty");
    }
    // Both formats must read exactly what the worker passes: one int, or an int and two strings.
    CheckFormat(runner_text::CompletedExitCode, "d", seed);
    CheckFormat(runner_text::ErrorMessage, "dss", seed);

    // A second stream derived from the seed, so these draws stay reproducible without changing the
    // file Text built.
    TrapText random(seed ^ 0x5eed5eedu);
    CString value;
    // Half the lookups use the real section and half a random one; keys are likewise real command
    // keys below 4 or random text.
    std::string section = random.OneIn(2) ? "CustomCommands" : random.Text({}, 2, 0);
    std::string key = random.OneIn(2) ? "Commands_" + std::to_string(random.Below(4)) : random.Text({}, 3, 0);
    // GetProfileValue reads m_file by path, and the length it returns must match the value it
    // stored.
    int length = GetProfileValue(value, m_file.c_str(), section.c_str(), key.c_str());
    if (length != value.GetLength())
        throw BrokenPromise("GetProfileValue gives a length other than its value's");
    CheckOverrideCheck(random);
    return 0;
}
