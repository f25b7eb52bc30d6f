/*
 * Routes posted messages, sent calls and timers to registered receivers by turning each delivery
 * into a task on the receiver's dispatcher; the task looks the handle up again when it runs. One
 * mutex guards the receiver and thread tables and each Registration's queues, timers and count of
 * running deliveries. Receivers run only after that lock is released, inside CallReceiver, which
 * counts each call out and wakes Unregister waiting on m_callEnded. Tasks capture the numeric
 * handle, so one that runs after Unregister finds nothing and returns. Registrations are held by
 * shared_ptr, so a running delivery or a blocked sender keeps its registration alive after it
 * leaves the table.
 */
#include "platform/MessageBus.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ThreadQueue.h"

namespace plat {
namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;
constexpr std::size_t kLongestMessageName = 255;
constexpr UINT kShortestTimerMs = 10;
// Keeps the deadline of an "endless" send representable.
constexpr std::chrono::milliseconds kLongestSend = std::chrono::hours(24 * 30);

}  // namespace

UINT RegisterWindowMessage(std::string_view name) {
    // The limit is on bytes, so a multibyte UTF-8 character counts by its byte length.
    if (name.empty() || name.size() > kLongestMessageName) {
        return 0;
    }
    struct Table {
        std::mutex mutex;
        std::unordered_map<std::string, UINT> ids;
        UINT next = kFirstRegisteredMessage;
    };
    // Because the table is a function-local static made on the first call, it already exists when
    // the function is called from another static's initialiser.
    static Table table;

    std::string key(name);
    // Only ASCII A to Z is folded, so "Refresh" and "REFRESH" share one number, while non-ASCII
    // bytes must match exactly.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    std::lock_guard lock(table.mutex);
    if (auto it = table.ids.find(key); it != table.ids.end()) {
        return it->second;
    }
    // 0xC000 to 0xFFFF allows 16384 names. After the last one, next holds 0x10000, so every new
    // name gets 0 while names already known keep their numbers.
    if (table.next > kLastRegisteredMessage) {
        return 0;
    }
    table.ids.emplace(std::move(key), table.next);
    return table.next++;
}

// Per-receiver state, read and written only under m_mutex. posted holds one message for each task
// handed to the dispatcher, and timers maps the caller's timerId to the dispatcher's id.
struct MessageBus::Registration {
    MessageReceiver* receiver = nullptr;
    Dispatcher* dispatcher = nullptr;
    std::deque<Message> posted;
    std::vector<std::shared_ptr<SentCall>> sent;  // queued, not yet running
    std::map<std::uintptr_t, Dispatcher::TimerId> timers;
    int activeCalls = 0;  // deliveries running on the receiver's thread
};

struct MessageBus::SentCall {
    // A call is Queued until DeliverSent takes it, Running while the receiver has it, and Done
    // once its result is set. It is Dropped when the sender's timeout or Unregister withdraws it.
    // The sender waits on finished for Done or Dropped.
    enum class State { Queued, Running, Done, Dropped };

    explicit SentCall(Message m) : message(std::move(m)) {}

    Message message;
    State state = State::Queued;
    LRESULT result = 0;
    std::condition_variable finished;
};

MessageBus& MessageBus::Instance() {
    static MessageBus bus;
    return bus;
}

WindowHandle MessageBus::Register(MessageReceiver& receiver, Dispatcher& dispatcher) {
    auto registration = std::make_shared<Registration>();
    registration->receiver = &receiver;
    registration->dispatcher = &dispatcher;
    std::lock_guard lock(m_mutex);
    // Handles start at 1 and only increase, so 0 never names a receiver and no handle is handed
    // out twice.
    const std::uint64_t handle = m_nextHandle++;
    m_receivers.emplace(handle, std::move(registration));
    return WindowHandle(handle);
}

void MessageBus::Unregister(WindowHandle handle) {
    // Queued messages are freed here, after the lock, even when a blocked
    // sender still holds the registration.
    std::deque<Message> dropped;
    // The declaration order (dropped, registration, lock) makes the lock unwind first when the
    // function returns.
    std::shared_ptr<Registration> registration;
    std::unique_lock lock(m_mutex);
    auto it = m_receivers.find(handle.Value());
    if (it == m_receivers.end()) {
        return;
    }
    registration = std::move(it->second);
    m_receivers.erase(it);
    dropped.swap(registration->posted);
    for (const auto& call : registration->sent) {
        // Woken senders see Dropped and return nullopt. Their SentCall objects stay valid because
        // the queued tasks share them.
        call->state = SentCall::State::Dropped;
        call->finished.notify_all();
    }
    registration->sent.clear();
    for (const auto& [timerId, timer] : registration->timers) {
        // StopTimer runs under the bus lock, as the lock order allows.
        registration->dispatcher->StopTimer(timer);
    }
    registration->timers.clear();
    // On the receiver's thread a running delivery is further up this stack.
    if (!registration->dispatcher->IsCurrentThread()) {
        // The wait releases the lock meanwhile, so a running delivery can take it in CountOut to
        // count itself out and notify.
        m_callEnded.wait(lock, [&] { return registration->activeCalls == 0; });
    }
}

