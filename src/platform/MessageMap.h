// Message routing of the class library: each window or application class
// publishes a table {message, command id, handler} chained to its base class's
// table; the first entry found along the chain handles the message.
#pragma once

#include "WinSys.h"

class CCmdTarget;

using AfxHandler = void (CCmdTarget::*)();
using AfxCursorHandler = HCURSOR (CCmdTarget::*)();
using AfxMessageHandler = LRESULT (CCmdTarget::*)(WPARAM, LPARAM);

// One handler per entry: handler (void OnX()), cursorHandler (HCURSOR OnX())
// or messageHandler (LRESULT OnX(WPARAM, LPARAM), given the message's
// parameters).
struct MessageMapEntry {
    UINT message;    // 0 ends a table
    UINT commandId;  // for WM_COMMAND entries
    AfxHandler handler;
    AfxCursorHandler cursorHandler;
    AfxMessageHandler messageHandler;
};

struct MessageMap {
    const MessageMap* base;
    const MessageMapEntry* entries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Each class keeps its own table in ThisMessageMap(), chained to its base
    // class's ThisMessageMap(); GetMessageMap gives the most derived one.
    static const MessageMap* ThisMessageMap();
    virtual const MessageMap* GetMessageMap() const { return ThisMessageMap(); }

    // First entry for message (and, for WM_COMMAND, the id) along the chain.
    const MessageMapEntry* FindEntry(UINT message, UINT commandId) const;

    // Runs the handler of a WM_COMMAND id; false when no entry names it.
    bool OnCmdMsg(UINT commandId);

    // Calls the entry's handler and gives its result (0 for a void handler).
    LRESULT Invoke(const MessageMapEntry& entry, WPARAM wParam = 0, LPARAM lParam = 0);
};

template <class T>
MessageMapEntry MapMessage(UINT message, void (T::*handler)())
{
    return {message, 0, static_cast<AfxHandler>(handler), nullptr, nullptr};
}

template <class T>
MessageMapEntry MapMessage(UINT message, HCURSOR (T::*handler)())
{
    return {message, 0, nullptr, static_cast<AfxCursorHandler>(handler), nullptr};
}

template <class T>
MessageMapEntry MapMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM))
{
    return {message, 0, nullptr, nullptr, static_cast<AfxMessageHandler>(handler)};
}

template <class T>
MessageMapEntry MapCommand(UINT commandId, void (T::*handler)())
{
    return {WM_COMMAND, commandId, static_cast<AfxHandler>(handler), nullptr, nullptr};
}

inline MessageMapEntry EndOfMessageMap()
{
    return {0, 0, nullptr, nullptr, nullptr};
}
