#include "marketdata/ServerSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "testing/Eventually.h"

namespace {

using namespace std::chrono_literals;
using marketdata::ServerSync;

// The threads of this process, to see that no clock thread outlives a stop.
// A thread checker starts a helper thread of its own with the first thread,
// so one thread is started and joined before the first count.
std::size_t ThreadCount() {
    static const bool helpersStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)helpersStarted;
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

using testing_support::Eventually;

TEST(ServerSyncTest, FollowsTheServerTimeAgainAfterAStopAndRestart) {
    ServerSync clock(20ms);
    const std::size_t before = ThreadCount();
    clock.SetServerTime(plat::OleDate(2024, 3, 15, 14, 30, 45));
    clock.Start();
    EXPECT_TRUE(Eventually([&] { return clock.GetServerTime() >= plat::OleDate(2024, 3, 15, 14, 32, 0); }));
    clock.Stop();
    EXPECT_EQ(ThreadCount(), before);

    clock.Start();
    clock.SetServerTime(plat::OleDate(2025, 1, 2, 9, 0, 0));
    EXPECT_TRUE(Eventually([&] { return clock.GetServerTime() >= plat::OleDate(2025, 1, 2, 9, 2, 0); }));
    clock.Stop();
    EXPECT_EQ(ThreadCount(), before);
}

// A start arriving while a stop joins must neither restart the thread being
// stopped (its join would never end) nor leave a second thread behind.
TEST(ServerSyncTest, StartRacingStopNeverHangsNorLeavesAThread) {
    constexpr int kRounds = 500;
    const std::size_t before = ThreadCount();
    {
        ServerSync clock(1ms);
        clock.SetServerTime(plat::OleDate(2024, 3, 15, 14, 30, 45));
        auto race = std::async(std::launch::async, [&] {
            // Each round a running clock is stopped while starts keep arriving,
            // so one lands just after the stop took the thread to join it.
            std::barrier round(2);
            std::atomic<int> stops = 0;
            std::thread starter([&] {
                for (int i = 0; i < kRounds; ++i) {
                    clock.Start();
                    round.arrive_and_wait();
                    while (stops.load() == i) {
                        clock.Start();
                    }
                }
            });
            for (int i = 0; i < kRounds; ++i) {
                round.arrive_and_wait();
                clock.Stop();
                ++stops;
            }
            starter.join();
            clock.Stop();
        });
        if (race.wait_for(testing_support::kEventBound) != std::future_status::ready) {
            // A hung join cannot be undone from here: fail loudly instead of hanging.
            std::fputs("ServerSync: Start racing Stop hung in a join\n", stderr);
            std::abort();
        }
        EXPECT_EQ(ThreadCount(), before);
    }
    EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
