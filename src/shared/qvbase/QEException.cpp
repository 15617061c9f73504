/*
 * Builds, prints and raises QEException, and writes warnings to the shared debug stream. The first
 * constructor resolves an empty description to the error code's text and can write the report at
 * once; the second keeps its description unchanged. Print lays out the multi-line report that
 * those dumps use. The Throw helpers construct an exception and throw it by value, and
 * ReportWarning writes a two-line warning only when the diagnostic level is above zero. Every
 * write to the debug stream holds the debug stream lock.
 */
#include "QEException.h"

#include "DebugStream.h"
#include "ErrorCodes.h"
#include "FormatString.h"

#include <locale>

namespace {

// Passed as the "where caught" text when the report is written at construction.
constexpr const char* kDumpedWhere = "Debugging When Exception Constructed";

// A null text would put the stream into a failed state for good.
const char* Text(const char* text)
{
    return text ? text : "";
}

// Formats the integer with FormatString, so the locale imbued by Print adds no digit grouping; 16
// bytes hold even "-2147483648" and its terminator.
struct Decimal {
    explicit Decimal(int value) { FormatString(text, sizeof text, "%d", value); }
    char text[16];
};

std::ostream& operator<<(std::ostream& stream, const String& text)
{
    return stream << text.GetText();
}

}  // namespace

QEException::QEException(const char* description, const char* function, int errorCode,
                         bool dumpNow, int apiErrorCode, const char* source, const char* file,
                         int line, const char* compilationDate, const char* compilationTime)
    : line_(line), errorCode_(errorCode), apiErrorCode_(apiErrorCode), function_(function),
      source_(source), compilationDate_(compilationDate), compilationTime_(compilationTime),
      file_(file)
{
    // A non-empty argument wins, then the code's text when the code is nonzero; code 0 with no
    // text leaves the description empty.
    if (description && *description)
        description_.Assign(description);
    else if (errorCode != 0)
        description_.Assign(*GetErrorCodeText(errorCode).GetValue());
    if (dumpNow) {
        // The lock keeps reports from different threads from interleaving on the shared stream.
        OSLockGuard report(GetDebugStreamLock().Section());
        Print(kDumpedWhere, GetDebugStream());
    }
}

QEException::QEException(const String& description, const char* function, int errorCode,
                         int apiErrorCode, const char* file, int line,
                         const char* compilationTime)
    : line_(line), errorCode_(errorCode), apiErrorCode_(apiErrorCode), function_(function),
      description_(description), compilationDate_(__DATE__), compilationTime_(compilationTime),
      file_(file)
{
}

QEException::~QEException() = default;

std::ostream& QEException::Print(const char* whereCaught, std::ostream& stream) const
{
    stream.imbue(std::locale());
    stream << description_ << std::endl;
    stream << "Error Code: " << errorCode_ << std::endl;
    // Neither constructor sets an API function, so this line appears only after SetAPIFunction.
    if (!apiFunction_.IsEmpty())
        stream << "API Function: " << apiFunction_ << ", API Error Code: "
               << Decimal(apiErrorCode_).text << std::endl;
    if (!source_.IsEmpty())
        stream << "Source:'" << source_ << "'" << std::endl;
    stream << "Where raised:  " << std::endl;
    stream << "  function:  " << function_ << std::endl;
    stream << "  file:  " << file_ << std::endl;
    stream << "  line:  " << Decimal(line_).text << std::endl;
    stream << "  compilation time:  " << compilationTime_ << "  " << compilationDate_ << std::endl;
    stream << std::endl;
    stream << "Where caught:  " << Text(whereCaught) << std::endl;
    return stream;
}

void ThrowError(const char* description, const char* function, int errorCode, int apiErrorCode,
                const char* file, int line, const char* compilationTime)
{
    // No source and no immediate dump; the date is this unit's.
    throw QEException(description, function, errorCode, false, apiErrorCode, nullptr, file, line,
                      __DATE__, compilationTime);
}

void ThrowErrorWithText(const String& description, const char* function, int errorCode,
                        int apiErrorCode, const char* file, int line, const char* compilationTime)
{
    throw QEException(description, function, errorCode, apiErrorCode, file, line,
                      compilationTime);
}

void ThrowInvalidArgument(const char* description, const char* function, const char* file,
                          int line, const char* compilationTime)
{
    // Without diagnostics the exception carries the code's own text.
    const char* text = GetDiagnosticLevel() > 0 ? description : "";
    // The empty text makes the constructor take the text of QE_PROGRAM_ERROR, and dumpNow writes
    // the report even when the level is 0.
    throw QEException(text, function, QE_PROGRAM_ERROR, true, 0, nullptr, file, line, __DATE__,
                      compilationTime);
}

void ReportWarning(const char* text, const char* function, int line, const char* file,
                   const char* compilationDate, const char* compilationTime)
{
    // At level 0 or below the warning is dropped entirely.
    if (GetDiagnosticLevel() <= 0)
        return;
    OSLockGuard report(GetDebugStreamLock().Section());
    std::ostream& stream = GetDebugStream();
    stream << "WARNING! '" << Text(text) << "' Line " << Decimal(line).text << " in function "
           << Text(function) << " in file " << Text(file) << std::endl;
    stream << "Compilation Date: " << Text(compilationDate)
           << " Compilation Time: " << Text(compilationTime) << std::endl;
}
