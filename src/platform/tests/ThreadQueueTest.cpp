/*
 * Checks plat::ThreadQueue, a message queue whose id is the address Bus().PostThreadMessage posts
 * to. Messages come out in the order they were posted. GetMessage returns false on WM_QUIT or
 * after Close, its timed form tells a message, a timeout and a quit apart, and PeekMessage never
 * waits and hands out WM_QUIT like any other message. The payload carried by a message is released
 * whenever the queue drops that message: when the post is refused, when the queue is closed, or
 * when the queue is destroyed.
 */
#include "platform/ThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "platform/MessageBus.h"
#include "platform/tests/Bus.h"
#include "testing/Eventually.h"

namespace {

using namespace std::chrono_literals;
using plat::Message;
using plat::ThreadQueue;
using platform_tests::Bus;

Message Tracked(UINT id, const std::shared_ptr<int>& token) {
    // The payload holds a reference to token, so token.use_count() shows whether a queue still
    // keeps the message.
    return Message{id, 0, 0, plat::Payload::Of(token)};
}

TEST(ThreadQueue, WorkerReadsPostsInOrderUntilQuit) {
    std::promise<plat::ThreadId> idPromise;
    // The queue is made on the reading thread and its id is passed back by promise, so posting
    // starts only once the queue exists.
    auto read = std::async(std::launch::async, [&] {
        ThreadQueue queue;
        idPromise.set_value(queue.Id());
        std::vector<WPARAM> seen;
        Message message;
        while (queue.GetMessage(message)) {
            seen.push_back(message.wParam);
        }
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(message.wParam, 3u) << "WM_QUIT carries the exit code";
        return seen;
    });
    const plat::ThreadId id = idPromise.get_future().get();
    EXPECT_NE(id, 0u);
    // Fifty WM_USER messages numbered by wParam, then WM_QUIT carrying exit code 3.
    for (WPARAM i = 0; i < 50; ++i) {
        ASSERT_TRUE(Bus().PostThreadMessage(id, Message{WM_USER, i, 0, {}}));
    }
    ASSERT_TRUE(Bus().PostThreadMessage(id, Message{WM_QUIT, 3, 0, {}}));
    const std::vector<WPARAM> seen = read.get();
    ASSERT_EQ(seen.size(), 50u);
    for (WPARAM i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

TEST(ThreadQueue, TimedReadAndPeekTellMessagesTimeoutsAndQuitApart) {
    ThreadQueue queue;
    Message message;
    EXPECT_FALSE(queue.PeekMessage(message));
    EXPECT_EQ(queue.GetMessage(message, 5ms), ThreadQueue::Wait::Timeout);  // empty: a short wait shows it

    ASSERT_TRUE(Bus().PostThreadMessage(queue.Id(), Message{WM_USER + 5, 0, 0, {}}));
    ASSERT_TRUE(Bus().PostThreadMessage(queue.Id(), Message{WM_QUIT, 0, 0, {}}));
    // Two WM_QUITs are posted, so one is still there for PeekMessage after the timed GetMessage
    // reports Quit.
    ASSERT_TRUE(Bus().PostThreadMessage(queue.Id(), Message{WM_QUIT, 0, 0, {}}));
    EXPECT_EQ(queue.GetMessage(message, testing_support::kEventBound), ThreadQueue::Wait::Message);
    EXPECT_EQ(message.message, WM_USER + 5);
    EXPECT_EQ(queue.GetMessage(message, testing_support::kEventBound), ThreadQueue::Wait::Quit);
    EXPECT_TRUE(queue.PeekMessage(message)) << "peeking hands WM_QUIT out like any message";
    EXPECT_EQ(message.message, WM_QUIT);
}

TEST(ThreadQueue, CloseWakesABlockedReader) {
    ThreadQueue queue;
    auto read = std::async(std::launch::async, [&] {
        Message message;
        return queue.GetMessage(message);
    });
    EXPECT_EQ(read.wait_for(5ms), std::future_status::timeout);  // it blocks: a short look shows it
    queue.Close();
    ASSERT_EQ(read.wait_for(testing_support::kEventBound), std::future_status::ready);
    // The untimed GetMessage returns false once Close wakes it.
    EXPECT_FALSE(read.get());
    Message message;
    // A closed queue keeps answering Quit without waiting.
    EXPECT_EQ(queue.GetMessage(message, testing_support::kEventBound), ThreadQueue::Wait::Quit);
}

TEST(ThreadQueue, PayloadsAreFreedWhenRefusedClosedOrLeftBehind) {
    auto token = std::make_shared<int>(0);
    plat::ThreadId gone = 0;
    {
        ThreadQueue queue;
        gone = queue.Id();
        ASSERT_TRUE(Bus().PostThreadMessage(queue.Id(), Tracked(WM_USER, token)));
        // Two owners: the test's own reference and the one inside the queued message.
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1) << "left in a destroyed queue";
    EXPECT_FALSE(Bus().PostThreadMessage(gone, Tracked(WM_USER, token)));
    // Id 0 belongs to no queue, so the post is refused.
    EXPECT_FALSE(Bus().PostThreadMessage(0, Tracked(WM_USER, token)));
    EXPECT_EQ(token.use_count(), 1) << "refused for an unknown id";

    ThreadQueue queue;
    ASSERT_TRUE(Bus().PostThreadMessage(queue.Id(), Tracked(WM_USER, token)));
    queue.Close();
    EXPECT_TRUE(queue.IsClosed());
    EXPECT_EQ(token.use_count(), 1) << "dropped by Close";
    EXPECT_FALSE(Bus().PostThreadMessage(queue.Id(), Tracked(WM_USER, token)));
    EXPECT_EQ(token.use_count(), 1) << "refused by a closed queue";
}

}  // namespace
