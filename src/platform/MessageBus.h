#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/Dispatcher.h"
#include "platform/Message.h"
#include "platform/WinTypes.h"

namespace plat {

class ThreadQueue;

// The number of a named message, the same for the same name (compared
// without regard to ASCII case) in every thread for the life of the process.
// Numbers run from 0xC000 upward. Thread-safe and usable during static
// initialisation. 0 for an empty name, a name over 255 bytes or a full table,
// as Windows answers.
UINT RegisterWindowMessage(std::string_view name);

// What window handles, PostMessage, SendMessage, thread messages and window
// timers were, for one process. A receiver registers with the dispatcher of
// the thread it lives on and gets a handle; every delivery to it runs on that
// thread. Every method may be called from any thread.
//
// Lock order: the bus's lock is taken before a dispatcher's or a thread
// queue's, never after; no receiver, payload or task runs under it.
class MessageBus {
public:
    static MessageBus& Instance();

    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // The receiver must outlive its registration; a dispatcher that stops
    // for good unregisters its receivers (see Dispatcher).
    WindowHandle Register(MessageReceiver& receiver, Dispatcher& dispatcher);

    // Pending posts to the handle are dropped (payloads freed), its timers
    // stop and blocked senders get "not delivered". Called off the receiver's
    // thread it waits for a delivery in progress to finish, so the receiver
    // may be destroyed once it returns. An unknown handle is ignored.
    void Unregister(WindowHandle handle);

    bool IsWindow(WindowHandle handle) const;

    // Queues the message for the receiver; it runs later on the receiver's
    // thread, in posting order per receiver. False when the handle is unknown
    // or its dispatcher has stopped: the payload is freed at once. A message
    // still queued when the receiver unregisters is dropped.
    bool Post(WindowHandle handle, Message message);

    // Delivers the message and answers the receiver's result. On the
    // receiver's own thread the receiver is called directly (ahead of queued
    // posts). From another thread the message is queued behind earlier posts
    // and the caller blocks until it has run, or answers nullopt when the
    // receiver unregisters, its dispatcher stops, or the timeout passes; a
    // message withdrawn by the timeout is never delivered (one already
    // running finishes unseen). A worker sending to the GUI must use a
    // bounded timeout, as the GUI thread may be waiting for that worker.
    std::optional<LRESULT> Send(WindowHandle handle, Message message, std::chrono::milliseconds timeout);

    // A window timer: WM_TIMER with wParam = timerId is delivered on the
    // receiver's thread every interval (below 10 ms counts as 10 ms, as on
    // Windows). Setting an id again restarts it with the new interval. A late
    // timer delivers one WM_TIMER, never a backlog. False for an unknown handle
    // or a stopped dispatcher.
    bool SetTimer(WindowHandle handle, std::uintptr_t timerId, UINT milliseconds);
    // False when the handle has no such timer.
    bool KillTimer(WindowHandle handle, std::uintptr_t timerId);

    // Queues the message on a worker's ThreadQueue. False when the id is
    // unknown or the queue is closed: the payload is freed at once.
    bool PostThreadMessage(ThreadId thread, Message message);

    // For dispatcher implementations that stop for good: unregisters every
    // receiver registered on the dispatcher, as Unregister does.
    void ForgetDispatcher(Dispatcher& dispatcher);

private:
    friend class ThreadQueue;
    struct Registration;
    struct SentCall;

    MessageBus() = default;
    ~MessageBus() = default;

    ThreadId RegisterThread(ThreadQueue& queue);
    void UnregisterThread(ThreadId thread);

    void DeliverPosted(std::uint64_t handle);
    void DeliverSent(std::uint64_t handle, const std::shared_ptr<SentCall>& call);
    void DeliverTimer(std::uint64_t handle, std::uintptr_t timerId);
    LRESULT CallReceiver(Registration& registration, Message& message);

    mutable std::mutex m_mutex;
    std::condition_variable m_callEnded;
    std::unordered_map<std::uint64_t, std::shared_ptr<Registration>> m_receivers;
    std::uint64_t m_nextHandle = 1;
    std::unordered_map<ThreadId, ThreadQueue*> m_threads;
    ThreadId m_nextThread = 1;
};

}  // namespace plat
