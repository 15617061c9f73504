// Bounded waiting for tests: every wait has a limit.
//
// The limits hold on a machine many times slower than a native one (an
// emulator, a loaded machine with two cores). Two kinds of wait:
//   - for something that must happen (a window appears, a process ends, a
//     record is written, a thread catches up): the limit only guards against
//     a hang, so it is long; it costs nothing when the thing happens;
//   - a look that checks that something does NOT happen ("still running",
//     "not taken"): short, since slowness can only make it pass more easily.
//     It never stands in for waiting until a state is reached.
// No test checks how long something took: durations are measured in bench/.
#pragma once

#include <functional>
#include <string>

// The limit of every wait for something that must happen; for a long run of
// steps, the limit of a step (WaitWhileProgressing).
constexpr int kHangLimitMs = 5 * 60 * 1000;

// Polls condition every pollMs until it holds (true) or timeoutMs pass (false).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 50);

// The same for a run of many steps, however long it takes as a whole: polls
// condition until it holds (true), or until progress() has given the same
// value for stallMs (false: the run stalled).
bool WaitWhileProgressing(const std::function<bool()>& condition, const std::function<std::string()>& progress,
                          int stallMs = kHangLimitMs, int pollMs = 100);
