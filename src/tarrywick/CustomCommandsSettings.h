// The deployment's settings file "<installation folder>\Setup\CustCmds.ini":
// section "CustomCommands" ("ShowDialog", "Reboot", "Commands_0", ...) and
// section "Strings" (overrides of the runner's ten texts). Read through the
// Windows profile functions, never written, nothing cached.
#pragma once

#include "CString.h"
#include "CStringArray.h"

class PathMacroTable;

// Path of the settings file below an installation folder.
// "C:\Inst" => "C:\Inst\Setup\CustCmds.ini"
CString CustCmdsPathFor(const CString& installationFolder);

// Reads section/key of file (empty: CustCmdsBaseFolder's settings file) into a
// buffer that starts at 1024 bytes and doubles while the value fills it.
// Returns the bytes read; 0 when the key is missing, empty, or memory runs out.
// buffer and size may be replaced by a larger allocation (free with std::free).
int ReadProfileStringGrow(const char* section, const char* key, char*& buffer, int& size,
                          const char* file);

// The same read with the path of CustCmdsBaseFolder's settings file.
int ReadCustCmdsValue(const char* section, const char* key, char*& buffer, int& size);

// out = the value (empty first); returns its length in bytes.
int GetProfileValue(CString& out, const char* file, const char* section, const char* key);

// Fills commands from index 0 with "Commands_0", "Commands_1", ... up to the
// first missing or empty key, each trimmed and with its path macros expanded;
// sets reboot (never clears it) when "Reboot" is exactly "TRUE". Returns the
// number of commands.
int ReadCustomCommands(CStringArray& commands, bool& reboot, PathMacroTable& table);

// The "Strings" override of key, or builtIn when it is missing or empty.
CString GetMessageString(const CString& key, const CString& builtIn);

// The same for a printf format: an override that does not read exactly the
// built-in format's arguments is not used.
CString GetMessageFormat(const CString& key, const CString& builtIn);

// The runner's texts: key in section "Strings" and built-in text.
struct RunnerText {
    const char* key;
    const char* builtIn;
};

namespace runner_text {
extern const RunnerText Waiting;
extern const RunnerText Complete;
extern const RunnerText Invoking;
extern const RunnerText CompletedExitCode;    // format: int exit code
extern const RunnerText CompletedNoExitCode;
extern const RunnerText ErrorMessage;         // format: int error, command, system text
extern const RunnerText ErrorTitle;
extern const RunnerText ContinueRunning;
extern const RunnerText RebootMessage;
extern const RunnerText RebootTitle;
}  // namespace runner_text

CString GetText(const RunnerText& text);
CString GetFormat(const RunnerText& text);
