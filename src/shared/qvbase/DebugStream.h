// Diagnostic output: the library's reports and warnings go, as text lines, to
// the debugger output (OutputDebugStringA) and nowhere else.
//   DebugStreamBuf      a strstreambuf over its own 200-character put area;
//                       a flush (std::endl) sends the buffered text as one
//                       message; a full area is sent, then the next character
//                       on its own, so a long text arrives as 200, 1, 200, 1,
//                       ... characters and the rest at the next flush;
//   GetDebugStream()    the process-wide stream over the one buffer;
//   GetDebugStreamLock() small-pool entry 3: writers hold it for a whole report;
//   DiagnosticLevel     read once from the registry value "DiagnosticLevel"
//                       (REGISTRY's ReadDiagnosticLevel); above 0 turns
//                       warnings on, 0, missing or negative means off.
//
//   {
//       OSLockGuard report(GetDebugStreamLock().Section());
//       GetDebugStream() << "line" << std::endl;   // one message "line\n"
//   }
//
// Text left in the put area when the process ends is never sent. The stream
// and its buffer are process-wide objects (ProcessObjects.h): a static
// initialiser of any unit may write to them.
#pragma once

#include "critsect.h"

#include <atomic>
#include <cstdint>
#include <ostream>

// The standard library marks the header as antiquated; the buffer class is
// still the one this stream is built on.
#pragma push_macro("__DEPRECATED")
#undef __DEPRECATED
#include <strstream>
#pragma pop_macro("__DEPRECATED")

class DebugStreamBuf : public std::strstreambuf {
public:
    static constexpr int kPutAreaSize = 200;

    DebugStreamBuf();
    ~DebugStreamBuf() override;  // sends nothing
    DebugStreamBuf(const DebugStreamBuf&) = delete;
    DebugStreamBuf& operator=(const DebugStreamBuf&) = delete;

protected:
    // Sends the buffered text, then c alone (unless end-of-file). Returns 0.
    int overflow(int c) override;
    // Sends the buffered text. Returns 0.
    int sync() override;

private:
    void SendBuffered();

    char buffer_[kPutAreaSize + 1];  // the put area and the terminator a send writes
};

// The process's one buffer, and the stream over it.
DebugStreamBuf& GetDebugStreamBuf();
std::ostream& GetDebugStream();
OSCriticalSection& GetDebugStreamLock();

// The process-wide level and whether it has been read. Readers follow one
// contract: when the flag is clear, call ReadDiagnosticLevel and set the flag
// after it returns (a read that raises leaves it clear).
extern std::atomic<int32_t> DiagnosticLevel;
extern std::atomic<bool> DiagnosticLevelRead;

// The level, read first when not yet read. Raises what the registry read
// raises (-17002 for a value of the wrong type or one that cannot be read).
int GetDiagnosticLevel();
