// Bounded waiting for tests: every wait has a limit.
#pragma once

#include <functional>

// Polls condition every pollMs until it holds (true) or timeoutMs pass (false).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 50);
