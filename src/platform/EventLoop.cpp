/*
 * Runs tasks and timers on the one thread that owns the loop. Post and StartTimer add work under
 * one mutex and notify a condition variable; only the owning thread drains that work through Run,
 * RunUntil or PumpPending. Each pass runs the tasks queued so far, then the due timers. Callbacks
 * run with the mutex released, so they may post, start or stop timers, or quit. WaitForWork sleeps
 * on the same mutex until a post, a due timer, Quit or a deadline. Quit is one-way: it empties
 * both queues and unregisters the loop from the message bus. LoopThread makes a loop on its own
 * thread and runs it there.
 */
#include "platform/EventLoop.h"

#include <algorithm>
#include <future>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/MessageBus.h"

namespace plat {

Clock::TimePoint ManualClock::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualClock::AdvanceBy(std::chrono::milliseconds step) {
    std::lock_guard lock(m_mutex);
    m_now += step;
}

EventLoop::EventLoop() : EventLoop(std::make_shared<SteadyClock>()) {}

EventLoop::EventLoop(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock)), m_owner(std::this_thread::get_id()) {}

EventLoop::~EventLoop() {
    Quit();
}

bool EventLoop::Post(Task task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return false;
        }
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
    return true;
}

bool EventLoop::IsCurrentThread() const {
    return m_owner == std::this_thread::get_id();
}

Dispatcher::TimerId EventLoop::StartTimer(std::chrono::milliseconds interval, Task callback) {
    TimerId id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return 0;
        }
        // A zero or negative interval would leave the timer due on every pass, so WaitForWork
        // would never sleep. One millisecond is the floor.
        interval = std::max(interval, std::chrono::milliseconds(1));
        // Ids start at 1 and only grow, so the 0 returned after Quit never names a timer.
        id = m_nextTimerId++;
        // The callback is held by shared_ptr so that RunDueTimers can call its own copy outside
        // the lock, even if StopTimer erases the entry meanwhile.
        m_timers.emplace(
            id, Timer{interval, m_clock->Now() + interval, std::make_shared<Task>(std::move(callback))});
    }
    m_wake.notify_all();  // a waiting loop may need to wake sooner
    return id;
}

void EventLoop::StopTimer(TimerId id) {
    // Declared before the lock guard, so it is destroyed after the guard unlocks. The callback's
    // captures are therefore never destroyed while m_mutex is held.
    std::shared_ptr<Task> callback;  // released after the lock
    std::lock_guard lock(m_mutex);
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        callback = std::move(it->second.callback);
        m_timers.erase(it);
    }
}

void EventLoop::Run() {
    RequireOwner();
    while (!IsStopped()) {
        // The loop waits only after an empty pass, so work queued by a task or a timer is picked
        // up without sleeping.
        if (PumpPending() == 0) {
            WaitForWork(std::nullopt);
        }
    }
}

void EventLoop::Quit() {
    // These are swapped out under the lock and destroyed when Quit returns, so the dropped
    // captures are released without m_mutex held.
    std::deque<Task> droppedTasks;
    std::map<TimerId, Timer> droppedTimers;
    {
        std::lock_guard lock(m_mutex);
        // Quitting twice is harmless, and the destructor quits again.
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        droppedTasks.swap(m_tasks);
        droppedTimers.swap(m_timers);
    }
    m_wake.notify_all();
    MessageBus::Instance().ForgetDispatcher(*this);
}

bool EventLoop::IsStopped() const {
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

bool EventLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    RequireOwner();
    // The deadline is in real time rather than on m_clock, so a loop on a ManualClock still times
    // out.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (IsStopped() || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (PumpPending() == 0) {
            WaitForWork(deadline);
        }
    }
    return true;
}

std::size_t EventLoop::PumpPending() {
    RequireOwner();
    std::deque<Task> batch;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole queue at once means that tasks posted while this batch runs wait for
        // the next pass.
        batch.swap(m_tasks);
    }
    std::size_t ran = 0;
    for (Task& queued : batch) {
        // A task that calls Quit stops the rest of the batch. The tasks left behind are destroyed
        // with batch.
        if (IsStopped()) {
            return ran;
        }
        // Each task's captures go as soon as it has run, not with the batch.
        Task task = std::move(queued);
        task();
        ++ran;
    }
    return ran + RunDueTimers();
}

void EventLoop::RequireOwner() const {
    if (!IsCurrentThread()) {
        throw std::logic_error("an event loop runs only on the thread that made it");
    }
}

std::size_t EventLoop::RunDueTimers() {
    // The time is read once, so every timer in this pass is judged and rescheduled against the
    // same time.
    const Clock::TimePoint now = m_clock->Now();
    std::vector<TimerId> due;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, timer] : m_timers) {
            if (timer.due <= now) {
                due.push_back(id);
            }
        }
    }
    std::size_t ran = 0;
    for (TimerId id : due) {
        std::shared_ptr<Task> callback;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_timers.find(id);
            // A callback may have quit the loop or stopped a later timer, so each id is looked up
            // again before it runs.
            if (m_stopped) {
                return ran;
            }
            if (it == m_timers.end()) {
                continue;  // stopped by an earlier callback
            }
            // Counted from now, so a late timer fires once, not once per missed interval.
            it->second.due = now + it->second.interval;
            callback = it->second.callback;
        }
        (*callback)();
        ++ran;
    }
    return ran;
}

void EventLoop::WaitForWork(std::optional<std::chrono::steady_clock::time_point> deadline) {
    // The queue and the stop flag are checked under the lock that the wait releases, so a Post
    // after this check still reaches the wait.
    std::unique_lock lock(m_mutex);
    if (m_stopped || !m_tasks.empty()) {
        return;
    }
    if (!m_timers.empty()) {
        Clock::TimePoint nextDue = Clock::TimePoint::max();
        for (const auto& [id, timer] : m_timers) {
            nextDue = std::min(nextDue, timer.due);
        }
        // Time left on the loop's clock is waited out in real time. For example, a timer due 30 ms
        // after the clock's now gives a wait of at most 30 ms from the real now, or the caller's
        // deadline if that comes sooner.
        const auto remaining = nextDue - m_clock->Now();
        if (remaining <= Clock::TimePoint::duration::zero()) {
            return;
        }
        const auto timerDeadline = std::chrono::steady_clock::now() + remaining;
        deadline = deadline ? std::min(*deadline, timerDeadline) : timerDeadline;
    }
    // One wait: posts, new timers and Quit notify; a spurious wake only costs a pass.
    if (deadline) {
        m_wake.wait_until(lock, *deadline);
    } else {
        m_wake.wait(lock);
    }
}

LoopThread::LoopThread(std::shared_ptr<Clock> clock) {
    std::promise<void> made;
    // The loop is made on the new thread, so that thread is its owner. made lives on this
    // constructor's stack, which lasts past set_value because the constructor waits below.
    m_thread = std::thread([this, &made, clock = std::move(clock)]() mutable {
        m_loop = std::make_unique<EventLoop>(std::move(clock));
        made.set_value();
        m_loop->Run();
    });
    made.get_future().wait();
}

LoopThread::~LoopThread() {
    // Quit makes Run return on the loop thread, so join cannot hang, and m_loop outlives the join.
    m_loop->Quit();
    m_thread.join();
}

}  // namespace plat
