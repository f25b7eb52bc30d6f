#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

#include "autopilot/ParameterSearch.h"

namespace autopilot {

// A parameter search on a thread of its own, for a window that waits for it
// without blocking: the candidates done and their total as the search last
// reported them, and whether it has ended, may be read from any thread. The
// job must touch nothing the waiting thread uses meanwhile (a search of a
// snapshot: SearchSnapshot).
class SearchWorker {
public:
    using Job = std::function<void(std::stop_token, const SearchProgress&)>;

    // Starts the job at once.
    explicit SearchWorker(const Job& job);
    // Asks the job to stop and waits for it.
    ~SearchWorker() = default;
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    int Done() const { return m_done.load(); }
    int Total() const { return m_total.load(); }
    bool Finished() const { return m_finished.load(); }

    // The job sees it through its stop token; it ends within one back-test.
    void RequestStop() { m_thread.request_stop(); }
    // Waits until the job has ended.
    void Join();

private:
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    std::atomic<bool> m_finished{false};
    std::jthread m_thread;  // last: it starts once the counters exist
};

}  // namespace autopilot
