// The process-wide elapsed-time clock, in seconds as a double: the
// high-resolution performance counter when the system has one (its frequency
// is read once, at the latest at start-up), else the system tick count.
//
//   GetElapsedSeconds();   // 0.0 on the first call of the process
//   ...                    // later: seconds since that call, never decreasing
//
// Nothing here fails.
#pragma once

// The current reading, from an arbitrary origin.
double GetCurrentSeconds();
// Seconds since the first call of GetElapsedSeconds in the process.
double GetElapsedSeconds();