bool MessageBus::IsWindow(WindowHandle handle) const {
    std::lock_guard lock(m_mutex);
    return m_receivers.contains(handle.Value());
}

bool MessageBus::Post(WindowHandle handle, Message message) {
    // A refused message stays in (or returns to) the parameter, which is
    // destroyed after the lock is released.
    std::lock_guard lock(m_mutex);
    auto it = m_receivers.find(handle.Value());
    if (it == m_receivers.end()) {
        return false;
    }
    Registration& registration = *it->second;
    registration.posted.push_back(std::move(message));
    const std::uint64_t id = handle.Value();
    // The task carries only the handle, and DeliverPosted takes the front of posted, so N
    // successful posts run N tasks that deliver the messages in posting order.
    if (!registration.dispatcher->Post([this, id] { DeliverPosted(id); })) {
        message = std::move(registration.posted.back());
        registration.posted.pop_back();
        return false;
    }
    return true;
}

std::optional<LRESULT> MessageBus::Send(WindowHandle handle, Message message,
                                        std::chrono::milliseconds timeout) {
    std::shared_ptr<Registration> registration;
    std::shared_ptr<SentCall> call;
    std::unique_lock lock(m_mutex);
    auto it = m_receivers.find(handle.Value());
    if (it == m_receivers.end()) {
        return std::nullopt;
    }
    registration = it->second;
    if (registration->dispatcher->IsCurrentThread()) {
        // The call is counted in before the lock is released, so an Unregister from another thread
        // waits for this direct call as well.
        ++registration->activeCalls;
        lock.unlock();
        return CallReceiver(*registration, message);
    }

    call = std::make_shared<SentCall>(std::move(message));
    const std::uint64_t id = handle.Value();
    // On refusal, call holds the message; it is declared before the lock and so is destroyed after
    // the lock unwinds.
    if (!registration->dispatcher->Post([this, id, call] { DeliverSent(id, call); })) {
        return std::nullopt;
    }
    // The call is pushed after the post but still under the lock, so DeliverSent, which needs the
    // lock, cannot run before the call is listed.
    registration->sent.push_back(call);
    // Capping the wait at kLongestSend keeps now() plus the timeout from overflowing; for example,
    // milliseconds::max() becomes 30 days.
    call->finished.wait_for(lock, std::min(timeout, kLongestSend), [&] {
        return call->state == SentCall::State::Done || call->state == SentCall::State::Dropped;
    });
    if (call->state == SentCall::State::Done) {
        return call->result;
    }
    // A call still Queued is withdrawn, so DeliverSent skips it. A Running call keeps going and
    // writes its result into the shared call, which nobody reads.
    if (call->state == SentCall::State::Queued) {
        std::erase(registration->sent, call);
        call->state = SentCall::State::Dropped;
    }
    return std::nullopt;
}

bool MessageBus::SetTimer(WindowHandle handle, std::uintptr_t timerId, UINT milliseconds) {
    std::lock_guard lock(m_mutex);
    auto it = m_receivers.find(handle.Value());
    if (it == m_receivers.end()) {
        return false;
    }
    Registration& registration = *it->second;
    // The old dispatcher timer is stopped and forgotten first, so if StartTimer then fails the id
    // is left with no timer at all.
    if (auto old = registration.timers.find(timerId); old != registration.timers.end()) {
        registration.dispatcher->StopTimer(old->second);
        registration.timers.erase(old);
    }
    const std::uint64_t id = handle.Value();
    const Dispatcher::TimerId timer = registration.dispatcher->StartTimer(
        std::chrono::milliseconds(std::max(milliseconds, kShortestTimerMs)),
        [this, id, timerId] { DeliverTimer(id, timerId); });
    // 0 is the dispatcher's refusal, for example once it has stopped.
    if (timer == 0) {
        return false;
    }
    registration.timers.emplace(timerId, timer);
    return true;
}

