/*
 * Checks the pool's job scheduling from the outside: the order jobs start in, how many run at
 * once, what Stop does to running and queued jobs, and how the pool handles concurrent schedulers,
 * throwing jobs and a Stop called from a job. Each test coordinates with its jobs through a Gate,
 * promises or atomics, and bounds every wait by kBound. A fault in the pool therefore fails the
 * test rather than hanging it.
 */
#include "trading/SimpleThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/Eventually.h"

namespace {

using namespace std::chrono_literals;
using TRAPI::SimpleThreadPool;

// The one upper bound for every wait in this file. A test that reaches it has found a fault.
constexpr auto kBound = testing_support::kEventBound;

// A gate jobs wait at until the test opens it; waits are bounded so a fault
// fails the test instead of hanging it.
class Gate {
public:
    // The flag is set under the mutex and the notify comes after the lock is released. A waiter
    // that checks the predicate just before Open still sees the change, so no wakeup is lost.
    void Open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Returns false only if kBound passes with the gate still closed. The jobs here ignore the
    // result and finish anyway, so a stuck gate ends the test instead of a worker.
    bool Wait() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kBound, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// With one worker the 50 jobs must finish in scheduling order and never overlap. The running
// counter catches overlap: fetch_add returns nonzero only if another job is inside. The yield
// widens that window. Job 49 sets the promise only after its push, so a ready future means all 50
// entries are in place.
TEST(SimpleThreadPool, OneWorkerRunsJobsInOrderOneAtATime) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::promise<void> done;
    {
        SimpleThreadPool pool(1);
        for (int i = 0; i < 50; ++i) {
            pool.Schedule([&, i] {
                if (running.fetch_add(1) != 0) {
                    overlapped = true;
                }
                std::this_thread::yield();
                {
                    std::lock_guard lock(mutex);
                    order.push_back(i);
                }
                running.fetch_sub(1);
                if (i == 49) {
                    done.set_value();
                }
            });
        }
        // If this fails, leaving the block destroys the pool before the checks below run.
        ASSERT_EQ(done.get_future().wait_for(kBound), std::future_status::ready);
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_FALSE(overlapped);
}

// Three workers each block at the gate after recording their start. So until the gate opens, the
// started jobs show which three the pool took first: they must be 0, 1 and 2 if jobs leave the
// queue in schedule order. They are sorted because the three workers may record in any order.
TEST(SimpleThreadPool, JobsAreTakenInScheduleOrderAcrossWorkers) {
    Gate gate;
    std::mutex mutex;
    std::vector<int> started;
    std::atomic<int> finished{0};
    {
        SimpleThreadPool pool(3);
        for (int i = 0; i < 30; ++i) {
            pool.Schedule([&, i] {
                {
                    std::lock_guard lock(mutex);
                    started.push_back(i);
                }
                gate.Wait();
                ++finished;
            });
        }
        // Until the gate opens exactly the first three jobs have started.
        for (auto until = std::chrono::steady_clock::now() + kBound;
             std::chrono::steady_clock::now() < until;) {
            {
                std::lock_guard lock(mutex);
                if (started.size() == 3) {
                    break;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        {
            std::lock_guard lock(mutex);
            std::vector<int> firstThree = started;
            std::sort(firstThree.begin(), firstThree.end());
            EXPECT_EQ(firstThree, (std::vector<int>{0, 1, 2}));
        }
        // Opening releases the three blocked jobs. The other 27 then pass the open gate at once,
        // and the loop polls until all 30 have counted.
        gate.Open();
        for (auto until = std::chrono::steady_clock::now() + kBound;
             finished < 30 && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(finished, 30);
}

// One worker is held busy at the gate while five jobs queue behind it. Stop must wait for the
// running job, drop the queued five and refuse new jobs, both while it runs and after it returns.
TEST(SimpleThreadPool, StopWhileBusyFinishesRunningJobsAndDropsQueuedOnes) {
    Gate gate;
    std::promise<void> busy;
    std::atomic<int> ran{0};
    std::atomic<bool> queuedRan{false};
    auto pool = std::make_unique<SimpleThreadPool>(1);
    EXPECT_EQ(pool->GetWorkerCount(), 1u);
    pool->Schedule([&] {
        busy.set_value();
        gate.Wait();
        ++ran;
    });
    // Schedule does not wait for the busy worker.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(pool->Schedule([&] { queuedRan = true; }));
    }
    ASSERT_EQ(busy.get_future().wait_for(kBound), std::future_status::ready);

    // Stop runs on its own thread because it blocks until the gated job ends. The test thread
    // stays free to watch it and to open the gate.
    auto stopped = std::async(std::launch::async, [&] { pool->Stop(); });
    // Stop has begun once the pool refuses jobs; the harmless jobs queued
    // before that are dropped with the others.
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    // Each probe job accepted before Stop begins is queued and dropped like the others. The loop
    // ends at the first refusal, which marks the start of Stop.
    while (pool->Schedule([] {}) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    // Stop waits for the running job: a short look shows it still waiting.
    EXPECT_EQ(stopped.wait_for(20ms), std::future_status::timeout);
    gate.Open();
    ASSERT_EQ(stopped.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(queuedRan);

    // Nothing runs once Stop has returned.
    EXPECT_FALSE(pool->Schedule([&] { queuedRan = true; }));
    // A second Stop and the pool's destruction must still not run anything queued or refused.
    pool->Stop();
    pool.reset();
    EXPECT_FALSE(queuedRan);
}

// A pool with five idle workers and one with none must both be built and destroyed within kBound.
TEST(SimpleThreadPool, IdlePoolStopsPromptly) {
    const auto start = std::chrono::steady_clock::now();
    { SimpleThreadPool pool(5); }
    { SimpleThreadPool none(0); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
}

// Eight threads schedule 500 jobs each, 4000 in all, concurrently. Each job has its own counter,
// given by index = t * 500 + j (thread 2, job 7 gets 1007), so a lost or doubled job shows as a
// counter other than 1.
TEST(SimpleThreadPool, ManyJobsFromManyThreadsRunOnceEach) {
    constexpr int kThreads = 8;
    constexpr int kJobsPerThread = 500;
    // Sized once up front because atomics cannot be moved, so the vector could not grow later.
    std::vector<std::atomic<int>> runs(kThreads * kJobsPerThread);
    std::atomic<int> total{0};
    {
        SimpleThreadPool pool(5);
        std::vector<std::thread> schedulers;
        for (int t = 0; t < kThreads; ++t) {
            schedulers.emplace_back([&, t] {
                for (int j = 0; j < kJobsPerThread; ++j) {
                    pool.Schedule([&, index = t * kJobsPerThread + j] {
                        ++runs[index];
                        ++total;
                    });
                }
            });
        }
        for (std::thread& scheduler : schedulers) {
            scheduler.join();
        }
        for (auto until = std::chrono::steady_clock::now() + kBound;
             total < kThreads * kJobsPerThread && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(1ms);
        }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(runs[i], 1) << i;
    }
}

// One job throws a standard exception and one throws a plain int. The single worker must survive
// both and still run the third job.
TEST(SimpleThreadPool, ThrowingJobDoesNotKillItsWorker) {
    std::promise<void> after;
    SimpleThreadPool pool(1);
    pool.Schedule([] { throw std::runtime_error("job failed"); });
    pool.Schedule([] { throw 42; });
    pool.Schedule([&] { after.set_value(); });
    EXPECT_EQ(after.get_future().wait_for(kBound), std::future_status::ready);
}

// A job that calls Stop on its own pool must get std::logic_error instead of a normal return. The
// promise reports which of the two happened.
TEST(SimpleThreadPool, StopFromOwnJobIsRefused) {
    std::promise<bool> refused;
    SimpleThreadPool pool(2);
    pool.Schedule([&] {
        try {
            pool.Stop();
            refused.set_value(false);
        } catch (const std::logic_error&) {
            refused.set_value(true);
        }
    });
    auto answer = refused.get_future();
    ASSERT_EQ(answer.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(answer.get());
}

}  // namespace
