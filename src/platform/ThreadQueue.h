#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/Message.h"

namespace plat {

// A worker thread's message queue, what a Windows thread's queue was for
// PostThreadMessage and GetMessage. The worker makes one; it registers with
// the message bus under Id(), and others post to it with
// MessageBus::PostThreadMessage. Messages are read in posting order.
//
// Closing drops what is queued (payloads freed), wakes a blocked reader and
// refuses later posts; so does destruction.
class ThreadQueue {
public:
    enum class Wait { Message, Timeout, Quit };

    ThreadQueue();
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    ThreadId Id() const { return m_id; }

    // Blocks for the next message. False when it is WM_QUIT (which is still
    // handed out, wParam being the exit code) or the queue is closed.
    bool GetMessage(Message& message);
    // As GetMessage, with a bound: Wait::Quit for WM_QUIT or a closed queue.
    Wait GetMessage(Message& message, std::chrono::milliseconds timeout);
    // Takes the next message, if any, without waiting; WM_QUIT is a message here.
    bool PeekMessage(Message& message);

    void Close();
    bool IsClosed() const;

private:
    friend class MessageBus;

    // Waits for the next message, without a bound when timeout is empty.
    Wait Take(Message& message, std::optional<std::chrono::milliseconds> timeout);
    // Takes the message only when the queue is open, else leaves it untouched.
    bool Push(Message& message);

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Message> m_messages;
    bool m_closed = false;
    ThreadId m_id = 0;
};

}  // namespace plat
