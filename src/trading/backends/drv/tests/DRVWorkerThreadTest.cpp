#include "trading/backends/drv/DRVWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testing/Eventually.h"

namespace {

using namespace std::chrono_literals;
using TRAPI::DRV::DRVWorkerThread;

// Counts its runs; re-arms itself for `rearm` after each run while any is left.
class CountingTask : public DRVWorkerThread::Task {
public:
    CountingTask(std::chrono::milliseconds firstDelay, std::chrono::milliseconds rearm, int rearms)
        : m_rearm(rearm), m_rearms(rearms) {
        m_due = DRVWorkerThread::Clock::now() + firstDelay;
    }
    void Run() override {
        ++runs;
        if (m_rearms-- > 0) {
            m_due = DRVWorkerThread::Clock::now() + m_rearm;
        }
    }
    std::atomic<int> runs{0};

private:
    std::chrono::milliseconds m_rearm;
    int m_rearms;
};

// The worker on its own thread, stopped and joined at the end.
struct RunningWorker {
    RunningWorker() : thread(DRVWorkerThread(worker)) {}
    ~RunningWorker() {
        worker.Stop();
        thread.join();
    }
    std::atomic<int> reports{0};
    DRVWorkerThread worker{[this](unsigned, const std::string&, const std::string&) {
        ++reports;
        return 0;
    }};
    std::thread thread;
};

TEST(DRVWorkerThread, RunsDueTasksAndKeepsOnlyThoseThatReArm) {
    RunningWorker running;
    auto once = std::make_shared<CountingTask>(0ms, 0ms, 0);
    auto thrice = std::make_shared<CountingTask>(0ms, 20ms, 2);
    running.worker.addTask(once);
    running.worker.addTask(thrice);
    ASSERT_TRUE(testing_support::Eventually([&] { return thrice->runs == 3; }));
    std::this_thread::sleep_for(100ms);  // a fourth run would come after 20 ms: a short look shows none
    EXPECT_EQ(once->runs, 1);
    EXPECT_EQ(thrice->runs, 3);
    // Started, and one report per task added.
    EXPECT_EQ(running.reports, 3);
}

TEST(DRVWorkerThread, AFutureTaskWaitsAndShortensTheWait) {
    RunningWorker running;
    auto later = std::make_shared<CountingTask>(1s, 0ms, 0);
    const auto start = std::chrono::steady_clock::now();
    running.worker.addTask(later);
    std::this_thread::sleep_for(100ms);  // well before it is due: a short look shows it waiting
    EXPECT_EQ(later->runs, 0);
    ASSERT_TRUE(testing_support::Eventually([&] { return later->runs == 1; }));
    // Woken by its due time, not by the six-hour bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
}

TEST(DRVWorkerThread, StopEndsTheThreadAtOnceWithoutRunningWhatWaits) {
    DRVWorkerThread worker{nullptr};
    std::thread thread(DRVWorkerThread{worker});
    auto distant = std::make_shared<CountingTask>(std::chrono::hours(1), 0ms, 0);
    worker.addTask(distant);
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    worker.Stop();
    thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
    EXPECT_TRUE(worker.IsStopRequested());
    EXPECT_EQ(distant->runs, 0);
}

}  // namespace
