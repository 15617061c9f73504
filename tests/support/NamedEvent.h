// A manual-reset event with a name of its own, made by a test for a helper
// program to wait on (a sleeper's "until=", the chained installer's start).
#pragma once

#include "WinSys.h"

#include <string>

class NamedEvent {
public:
    // "tw-<purpose>-<process id>-<count>", not set. Throws std::runtime_error
    // when the event cannot be made.
    explicit NamedEvent(const std::string& purpose);
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    const std::string& Name() const { return m_name; }
    void Set();

private:
    std::string m_name;
    HANDLE m_event = nullptr;
};
