/*
 * Registers a receiver on the message bus and logs each message it gets under a mutex, waking
 * WaitForCount after each one.
 */
#include "testing/RecordingSink.h"

#include "platform/MessageBus.h"

namespace testing_support {

RecordingSink::RecordingSink(plat::Dispatcher& dispatcher)
    : m_handle(plat::MessageBus::Instance().Register(*this, dispatcher)) {}

// Unregisters with the handle that Register returned at construction.
RecordingSink::~RecordingSink() {
    plat::MessageBus::Instance().Unregister(m_handle);
}

void RecordingSink::SetReply(std::function<LRESULT(plat::Message&)> reply) {
    std::lock_guard lock(m_mutex);
    m_reply = std::move(reply);
}

LRESULT RecordingSink::OnMessage(plat::Message& message) {
    // The reply is copied under the lock and run without it, so the reply may call SetReply or
    // Count without deadlocking on the non-recursive mutex.
    std::function<LRESULT(plat::Message&)> reply;
    {
        std::lock_guard lock(m_mutex);
        reply = m_reply;
    }
    const LRESULT result = reply ? reply(message) : 0;
    {
        std::lock_guard lock(m_mutex);
        // The payload is moved into the record only after the reply has run, so the reply sees it
        // intact.
        m_received.push_back(Received{message.message, message.wParam, message.lParam,
                                      std::make_shared<const plat::Payload>(std::move(message.payload)),
                                      std::this_thread::get_id()});
    }
    // Notified after the lock is released, so a waiter wakes to a free mutex.
    m_arrived.notify_all();
    return result;
}

std::size_t RecordingSink::Count() const {
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

std::vector<RecordingSink::Received> RecordingSink::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool RecordingSink::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // The predicate covers both messages that arrived before the wait and spurious wake-ups.
    return m_arrived.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

}  // namespace testing_support
