#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Dispatcher.h"

namespace plat {

// The time timers are measured in.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

// A clock that moves only when told, for deterministic timer tests. Nothing is
// woken by AdvanceBy: due timers fire on the loop's next pass (PumpPending).
class ManualClock final : public Clock {
public:
    TimePoint Now() const override;
    void AdvanceBy(std::chrono::milliseconds step);

private:
    mutable std::mutex m_mutex;
    TimePoint m_now{};
};

// A dispatcher without a GUI toolkit, for worker threads, tools and tests.
//
// A loop belongs to the thread that made it, as a Windows thread owns its
// queue: only that thread may run or pump it (others get std::logic_error),
// so a loop for a worker is made on the worker (see LoopThread).
//
// Each pass runs the tasks queued when it began, then the due timers. Quit is
// final, as the end of a Windows thread's message loop: Run returns after the
// task in hand, queued tasks and timers are dropped, later posts are refused,
// and receivers registered on the loop are unregistered from the message bus.
class EventLoop final : public Dispatcher {
public:
    EventLoop();
    explicit EventLoop(std::shared_ptr<Clock> clock);
    // Quits. The thread running the loop must have left it.
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    bool Post(Task task) override;
    bool IsCurrentThread() const override;
    TimerId StartTimer(std::chrono::milliseconds interval, Task callback) override;
    void StopTimer(TimerId id) override;

    // Runs tasks and timers until Quit.
    void Run();
    void Quit();
    bool IsStopped() const;

    // Runs tasks and timers until done() is true (checked before waiting and
    // after each pass) or the timeout passes in real time; answers done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // One pass without waiting: the tasks queued now, then the due timers.
    // Answers how many tasks and timer callbacks ran.
    std::size_t PumpPending();

private:
    struct Timer {
        std::chrono::milliseconds interval;
        Clock::TimePoint due;
        std::shared_ptr<Task> callback;
    };

    void RequireOwner() const;
    std::size_t RunDueTimers();
    // Waits until a task is queued, the loop stops, the next timer is due or
    // the deadline (if any) passes, whichever comes first.
    void WaitForWork(std::optional<std::chrono::steady_clock::time_point> deadline);

    std::shared_ptr<Clock> m_clock;
    const std::thread::id m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimerId = 1;
    bool m_stopped = false;
};

// A thread with its own event loop, made on that thread and running when the
// constructor returns. Destruction quits the loop and joins the thread.
class LoopThread {
public:
    explicit LoopThread(std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>());
    ~LoopThread();
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    EventLoop& Loop() { return *m_loop; }
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    std::unique_ptr<EventLoop> m_loop;  // kept until the thread is joined, even if it quits early
    std::thread m_thread;
};

}  // namespace plat
