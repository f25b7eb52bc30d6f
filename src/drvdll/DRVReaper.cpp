/*
 * Keeps a process-wide list of threads, each of which drops the reaper's reference to an ending
 * session and then sets its shared done flag under m_lock. Adopt starts these threads and joins
 * any that are finished. Finish waits up to a limit, joins the finished threads and detaches the
 * rest. Pending counts the threads not yet done.
 */
#include "DRVReaper.h"

#include <algorithm>

#include "TDRVAPI.h"

DRVReaper& DRVReaper::Instance() {
    static DRVReaper reaper;
    return reaper;
}

DRVReaper::~DRVReaper() {
    // A zero limit means no waiting: finished threads are joined and all others detached.
    Finish(std::chrono::milliseconds(0));
}

void DRVReaper::Adopt(std::shared_ptr<TDRVAPI> session) {
    std::lock_guard guard(m_lock);
    // Threads of sessions that are gone are joined as new ones arrive.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // The thread sets done while holding m_lock, which this loop also holds. So a true flag
        // means the thread has left its last step, and join returns at once.
        if (*it->done) {
            it->thread.join();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<bool>(false);
    m_entries.push_back({std::thread([this, session = std::move(session), done]() mutable {
                             session.reset();  // waits for the worker, then frees the session
                             std::lock_guard guard(m_lock);
                             *done = true;
                         }),
                         done});
}

void DRVReaper::Finish(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_lock);
    // The lock is released during each 1 ms sleep so reaper threads can take it to set their
    // flags. Holding it would block them until the deadline.
    while (true) {
        const bool allDone =
            std::all_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return *e.done; });
        if (allDone || std::chrono::steady_clock::now() >= deadline)
            break;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    for (auto& entry : m_entries) {
        if (*entry.done)
            entry.thread.join();
        else
            entry.thread.detach();
    }
    m_entries.clear();
}

int DRVReaper::Pending() const {
    std::lock_guard guard(m_lock);
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !*e.done; }));
}
