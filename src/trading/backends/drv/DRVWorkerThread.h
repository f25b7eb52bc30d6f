#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

#include "marketdata/BackEndCallbacks.h"

namespace TRAPI::DRV {

class Dravik;

// The stock back-end's worker: runs timed tasks on its own thread, sleeping
// until the earliest is due (at most kLongestWait at a time). A task whose
// Run leaves it due later stays queued, any other is dropped after its run.
// The thread runs a copy of the object (operator()); the copies share the
// queue, lock, wake-up and stop flag. Tasks run with no lock held.
class DRVWorkerThread {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;
    using ReportFunction = TRAPI::detail::BackEndCallback;

    static constexpr std::chrono::seconds kLongestWait{21600};

    class Task {
    public:
        Task();
        virtual ~Task() = default;
        virtual void Run() = 0;
        virtual TimePoint GetDueTime() const { return m_due; }
        // True when the task falls due later than time.
        virtual bool IsDueAfter(TimePoint time) const { return m_due > time; }

    protected:
        TimePoint m_due;
    };

    explicit DRVWorkerThread(ReportFunction reportError);

    void addTask(std::shared_ptr<Task> task);
    // Ends the thread's loop at its next check; does not wait for it.
    void Stop();
    bool IsStopRequested() const;
    // The thread body.
    void operator()();


private:
    std::shared_ptr<std::list<std::shared_ptr<Task>>> m_tasks;
    std::shared_ptr<std::recursive_mutex> m_lock;
    std::shared_ptr<std::condition_variable_any> m_wake;
    std::shared_ptr<std::atomic<bool>> m_stopRequested;
    ReportFunction m_reportError;
};

namespace detail {

// Every delay seconds asks the adapter to post RWM_DRV_UPDATE; 5 seconds
// after a post that found nowhere to go.
class DRVTaskUpdate : public DRVWorkerThread::Task {
public:
    static constexpr std::chrono::seconds kRetryDelay{5};

    DRVTaskUpdate(Dravik* owner, unsigned delaySeconds);
    void Run() override;

private:
    Dravik* m_owner;
    unsigned m_delay;
};

// Once, when due: asks the adapter to look at its history queue again, so a
// request whose bars never came is given up.
class DRVTaskHistoryCheck : public DRVWorkerThread::Task {
public:
    DRVTaskHistoryCheck(Dravik* owner, std::chrono::milliseconds delay);
    void Run() override;

private:
    Dravik* m_owner;
};

}  // namespace detail

}  // namespace TRAPI::DRV
