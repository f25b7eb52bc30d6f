/*
 * Implements the worker's queue behind one mutex and one condition variable. Construction
 * registers with MessageBus and destruction unregisters. MessageBus hands posts to Push, which
 * appends and wakes one reader. The three readers share Take and differ only in how long it may
 * wait and how they report WM_QUIT.
 */
#include "platform/ThreadQueue.h"

#include <algorithm>

#include "platform/LongestWait.h"
#include "platform/MessageBus.h"

namespace plat {

ThreadQueue::ThreadQueue() : m_id(MessageBus::Instance().RegisterThread(*this)) {}

ThreadQueue::~ThreadQueue() {
    // After this no post can reach the queue; the members then free what is left.
    MessageBus::Instance().UnregisterThread(m_id);
}

bool ThreadQueue::GetMessage(Message& message) {
    // WM_QUIT is still moved into message, but the answer is false, which ends a GetMessage loop.
    return Take(message, std::nullopt) == Wait::Message && message.message != WM_QUIT;
}

ThreadQueue::Wait ThreadQueue::GetMessage(Message& message, std::chrono::milliseconds timeout) {
    const Wait result = Take(message, timeout);
    return result == Wait::Message && message.message == WM_QUIT ? Wait::Quit : result;
}

bool ThreadQueue::PeekMessage(Message& message) {
    // A zero bound checks the queue once and answers at once.
    return Take(message, std::chrono::milliseconds(0)) == Wait::Message;
}

void ThreadQueue::Close() {
    std::deque<Message> dropped;  // freed after the lock
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // Swapping moves the queued messages out, so their payloads are destroyed after the lock
        // is released.
        dropped.swap(m_messages);
    }
    m_arrived.notify_all();
}

bool ThreadQueue::IsClosed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

ThreadQueue::Wait ThreadQueue::Take(Message& message, std::optional<std::chrono::milliseconds> timeout) {
    Message next;
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [&] { return m_closed || !m_messages.empty(); };
        if (!timeout) {
            m_arrived.wait(lock, ready);
        } else if (!m_arrived.wait_for(lock, std::min(*timeout, kLongestWait), ready)) {
            return Wait::Timeout;
        }
        // Push refuses once m_closed is set and Close empties the deque, so a closed queue holds
        // no message to hand out.
        if (m_closed) {
            return Wait::Quit;
        }
        next = std::move(m_messages.front());
        m_messages.pop_front();
    }
    // The caller's previous message (and payload) is freed outside the lock.
    message = std::move(next);
    return Wait::Message;
}

bool ThreadQueue::Push(Message& message) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return false;
        }
        m_messages.push_back(std::move(message));
    }
    m_arrived.notify_one();
    return true;
}

}  // namespace plat
