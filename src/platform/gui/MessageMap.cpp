/*
 * Keeps a dialog's notification and message handlers in the order they were added, and dispatches
 * each incoming notification or message to at most one of them. Lookup scans from the newest entry
 * backwards, so a row added later, such as a derived class's, shadows an earlier one for the same
 * id and code.
 */
#include "platform/gui/MessageMap.h"

#include <algorithm>
#include <utility>

namespace plat {

void MessageTable::AddNotify(int firstId, int lastId, Notify code, NotifyHandler handler) {
    m_notifies.push_back(NotifyEntry{firstId, lastId, code, std::move(handler)});
}

void MessageTable::AddMessage(UINT message, MessageHandler handler) {
    m_messages.push_back(MessageEntry{message, std::move(handler)});
}

bool MessageTable::Dispatch(Notification& notification) const {
    // An id range matches inclusively: firstId 10 and lastId 15 take ids 10 through 15.
    const auto found = std::find_if(m_notifies.rbegin(), m_notifies.rend(), [&](const NotifyEntry& entry) {
        return entry.code == notification.code && notification.id >= entry.firstId &&
               notification.id <= entry.lastId;
    });
    if (found == m_notifies.rend()) {
        return false;
    }
    // A copy, as the handler may add entries (and move the table's).
    const NotifyHandler handler = found->handler;
    handler(notification);
    return true;
}

std::optional<LRESULT> MessageTable::Dispatch(Message& message) const {
    const auto found = std::find_if(m_messages.rbegin(), m_messages.rend(), [&](const MessageEntry& entry) {
        return entry.message == message.message;
    });
    if (found == m_messages.rend()) {
        return std::nullopt;
    }
    const MessageHandler handler = found->handler;
    return handler(message);
}

}  // namespace plat
