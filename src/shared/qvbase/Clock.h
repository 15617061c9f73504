// The process-wide elapsed-time clock, in seconds as a double: the
// high-resolution performance counter when the system has one (its frequency
// is read once, at start-up), else the system tick count.
//
//   GetElapsedSeconds();   // 0.0 on the first call of the process
//   ...                    // later: seconds since that call, never decreasing
//
// Nothing here fails.
#pragma once

#include "WinSys.h"

class OSCriticalSection;

// The performance counter as start-up finds it.
struct ClockCounter {
    bool have = false;
    double frequency = 0.0;  // counts per second
};

using CounterFrequencyQuery = BOOL(WINAPI*)(LARGE_INTEGER*);
// Asks query for the counter's frequency: a failure, or a frequency of 0,
// leaves no counter.
ClockCounter ReadClockCounter(CounterFrequencyQuery query = QueryPerformanceFrequency);

// The process's counter, read at start-up (or on first use before it).
const ClockCounter& GetClockCounter();
// Guards the base time of GetElapsedSeconds.
OSCriticalSection& GetClockLock();

// The current reading, from an arbitrary origin: the counter's, or the tick
// count's without one.
double GetCurrentSeconds(const ClockCounter& counter);
double GetCurrentSeconds();
// Seconds since the first call of GetElapsedSeconds in the process.
double GetElapsedSeconds();
