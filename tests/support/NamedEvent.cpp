/*
 * Makes a named manual-reset event that starts unset. Its name joins the purpose, the process id
 * and a counter, so no two events of one process share a name; Set signals it until it is closed.
 */
#include "NamedEvent.h"

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<int> g_count{0};

}  // namespace

NamedEvent::NamedEvent(const std::string& purpose)
    : m_name("tw-" + purpose + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(g_count++))
{
    m_event = CreateEventA(nullptr, TRUE, FALSE, m_name.c_str());
    if (!m_event)
        throw std::runtime_error("cannot make the event " + m_name + ": error " + std::to_string(GetLastError()));
}

NamedEvent::~NamedEvent()
{
    CloseHandle(m_event);
}

void NamedEvent::Set()
{
    SetEvent(m_event);
}