bool MessageBus::KillTimer(WindowHandle handle, std::uintptr_t timerId) {
    std::lock_guard lock(m_mutex);
    auto it = m_receivers.find(handle.Value());
    if (it == m_receivers.end()) {
        return false;
    }
    Registration& registration = *it->second;
    auto timer = registration.timers.find(timerId);
    if (timer == registration.timers.end()) {
        return false;
    }
    registration.dispatcher->StopTimer(timer->second);
    registration.timers.erase(timer);
    return true;
}

bool MessageBus::PostThreadMessage(ThreadId thread, Message message) {
    std::lock_guard lock(m_mutex);
    auto it = m_threads.find(thread);
    // Push runs under the bus lock, the order the lock rules allow. UnregisterThread takes the
    // same lock, so the entry cannot be erased while Push runs.
    return it != m_threads.end() && it->second->Push(message);
}

void MessageBus::ForgetDispatcher(Dispatcher& dispatcher) {
    std::vector<std::uint64_t> handles;
    {
        // Handles are gathered under the lock and unregistered after it, because Unregister takes
        // the lock itself and may wait. A handle unregistered in between is ignored by Unregister.
        std::lock_guard lock(m_mutex);
        for (const auto& [handle, registration] : m_receivers) {
            if (registration->dispatcher == &dispatcher) {
                handles.push_back(handle);
            }
        }
    }
    for (std::uint64_t handle : handles) {
        Unregister(WindowHandle(handle));
    }
}

ThreadId MessageBus::RegisterThread(ThreadQueue& queue) {
    std::lock_guard lock(m_mutex);
    // Thread ids start at 1 and only increase, so none is reused.
    const ThreadId thread = m_nextThread++;
    m_threads.emplace(thread, &queue);
    return thread;
}

void MessageBus::UnregisterThread(ThreadId thread) {
    std::lock_guard lock(m_mutex);
    m_threads.erase(thread);
}

void MessageBus::DeliverPosted(std::uint64_t handle) {
    Message message;  // freed after the receiver has run, outside the lock
    std::shared_ptr<Registration> registration;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_receivers.find(handle);
        if (it == m_receivers.end() || it->second->posted.empty()) {
            return;  // unregistered since the post; the message went with it
        }
        registration = it->second;
        message = std::move(registration->posted.front());
        registration->posted.pop_front();
        ++registration->activeCalls;
    }
    CallReceiver(*registration, message);
}

void MessageBus::DeliverSent(std::uint64_t handle, const std::shared_ptr<SentCall>& call) {
    std::shared_ptr<Registration> registration;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_receivers.find(handle);
        if (call->state != SentCall::State::Queued || it == m_receivers.end()) {
            return;  // withdrawn by the sender's timeout, or dropped with the receiver
        }
        registration = it->second;
        // The call is taken out of sent, so a later Unregister or timeout cannot mark a running
        // call Dropped.
        std::erase(registration->sent, call);
        call->state = SentCall::State::Running;
        ++registration->activeCalls;
    }
    // The receiver runs without the lock. The result and state are then set under the lock, so the
    // sender's wait predicate reads them consistently, and the sender is notified afterwards.
    const LRESULT result = CallReceiver(*registration, call->message);
    {
        std::lock_guard lock(m_mutex);
        call->result = result;
        call->state = SentCall::State::Done;
    }
    call->finished.notify_all();
}

void MessageBus::DeliverTimer(std::uint64_t handle, std::uintptr_t timerId) {
    std::shared_ptr<Registration> registration;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_receivers.find(handle);
        // A timer killed after its tick was queued has no entry, so the tick delivers nothing.
        if (it == m_receivers.end() || !it->second->timers.contains(timerId)) {
            return;
        }
        registration = it->second;
        ++registration->activeCalls;
    }
    // Each tick gets a fresh message with no payload; wParam carries the caller's timer id.
    Message message{WM_TIMER, timerId, 0, {}};
    CallReceiver(*registration, message);
}

LRESULT MessageBus::CallReceiver(Registration& registration, Message& message) {
    // The caller counted the call in; it is counted out even if the receiver throws.
    struct CountOut {
        MessageBus& bus;
        Registration& registration;
        // The count is decremented under the lock, then every Unregister waiting for it to reach 0
        // is woken.
        ~CountOut() {
            {
                std::lock_guard lock(bus.m_mutex);
                --registration.activeCalls;
            }
            bus.m_callEnded.notify_all();
        }
    } countOut{*this, registration};
    return registration.receiver->OnMessage(message);
}

}  // namespace plat
