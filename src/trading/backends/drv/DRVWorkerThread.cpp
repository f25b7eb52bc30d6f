/*
 * Runs timed tasks on a thread of their own for the stock back-end. addTask appends to the shared
 * queue under the lock and wakes the thread. Each pass of operator() runs every task taken from
 * the queue that is due, puts back those still due later, and sleeps until the earliest due time
 * or kLongestWait. DRVTaskUpdate moves its own due time on every run, so it stays queued;
 * DRVTaskHistoryCheck leaves its due time as it is, so it runs once and is dropped.
 */
#include "trading/backends/drv/DRVWorkerThread.h"

#include <utility>

#include "foundation/RegisteredMessages.h"
#include "trading/backends/drv/Dravik.h"

namespace TRAPI::DRV {

DRVWorkerThread::Task::Task() : m_due(Clock::now()) {}

DRVWorkerThread::DRVWorkerThread(ReportFunction reportError)
    : m_tasks(std::make_shared<std::list<std::shared_ptr<Task>>>()),
      m_lock(std::make_shared<std::recursive_mutex>()),
      m_wake(std::make_shared<std::condition_variable_any>()),
      m_stopRequested(std::make_shared<std::atomic<bool>>(false)),
      m_reportError(std::move(reportError)) {}

void DRVWorkerThread::addTask(std::shared_ptr<Task> task) {
    if (m_reportError) {
        m_reportError(7, "DRVWorkerThread::addTask()", "Task Added to DRVWorkerThread");
    }
    // The lock guards the list against the thread's splice and swap, which use the same queue.
    std::lock_guard lock(*m_lock);
    m_tasks->push_back(std::move(task));
    m_wake->notify_all();
}

void DRVWorkerThread::Stop() {
    // Notifying under the lock means the notify cannot fall between the loop's stop check and its
    // wait_until, because the loop holds the lock across both, so the wake-up cannot be lost.
    m_stopRequested->store(true);
    std::lock_guard lock(*m_lock);
    m_wake->notify_all();
}

bool DRVWorkerThread::IsStopRequested() const {
    return m_stopRequested->load();
}

void DRVWorkerThread::operator()() {
    if (m_reportError) {
        m_reportError(7, "DRVWorkerThread::operator()", "DRVWorkerThread Started.");
    }
    std::list<std::shared_ptr<Task>> running;
    std::list<std::shared_ptr<Task>> keep;
    while (!m_stopRequested->load()) {
        keep.clear();
        while (!running.empty() && !m_stopRequested->load()) {
            std::shared_ptr<Task> task = std::move(running.front());
            running.pop_front();
            const TimePoint now = Clock::now();
            // A task due at 10:00:05 seen at 10:00:03 is not run and is kept; seen at 10:00:05 it
            // runs, and it is kept only if Run moved m_due past now.
            if (task->GetDueTime() <= now) {
                task->Run();
            }
            if (task->IsDueAfter(now)) {
                keep.push_back(std::move(task));
            }
        }
        // Tasks taken out but not looked at because of a stop stay with
        // running and are released when the thread ends.
        TimePoint wakeAt = Clock::now() + kLongestWait;
        std::unique_lock lock(*m_lock);
        m_tasks->splice(m_tasks->end(), keep);
        // Starts from now plus six hours and lowers it to the earliest due task, including tasks
        // added while the others ran.
        for (const std::shared_ptr<Task>& task : *m_tasks) {
            if (task->GetDueTime() < wakeAt) {
                wakeAt = task->GetDueTime();
            }
        }
        if (m_stopRequested->load()) {
            break;
        }
        // It wakes on addTask, on Stop, at wakeAt, or spuriously; each of these just goes round
        // the loop again.
        m_wake->wait_until(lock, wakeAt);
        // running is empty here, so the shared queue is left empty for addTask to fill.
        running.swap(*m_tasks);
    }
}

namespace detail {

DRVTaskUpdate::DRVTaskUpdate(Dravik* owner, unsigned delaySeconds) : m_owner(owner), m_delay(delaySeconds) {
    // The first post comes delaySeconds after construction, not at once.
    m_due = DRVWorkerThread::Clock::now() + std::chrono::seconds(delaySeconds);
}

void DRVTaskUpdate::Run() {
    const bool posted = m_owner->PostToMainWindow(RWM_DRV_UPDATE);
    // With a delay of 30, a post that went through sets the next run 30 s later, and one that
    // found no sink sets it 5 s later, so the task never leaves the queue.
    m_due = DRVWorkerThread::Clock::now() + (posted ? std::chrono::seconds(m_delay) : kRetryDelay);
}

DRVTaskHistoryCheck::DRVTaskHistoryCheck(Dravik* owner, std::chrono::milliseconds delay) : m_owner(owner) {
    m_due = DRVWorkerThread::Clock::now() + delay;
}

void DRVTaskHistoryCheck::Run() {
    // m_due is left as it is, so IsDueAfter is false after this run and the loop drops the task.
    m_owner->PostToMainWindow(RWM_DRV_NEXT_HISTORY_REQ);
}

}  // namespace detail

}  // namespace TRAPI::DRV
