// QEException: the one exception type of the foundation library, thrown by
// value and caught by reference. It carries a negative framework error code,
// the system error behind it, a description (the code's text when the raise
// gives none), the raising operation ("Class::Method"), source unit, line and
// build date and time, and prints itself as a multi-line report.
//
//   ThrowError(nullptr, "String::AllocSysString", -17000, 0, "qestring",
//              __LINE__, __TIME__);   // description "Out of memory."
//   ThrowInvalidArgument("Subkey path cannot be NULL.", "QVRegistry::OpenKeyIfExists",
//                        "REGISTRY", __LINE__, __TIME__);
//       // -17001; the caller's text only when DiagnosticLevel > 0, else
//       // "Program Error."; the report is written to the debug stream
//
// Fixed-size fields (function, source, file: 256; apiFunction, dates: 64;
// the path: 260) cut longer texts between characters; the description is never
// cut. A copy shares the description's buffer until one side changes it.
#pragma once

#include "PATH.h"
#include "qestring.h"

#include <ostream>

class QEException {
public:
    // description may be null or "" (the code's text is taken, or nothing for
    // code 0); function and source null read as empty. dumpNow writes the
    // report to the debug stream at once, whatever the diagnostic level.
    QEException(const char* description, const char* function, int errorCode, bool dumpNow,
                int apiErrorCode, const char* source, const char* file, int line,
                const char* compilationDate, const char* compilationTime);
    // Takes description unchanged, also an empty one; the build date is the
    // exception's own; source empty; never dumps.
    QEException(const String& description, const char* function, int errorCode,
                int apiErrorCode, const char* file, int line, const char* compilationTime);
    QEException(const QEException& other) = default;
    virtual ~QEException();

    virtual void SetLine(int line) { line_ = line; }
    virtual int GetLine() const { return line_; }
    virtual void SetErrorCode(int code) { errorCode_ = code; }
    virtual int GetErrorCode() const { return errorCode_; }
    virtual void SetAPIErrorCode(int code) { apiErrorCode_ = code; }
    virtual int GetAPIErrorCode() const { return apiErrorCode_; }

    virtual void SetFunction(const String& function) { function_.Assign(function); }
    virtual void SetFunction(const char* function) { function_.Assign(function); }  // null: empty
    virtual void GetFunction(String& out) const { out.Assign(function_); }
    virtual const char* GetFunction() const { return function_.GetText(); }
    virtual void SetAPIFunction(const String& function) { apiFunction_.Assign(function); }
    virtual void SetAPIFunction(const char* function) { apiFunction_.Assign(function); }
    virtual void GetAPIFunction(String& out) const { out.Assign(apiFunction_); }
    virtual const char* GetAPIFunction() const { return apiFunction_.GetText(); }
    virtual void SetDescription(const String& text) { description_.Assign(text); }
    virtual void SetDescription(const char* text) { description_.Assign(text); }
    virtual void GetDescription(String& out) const { out.Assign(description_); }
    virtual const char* GetDescription() const { return description_.GetText(); }
    virtual void SetCompilationDate(const String& date) { compilationDate_.Assign(date); }
    virtual void SetCompilationDate(const char* date) { compilationDate_.Assign(date); }
    virtual void GetCompilationDate(String& out) const { out.Assign(compilationDate_); }
    virtual const char* GetCompilationDate() const { return compilationDate_.GetText(); }
    virtual void SetCompilationTime(const String& time) { compilationTime_.Assign(time); }
    virtual void SetCompilationTime(const char* time) { compilationTime_.Assign(time); }
    virtual void GetCompilationTime(String& out) const { out.Assign(compilationTime_); }
    virtual const char* GetCompilationTime() const { return compilationTime_.GetText(); }
    virtual void SetFile(const String& file) { file_.Assign(file); }
    virtual void SetFile(const char* file) { file_.Assign(file); }
    virtual void GetFile(String& out) const { out.Assign(file_); }
    virtual const char* GetFile() const { return file_.GetText(); }
    virtual void SetSource(const String& source) { source_.Assign(source); }
    virtual void SetSource(const char* source) { source_.Assign(source); }  // null: empty
    virtual void GetSource(String& out) const { out.Assign(source_); }
    virtual const char* GetSource() const { return source_.GetText(); }

    virtual void PrependToDescription(const String& text) { description_.Insert(text, 0); }
    virtual void AppendToDescription(const String& text) { description_.Append(text); }
    virtual void SetTag(int tag) { tag_ = tag; }
    virtual int GetTag() const { return tag_; }
    // The path's text is copied as it is, in both directions.
    virtual void SetPath(const PathBase& path) { path_ = path.GetText(); }
    virtual const char* GetPath() const { return path_.GetText(); }
    virtual void GetPath(PathBase& out) const { out = path_.GetText(); }

    // The report, every line ended by std::endl, the stream's locale first set
    // to the global one:
    //   <description>
    //   Error Code: <code>
    //   API Function: <apiFunction>, API Error Code: <n>   (only with an API function)
    //   Source:'<source>'                                  (only with a source)
    //   Where raised:                                      (two blanks after the colon)
    //     function:  <function>
    //     file:  <file>
    //     line:  <line>
    //     compilation time:  <time>  <date>
    //   (empty line)
    //   Where caught:  <whereCaught>
    virtual std::ostream& Print(const char* whereCaught, std::ostream& stream) const;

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
    Path path_;
};

// Raises errorCode from function (a null or empty description takes the
// code's text). Never returns.
[[noreturn]] void ThrowError(const char* description, const char* function, int errorCode,
                             int apiErrorCode, const char* file, int line,
                             const char* compilationTime);
// Raises errorCode with description as it is, also when empty. Never returns.
[[noreturn]] void ThrowErrorWithText(const String& description, const char* function,
                                     int errorCode, int apiErrorCode, const char* file, int line,
                                     const char* compilationTime);
// Raises the programming error -17001 (API error 0) and writes its report to
// the debug stream. Its description is the caller's only when the diagnostic
// level is above 0, else the table text of -17001. Raises the level read's
// -17002 instead when the level cannot be read. Never returns.
[[noreturn]] void ThrowInvalidArgument(const char* description, const char* function,
                                       const char* file, int line, const char* compilationTime);

// When the diagnostic level is above 0, writes to the debug stream
//   WARNING! '<text>' Line <line> in function <function> in file <file>
//   Compilation Date: <date> Compilation Time: <time>
// Raises the level read's -17002 when the level cannot be read.
void ReportWarning(const char* text, const char* function, int line, const char* file,
                   const char* compilationDate, const char* compilationTime);
