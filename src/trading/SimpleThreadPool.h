#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TRAPI {

// A fixed set of worker threads running queued jobs. Jobs are taken from the
// queue in the order scheduled, so a one-worker pool runs them strictly one
// after the other; with more workers they run in parallel. An exception
// escaping a job is traced and the worker goes on with the next job.
//
// Stop (and the destructor) sets every worker's stop bit, wakes the workers
// and joins them: a job already running finishes first, the jobs still
// queued are dropped, and no job runs after Stop returns; later Schedule
// calls drop their job. Jobs must themselves end in bounded time, and must
// not stop or destroy their own pool.
class SimpleThreadPool {
public:
    using Job = std::function<void()>;

    explicit SimpleThreadPool(std::size_t workerCount);
    ~SimpleThreadPool();
    SimpleThreadPool(const SimpleThreadPool&) = delete;
    SimpleThreadPool& operator=(const SimpleThreadPool&) = delete;

    // Queues the job and wakes one worker; never waits for the job. False
    // (the job dropped) once the pool is stopping.
    bool Schedule(Job job);

    // Idempotent; throws std::logic_error when called from one of the pool's
    // own jobs, which could not join its own thread.
    void Stop();

    std::size_t GetWorkerCount() const { return m_workers.size(); }

private:
    void WorkerLoop(std::size_t index);
    bool IsWorkerThread() const;

    // One stop bit per worker, read by the workers inside and outside the mutex.
    std::unique_ptr<std::atomic<bool>[]> m_stopBits;
    std::vector<std::thread> m_workers;
    // Fixed at construction, so a job's thread is recognised without a race.
    std::vector<std::thread::id> m_workerIds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::mutex m_stopMutex;
};

}  // namespace TRAPI
