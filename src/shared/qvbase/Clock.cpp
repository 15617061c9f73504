/*
 * Turns performance-counter or tick-count readings into seconds and keeps the process's
 * elapsed-time origin, which the first GetElapsedSeconds sets under the clock lock.
 */
#include "Clock.h"

#include "critsect.h"

namespace {

// High 32 bits signed, low 32 bits unsigned.
double ToDouble(const LARGE_INTEGER& value)
{
    // HighPart is signed, so a count with its top bit set gives a negative double, which
    // GetCurrentSeconds reads again.
    return double(value.HighPart) * 4294967296.0 + double(value.LowPart);
}

bool baseSet = false;
double baseSeconds = 0.0;

}  // namespace

ClockCounter ReadClockCounter(CounterFrequencyQuery query)
{
    ClockCounter counter;
    LARGE_INTEGER counts;
    // A zero frequency would turn every reading into a division by zero.
    if (query(&counts) && counts.QuadPart > 0) {
        counter.have = true;
        counter.frequency = ToDouble(counts);
    }
    return counter;
}

double GetCurrentSeconds(const ClockCounter& counter)
{
    if (!counter.have)
        return double(GetTickCount()) / 1000.0;
    double seconds = 0.0;
    // Keeps the first reading that is not negative; after 100 negative readings the last one is
    // returned.
    for (int i = 0; i < 100; ++i) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        seconds = ToDouble(now) / counter.frequency;
        if (seconds >= 0.0)
            break;
    }
    return seconds;
}

double GetCurrentSeconds()
{
    return GetCurrentSeconds(GetClockCounter());
}

double GetElapsedSeconds()
{
    OSLockGuard guard(GetClockLock().Section());
    double now = GetCurrentSeconds();
    if (!baseSet) {
        baseSet = true;
        baseSeconds = now;
    }
    return now - baseSeconds;
}
