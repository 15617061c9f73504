/*
 * Sends buffered stream text to the debugger in chunks of at most 200 characters, and reads the
 * diagnostic level from the registry on first use.
 */
#include "DebugStream.h"

#include "REGISTRY.h"

std::atomic<int32_t> DiagnosticLevel{0};
std::atomic<bool> DiagnosticLevelRead{false};

DebugStreamBuf::DebugStreamBuf() : std::strstreambuf(buffer_, kPutAreaSize, buffer_)
{
    // An empty get area, and a put area of 200 characters, leaving buffer_[200] free for the
    // terminator that SendBuffered writes.
    setg(buffer_, buffer_, buffer_);
    setp(buffer_, buffer_ + kPutAreaSize);
}

DebugStreamBuf::~DebugStreamBuf() = default;

void DebugStreamBuf::SendBuffered()
{
    *pptr() = '\0';  // at most the 201st character
    OutputDebugStringA(buffer_);
    // Resets the put pointer to the start, so the next write refills the area from its beginning.
    setp(buffer_, buffer_ + kPutAreaSize);
}

int DebugStreamBuf::overflow(int c)
{
    SendBuffered();
    if (c != EOF) {
        const char single[2] = {char(c), '\0'};
        OutputDebugStringA(single);
    }
    return 0;
}

int DebugStreamBuf::sync()
{
    SendBuffered();
    return 0;
}

OSCriticalSection& GetDebugStreamLock()
{
    return StaticLockPools::Small(StaticLockPools::kDebugStreamEntry);
}

int GetDiagnosticLevel()
{
    // There is no lock here, so concurrent first callers may each call ReadDiagnosticLevel before
    // the flag is set.
    if (!DiagnosticLevelRead.load(std::memory_order_acquire)) {
        ReadDiagnosticLevel();
        DiagnosticLevelRead.store(true, std::memory_order_release);
    }
    return DiagnosticLevel.load(std::memory_order_relaxed);
}
