#include "trading/SimpleThreadPool.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "foundation/DebugTrace.h"

namespace TRAPI {
namespace {

// An idle worker looks at its stop bit at least this often, so a wake-up that
// went astray cannot leave it waiting for ever.
constexpr std::chrono::milliseconds kIdleCheck{200};

}  // namespace

SimpleThreadPool::SimpleThreadPool(std::size_t workerCount)
    : m_stopBits(std::make_unique<std::atomic<bool>[]>(workerCount)) {
    for (std::size_t i = 0; i < workerCount; ++i) {
        m_stopBits[i].store(false);
    }
    m_workers.reserve(workerCount);
    m_workerIds.reserve(workerCount);
    for (std::size_t i = 0; i < workerCount; ++i) {
        m_workers.emplace_back([this, i] { WorkerLoop(i); });
        m_workerIds.push_back(m_workers.back().get_id());
    }
}

SimpleThreadPool::~SimpleThreadPool() {
    Stop();
}

bool SimpleThreadPool::Schedule(Job job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return false;
        }
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void SimpleThreadPool::Stop() {
    if (IsWorkerThread()) {
        throw std::logic_error("SimpleThreadPool::Stop called from one of its own jobs");
    }
    // Serialises two stopping threads: the second waits until the joins are done.
    std::lock_guard stopLock(m_stopMutex);
    // Dropped jobs are destroyed on return, outside the mutex: what they hold
    // may take locks of its own.
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (std::size_t i = 0; i < m_workers.size(); ++i) {
            m_stopBits[i].store(true);
        }
        dropped.swap(m_jobs);
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

bool SimpleThreadPool::IsWorkerThread() const {
    const std::thread::id self = std::this_thread::get_id();
    return std::find(m_workerIds.begin(), m_workerIds.end(), self) != m_workerIds.end();
}

void SimpleThreadPool::WorkerLoop(std::size_t index) {
    std::atomic<bool>& stop = m_stopBits[index];
    while (!stop.load()) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            while (m_jobs.empty() && !stop.load()) {
                m_wake.wait_for(lock, kIdleCheck);
            }
            if (stop.load()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Stopped between taking the job and running it: the job is dropped.
        if (stop.load()) {
            return;
        }
        try {
            job();
        } catch (const std::exception& error) {
            DebugTrace("Worker pool job failed: %s\n", error.what());
        } catch (...) {
            DebugTrace("Worker pool job failed with an unknown exception\n");
        }
    }
}

}  // namespace TRAPI
