// QEException: the one exception type of the foundation library, thrown by
// value and caught by reference. It carries a negative framework error code,
// the system error behind it, a description (the code's text when the raise
// gives none), the raising operation ("Class::Method"), source unit, line and
// build date and time.
//
//   ThrowError(nullptr, "String::AllocSysString", -17000, 0, "qestring",
//              __LINE__, __TIME__);   // description "Out of memory."
//
// Only the core of the type stands so far: the main constructor, the raise
// ThrowError, the warning reporter and the read accessors. Still to be added,
// without changing these signatures: the setters, the text constructor,
// ThrowErrorWithText, ThrowInvalidArgument, the path field, Print and the
// report written by dumpNow, and the diagnostic level that turns warnings on.
#pragma once

#include "qestring.h"

class QEException {
public:
    // description may be null or "" (the code's text is taken, or nothing for
    // code 0); function and source null read as empty.
    QEException(const char* description, const char* function, int errorCode, bool dumpNow,
                int apiErrorCode, const char* source, const char* file, int line,
                const char* compilationDate, const char* compilationTime);
    virtual ~QEException();

    virtual int GetLine() const { return line_; }
    virtual int GetErrorCode() const { return errorCode_; }
    virtual int GetAPIErrorCode() const { return apiErrorCode_; }
    virtual const char* GetFunction() const { return function_.GetText(); }
    virtual const char* GetAPIFunction() const { return apiFunction_.GetText(); }
    virtual const char* GetDescription() const { return description_.GetText(); }
    virtual const char* GetCompilationDate() const { return compilationDate_.GetText(); }
    virtual const char* GetCompilationTime() const { return compilationTime_.GetText(); }
    virtual const char* GetFile() const { return file_.GetText(); }
    virtual const char* GetSource() const { return source_.GetText(); }
    virtual int GetTag() const { return tag_; }

private:
    int line_;
    int errorCode_;
    int apiErrorCode_;
    StaticString<256> function_;
    StaticString<256> source_;
    StaticString<64> apiFunction_;
    DynamicString description_;
    StaticString<64> compilationDate_;
    StaticString<64> compilationTime_;
    StaticString<256> file_;
    int tag_ = 0;
};

// Raises errorCode from function (a null or empty description takes the
// code's text). Never returns.
[[noreturn]] void ThrowError(const char* description, const char* function, int errorCode,
                             int apiErrorCode, const char* file, int line,
                             const char* compilationTime);

// Writes "WARNING! '<text>' Line <line> in function <function> in file <file>"
// and the build date and time to the debugger output when diagnostics are on.
// Diagnostics are off until the diagnostic level is read from the registry,
// so for now it writes nothing.
void ReportWarning(const char* text, const char* function, int line, const char* file,
                   const char* compilationDate, const char* compilationTime);
