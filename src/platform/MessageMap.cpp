/*
 * Walks the chain of tables from the most derived class's GetMessageMap down to a null base, and
 * runs the handler of the first matching entry.
 */
#include "MessageMap.h"

const MessageMap* CCmdTarget::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {EndOfMessageMap()};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMapEntry* CCmdTarget::FindEntry(UINT message, UINT commandId) const
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry) {
            // The command id is compared only for WM_COMMAND; other messages match on the message
            // alone.
            if (entry->message == message && (message != WM_COMMAND || entry->commandId == commandId))
                return entry;
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT commandId)
{
    const MessageMapEntry* entry = FindEntry(WM_COMMAND, commandId);
    if (!entry)
        return false;
    Invoke(*entry);
    return true;
}

LRESULT CCmdTarget::Invoke(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam)
{
    // The message and cursor forms are tried first; an entry with neither calls handler.
    if (entry.messageHandler)
        return (this->*entry.messageHandler)(wParam, lParam);
    if (entry.cursorHandler)
        return reinterpret_cast<LRESULT>((this->*entry.cursorHandler)());
    (this->*entry.handler)();
    return 0;
}
