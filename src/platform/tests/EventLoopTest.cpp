/*
 * Checks EventLoop, a queue of posted tasks and timers bound to the thread that created it.
 * PumpPending runs one pass and returns how many callbacks ran, Run and RunUntil keep serving, and
 * Quit stops the loop for good. LoopThread owns a loop that runs on its own thread. Passing a
 * ManualClock lets the timer test move time by hand instead of sleeping.
 */
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testing/Eventually.h"

namespace {

using namespace std::chrono_literals;

TEST(EventLoop, PassRunsWhatWasQueuedInOrderAndLeavesLaterPostsForTheNext) {
    plat::EventLoop loop;
    std::vector<std::string> ran;
    loop.Post([&] {
        ran.push_back("a");
        loop.Post([&] { ran.push_back("posted by a"); });
    });
    loop.Post([&] { ran.push_back("b"); });
    // A pass runs only what was queued when it began: a and b run, while the task posted by a
    // waits for the next pass. So the counts go 2, 1, 0.
    EXPECT_EQ(loop.PumpPending(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(loop.PumpPending(), 1u);
    EXPECT_EQ(ran.back(), "posted by a");
    EXPECT_EQ(loop.PumpPending(), 0u);
}

TEST(EventLoop, QuitIsFinalAndDropsWhatIsQueued) {
    plat::EventLoop loop;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    bool ran = false;
    // The task holds a copy of the shared_ptr, and after reset it holds the last reference. So
    // watch expiring after Quit shows the queued task was destroyed, not merely skipped.
    ASSERT_TRUE(loop.Post([&ran, captured] { ran = true; }));
    captured.reset();
    ASSERT_NE(loop.StartTimer(1ms, [] {}), 0u);

    loop.Quit();
    EXPECT_TRUE(loop.IsStopped());
    EXPECT_TRUE(watch.expired()) << "a dropped task's captures are freed";
    // After Quit, Post returns false and StartTimer returns the id 0, and nothing queued before or
    // after ever runs.
    EXPECT_FALSE(loop.Post([&ran] { ran = true; }));
    EXPECT_EQ(loop.StartTimer(1ms, [] {}), 0u);
    EXPECT_EQ(loop.PumpPending(), 0u);
    EXPECT_FALSE(ran);
}

TEST(EventLoop, BelongsToTheThreadThatMadeIt) {
    plat::EventLoop loop;
    EXPECT_TRUE(loop.IsCurrentThread());
    auto elsewhere = std::async(std::launch::async, [&] {
        EXPECT_FALSE(loop.IsCurrentThread());
        // Pumping or running the loop from another thread throws std::logic_error.
        EXPECT_THROW(loop.PumpPending(), std::logic_error);
        EXPECT_THROW(loop.Run(), std::logic_error);
    });
    elsewhere.get();
}

TEST(LoopThread, ServesPostsOnItsOwnThread) {
    plat::LoopThread worker;
    std::promise<std::pair<std::thread::id, bool>> ran;
    ASSERT_TRUE(worker.Loop().Post([&] {
        ran.set_value({std::this_thread::get_id(), worker.Loop().IsCurrentThread()});
    }));
    auto result = ran.get_future();
    // The bounded wait turns a lost post into a failure instead of a hang.
    ASSERT_EQ(result.wait_for(testing_support::kEventBound), std::future_status::ready);
    EXPECT_EQ(result.get(), std::make_pair(worker.Id(), true));
    EXPECT_FALSE(worker.Loop().IsCurrentThread());
}

TEST(LoopThread, LoopThatQuitsItselfIsStillSafeToDestroy) {
    plat::LoopThread worker;
    // The loop stops itself from one of its own tasks, and then worker is destroyed with its loop
    // already stopped.
    worker.Loop().Post([&] { worker.Loop().Quit(); });
    EXPECT_TRUE(testing_support::Eventually([&] { return worker.Loop().IsStopped(); }));
}

TEST(EventLoop, RunUntilAnswersWhetherTheConditionCameTrueInTime) {
    plat::EventLoop loop;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        loop.Post([&] { ++count; });
    }
    EXPECT_TRUE(loop.RunUntil([&] { return count == 3; }, testing_support::kEventBound));
    // The condition never comes true, so RunUntil returns false once the 10 ms are up.
    EXPECT_FALSE(loop.RunUntil([] { return false; }, 10ms));  // never true: a short wait shows it
}

TEST(EventLoop, TimersFollowTheManualClock) {
    auto clock = std::make_shared<plat::ManualClock>();
    plat::EventLoop loop(clock);
    std::vector<int> ticks;
    plat::Dispatcher::TimerId second = 0;
    // Both timers fall due at 100 ms. first runs first and stops second within the same pass, so
    // only one callback runs.
    const auto first = loop.StartTimer(100ms, [&] {
        ticks.push_back(1);
        loop.StopTimer(second);  // due in the same pass: must not run
    });
    second = loop.StartTimer(100ms, [&] { ticks.push_back(2); });

    // At 99 ms nothing is due yet. The next millisecond makes the timers due.
    clock->AdvanceBy(99ms);
    EXPECT_EQ(loop.PumpPending(), 0u);
    clock->AdvanceBy(1ms);
    EXPECT_EQ(loop.PumpPending(), 1u);
    clock->AdvanceBy(1000ms);
    // first keeps firing at its period. Moving the clock 1000 ms, ten periods, runs it once, not
    // once per missed period.
    EXPECT_EQ(loop.PumpPending(), 1u) << "a late timer fires once";
    EXPECT_EQ(ticks, (std::vector<int>{1, 1}));

    // After StopTimer, first no longer fires however far the clock moves.
    loop.StopTimer(first);
    clock->AdvanceBy(1000ms);
    EXPECT_EQ(loop.PumpPending(), 0u);
}

TEST(EventLoop, RunWakesForTimersOnTheSteadyClock) {
    plat::EventLoop loop;
    int ticks = 0;
    // A 2 ms timer on the real steady clock must reach 3 ticks. This needs RunUntil to wake for
    // timer deadlines and not only for posts.
    loop.StartTimer(2ms, [&] { ++ticks; });
    EXPECT_TRUE(loop.RunUntil([&] { return ticks >= 3; }, testing_support::kEventBound));
}

}  // namespace
