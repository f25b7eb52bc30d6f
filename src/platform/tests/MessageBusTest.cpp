/*
 * Tests the in-process message bus. Receivers register with a dispatcher, which is an EventLoop, a
 * LoopThread's loop or the HeldDispatcher double, and get back a handle. Post queues a message for
 * the receiver's loop. Send waits, up to a bound, for a result computed on the receiver's thread,
 * and SetTimer delivers WM_TIMER messages through the same loop. Payloads carried by messages must
 * be destroyed exactly once, whether the message is delivered, refused, dropped with its
 * registration or dropped with its loop. Timer tests move a ManualClock by hand and pump after
 * each step.
 */
#include "platform/MessageBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/tests/Bus.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"

namespace {

using namespace std::chrono_literals;
using plat::Message;
using plat::MessageBus;
using platform_tests::Bus;
using testing_support::kEventBound;
using testing_support::RecordingSink;

// Counts how often a payload is destroyed; moved-from copies do not count.
class Counted {
public:
    // Keeps a pointer to the caller's counter, so that atomic must outlive every Counted that
    // still holds it.
    explicit Counted(std::atomic<int>& freed) : m_freed(&freed) {}
    // Declaring this move constructor deletes the implicit copy, so Payload::Of can only move the
    // temporary from CountedMessage. Nulling the source means that temporary's destruction adds
    // nothing to the count.
    Counted(Counted&& other) noexcept : m_freed(std::exchange(other.m_freed, nullptr)) {}
    Counted& operator=(Counted&&) = delete;
    ~Counted() {
        if (m_freed) {
            ++*m_freed;
        }
    }

private:
    // Null once moved from; only a non-null pointer is incremented on destruction.
    std::atomic<int>* m_freed;
};

// Each call builds a fresh message whose payload raises freed by one when the bus destroys it, so
// a test can compare the count with the number of messages it posted or sent.
Message CountedMessage(std::atomic<int>& freed) {
    return Message{WM_USER, 0, 0, plat::Payload::Of(Counted(freed))};
}

// Notes whether payloads arrive and keeps none, so a delivered payload must
// be freed by the bus.
class PayloadProbe : public plat::MessageReceiver {
public:
    // Get<Counted>() is non-null only when the payload holds a Counted, so the comparison adds 0
    // or 1 per message.
    LRESULT OnMessage(Message& message) override {
        m_withPayload += message.payload.Get<Counted>() != nullptr;
        return 0;
    }
    int WithPayload() const { return m_withPayload; }

private:
    int m_withPayload = 0;
};

// Holds posted tasks until the test runs them, so a test can see a message
// queued and not yet delivered. Its thread is never the caller's.
class HeldDispatcher : public plat::Dispatcher {
public:
    // The bus forgets this dispatcher before m_tasks and the mutex are destroyed.
    // NotDeliveredWhenTheDispatcherStops relies on this to make a pending Send fail and to remove
    // the sink's handle.
    ~HeldDispatcher() override { MessageBus::Instance().ForgetDispatcher(*this); }

    // The task is only stored and never run here; delivery happens in RunAll. Notifying after the
    // lock is released means a woken WaitForTasks can take the mutex at once.
    bool Post(Task task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_all();
        return true;
    }
    // Returning false keeps Send from the test thread queued, like a send from another thread,
    // instead of being called directly as it is on an EventLoop's own thread.
    bool IsCurrentThread() const override { return false; }
    TimerId StartTimer(std::chrono::milliseconds, Task) override { return 0; }
    void StopTimer(TimerId) override {}

    // Returns false after kEventBound without count queued tasks, so a test fails its assertion
    // instead of hanging.
    bool WaitForTasks(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, kEventBound, [&] { return m_tasks.size() >= count; });
    }
    // The queue is swapped out under the lock and the tasks run unlocked. A task that posts again
    // therefore lands in m_tasks for a later RunAll and does not block on the mutex.
    void RunAll() {
        std::deque<Task> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (Task& task : tasks) {
            task();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Task> m_tasks;
};

// Twelve threads register three spellings that differ only in letter case. All twelve must receive
// one number in the 0xC000 to 0xFFFF range. A name differing in its last character gets its own
// number, and registering it again returns that same number.
TEST(RegisterWindowMessage, OneNumberPerNameInEveryThreadWhateverTheCase) {
    const std::vector<std::string> spellings = {
        "KovTest_Update-{7AF4D387-2B1A}", "KOVTEST_UPDATE-{7af4d387-2b1a}", "kovtest_update-{7AF4D387-2b1a}"};
    std::vector<UINT> ids(12);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        threads.emplace_back(
            [&, i] { ids[i] = plat::RegisterWindowMessage(spellings[i % spellings.size()]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_GE(ids[0], 0xC000u);
    EXPECT_LE(ids[0], 0xFFFFu);
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), 1u);

    const UINT other = plat::RegisterWindowMessage("KovTest_Update-{7AF4D387-2B1B}");
    EXPECT_NE(other, ids[0]);
    EXPECT_GE(other, 0xC000u);
    EXPECT_EQ(plat::RegisterWindowMessage("KovTest_Update-{7AF4D387-2B1B}"), other);
}

// Names of 1 to 255 characters are accepted. An empty name and a 256-character name both return 0.
TEST(RegisterWindowMessage, RefusesEmptyAndOverlongNames) {
    EXPECT_EQ(plat::RegisterWindowMessage(""), 0u);
    EXPECT_EQ(plat::RegisterWindowMessage(std::string(256, 'k')), 0u);
    EXPECT_NE(plat::RegisterWindowMessage(std::string(255, 'k')), 0u);
}

// Each round creates and destroys a sink. Afterwards its handle is no longer a window and posts to
// it fail. Inserting into seen proves that no handle value repeats over the three registrations.
TEST(MessageBus, HandlesAreNonZeroAndNeverReused) {
    plat::EventLoop loop;
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 3; ++i) {
        HWND handle;
        {
            RecordingSink sink(loop);
            handle = sink.Handle();
            EXPECT_TRUE(handle);
            EXPECT_TRUE(Bus().IsWindow(handle));
        }
        EXPECT_FALSE(Bus().IsWindow(handle));
        EXPECT_FALSE(Bus().Post(handle, Message{WM_USER, 0, 0, {}}));
        EXPECT_TRUE(seen.insert(handle.Value()).second);
    }
    EXPECT_FALSE(Bus().IsWindow(HWND()));
}

// Posts sit queued until PumpPending runs on this thread, then arrive in posting order. lParam is
// negated so that signed values are also checked on the way through.
TEST(MessageBus, PostsFromOneThreadArriveInOrderOnPump) {
    plat::EventLoop loop;
    RecordingSink sink(loop);
    for (WPARAM i = 0; i < 100; ++i) {
        ASSERT_TRUE(Bus().Post(sink.Handle(), Message{WM_USER + 1, i, -static_cast<LPARAM>(i), {}}));
    }
    EXPECT_EQ(sink.Count(), 0u) << "posts wait for the receiver's loop";
    loop.PumpPending();
    const auto received = sink.Messages();
    ASSERT_EQ(received.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i) {
        EXPECT_EQ(received[i].message, WM_USER + 1);
        EXPECT_EQ(received[i].wParam, i);
        EXPECT_EQ(received[i].lParam, -static_cast<LPARAM>(i));
    }
}

// Four senders each post 300 messages, with the sequence number in wParam and the sender index in
// lParam. next[] holds the expected sequence for each sender, so messages from different senders
// may interleave but each sender's own order must hold. Every delivery must run on the gui thread.
TEST(MessageBus, PostsFromWorkersRunOnTheReceiversThreadInEachSendersOrder) {
    plat::LoopThread gui;
    RecordingSink sink(gui.Loop());
    constexpr int kSenders = 4;
    constexpr WPARAM kEach = 300;
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender) {
        senders.emplace_back([&, sender] {
            for (WPARAM i = 0; i < kEach; ++i) {
                Bus().Post(sink.Handle(), Message{WM_APP, i, sender, {}});
            }
        });
    }
    for (std::thread& thread : senders) {
        thread.join();
    }
    ASSERT_TRUE(sink.WaitForCount(kSenders * kEach));

    std::vector<WPARAM> next(kSenders, 0);
    for (const auto& message : sink.Messages()) {
        EXPECT_EQ(message.thread, gui.Id());
        ASSERT_GE(message.lParam, 0);
        ASSERT_LT(message.lParam, kSenders);
        EXPECT_EQ(message.wParam, next[message.lParam]++) << "sender " << message.lParam;
    }
}

// The payload hands out its value only as the type it was built with: Get<std::string> yields the
// text, while Get<int> on the same payload yields nullptr.
TEST(MessageBus, PayloadArrivesWithTheMessage) {
    plat::EventLoop loop;
    RecordingSink sink(loop);
    ASSERT_TRUE(
        Bus().Post(sink.Handle(), Message{WM_USER, 0, 1, plat::Payload::Of(std::string("ES 09-25"))}));
    loop.PumpPending();
    const auto received = sink.Messages();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_NE(received[0].payload->Get<std::string>(), nullptr);
    EXPECT_EQ(*received[0].payload->Get<std::string>(), "ES 09-25");
    EXPECT_EQ(received[0].payload->Get<int>(), nullptr) << "a payload of another type is not handed out";
}

// The probe keeps nothing, so the payload is freed once delivery finishes. Unregistering
// afterwards must not free it a second time.
TEST(MessageBusPayload, FreedOnceWhenDelivered) {
    std::atomic<int> freed = 0;
    plat::EventLoop loop;
    PayloadProbe probe;
    const HWND handle = Bus().Register(probe, loop);
    ASSERT_TRUE(Bus().Post(handle, CountedMessage(freed)));
    EXPECT_EQ(freed, 0);
    loop.PumpPending();
    EXPECT_EQ(probe.WithPayload(), 1);
    EXPECT_EQ(freed, 1);
    Bus().Unregister(handle);
    EXPECT_EQ(freed, 1);
}

// Each failing call frees its payload once, so the count rises by one per call. The three failures
// are a post to an unregistered handle, a post to a null handle, and a Send to an unregistered
// handle.
TEST(MessageBusPayload, FreedOnceWhenThePostFails) {
    std::atomic<int> freed = 0;
    plat::EventLoop loop;
    PayloadProbe probe;
    const HWND handle = Bus().Register(probe, loop);
    Bus().Unregister(handle);
    EXPECT_FALSE(Bus().Post(handle, CountedMessage(freed)));
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(Bus().Post(HWND(), CountedMessage(freed)));
    EXPECT_EQ(freed, 2);
    EXPECT_FALSE(Bus().Send(handle, CountedMessage(freed), kEventBound));
    EXPECT_EQ(freed, 3);
}

// Three queued messages are dropped at Unregister: freed is already 3 before the pump, and the
// pump then delivers nothing.
TEST(MessageBusPayload, FreedOnceWhenTheReceiverGoesBeforeDelivery) {
    std::atomic<int> freed = 0;
    plat::EventLoop loop;
    PayloadProbe probe;
    const HWND handle = Bus().Register(probe, loop);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Bus().Post(handle, CountedMessage(freed)));
    }
    Bus().Unregister(handle);
    EXPECT_EQ(freed, 3) << "dropped with the registration, not with the loop";
    loop.PumpPending();
    EXPECT_EQ(probe.WithPayload(), 0);
    EXPECT_EQ(freed, 3);
}

// The first loop is destroyed with two posts pending, which frees both payloads and removes the
// registration. On the second loop, after Quit a post to a receiver registered there is refused
// and its payload is freed.
TEST(MessageBusPayload, FreedOnceWhenTheLoopStopsOrGoesWithMessagesPending) {
    std::atomic<int> freed = 0;
    PayloadProbe probe;
    HWND handle;
    {
        plat::EventLoop loop;
        handle = Bus().Register(probe, loop);
        ASSERT_TRUE(Bus().Post(handle, CountedMessage(freed)));
        ASSERT_TRUE(Bus().Post(handle, CountedMessage(freed)));
    }
    EXPECT_EQ(freed, 2);
    EXPECT_FALSE(Bus().IsWindow(handle)) << "a receiver goes with its loop";

    plat::EventLoop stopped;
    const HWND late = Bus().Register(probe, stopped);
    stopped.Quit();
    EXPECT_FALSE(Bus().Post(late, CountedMessage(freed)));
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(probe.WithPayload(), 0);
}

// The reply runs on the gui thread and doubles wParam, so sending 21 returns 42 to this thread.
TEST(MessageBusSend, ReturnsTheResultComputedOnTheReceiversThread) {
    plat::LoopThread gui;
    RecordingSink sink(gui.Loop());
    sink.SetReply([](Message& message) { return static_cast<LRESULT>(message.wParam * 2); });
    EXPECT_EQ(Bus().Send(sink.Handle(), Message{WM_USER, 21, 0, {}}, kEventBound), 42);
    const auto received = sink.Messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].thread, gui.Id());
}

// On the receiver's own thread Send calls the receiver at once, even with a 0 ms bound, and
// returns 2 + 1 = 3. The earlier post of wParam 1 is only delivered by PumpPending, so the
// recorded order is 2, then 1.
TEST(MessageBusSend, OnTheReceiversThreadCallsDirectlyAheadOfPosts) {
    plat::EventLoop loop;
    RecordingSink sink(loop);
    sink.SetReply([](Message& message) { return static_cast<LRESULT>(message.wParam + 1); });
    ASSERT_TRUE(Bus().Post(sink.Handle(), Message{WM_USER, 1, 0, {}}));
    EXPECT_EQ(Bus().Send(sink.Handle(), Message{WM_USER, 2, 0, {}}, 0ms), 3) << "no pump needed";
    loop.PumpPending();
    const auto received = sink.Messages();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].wParam, 2u);
    EXPECT_EQ(received[1].wParam, 1u);
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
}

// The Send stays queued in the held dispatcher. Once WaitForTasks sees it, Unregister must end the
// send with no result within kEventBound, although the send's own bound is twice that. Running the
// held task later must not reach the sink.
TEST(MessageBusSend, NotDeliveredWhenTheReceiverUnregistersMeanwhile) {
    HeldDispatcher held;
    RecordingSink sink(held);
    // The sender's own time is longer than the test waits for it.
    auto answer = std::async(std::launch::async,
                             [&] { return Bus().Send(sink.Handle(), Message{WM_USER}, 2 * kEventBound); });
    ASSERT_TRUE(held.WaitForTasks(1));
    Bus().Unregister(sink.Handle());
    ASSERT_EQ(answer.wait_for(kEventBound), std::future_status::ready)
        << "the sender must not wait for its timeout";
    EXPECT_FALSE(answer.get());
    held.RunAll();
    EXPECT_EQ(sink.Count(), 0u);
}

TEST(MessageBusSend, NotDeliveredWhenTheDispatcherStops) {
    std::atomic<int> freed = 0;
    auto held = std::make_unique<HeldDispatcher>();
    RecordingSink sink(*held);
    auto answer = std::async(std::launch::async, [&] {
        return Bus().Send(sink.Handle(), CountedMessage(freed), 2 * kEventBound);
    });
    ASSERT_TRUE(held->WaitForTasks(1));
    held.reset();  // forgets the dispatcher and drops its tasks
    ASSERT_EQ(answer.wait_for(kEventBound), std::future_status::ready);
    EXPECT_FALSE(answer.get());
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(Bus().IsWindow(sink.Handle()));
}

// Nothing runs the queued task within 20 ms, so Send returns no result and its payload is freed
// once. The later RunAll runs the leftover task, but the sink records nothing.
TEST(MessageBusSend, TimedOutMessageIsWithdrawn) {
    HeldDispatcher held;
    RecordingSink sink(held);
    std::atomic<int> freed = 0;
    EXPECT_FALSE(Bus().Send(sink.Handle(), CountedMessage(freed), 20ms));
    held.RunAll();
    EXPECT_EQ(sink.Count(), 0u) << "the receiver never sees a send its sender gave up on";
    EXPECT_EQ(freed, 1);
}

// The worker sends to a receiver on this thread's loop while this thread is blocked in join, so
// the send can only end through its 50 ms bound. answer starts at 1, so an empty optional shows
// that Send returned no result. Pumping afterwards shows the withdrawn message is never delivered.
TEST(MessageBusSend, WorkerSendingToABlockedGuiThreadTimesOutInsteadOfDeadlocking) {
    plat::EventLoop gui;  // this thread's loop, not pumped while it joins the worker
    RecordingSink window(gui);
    std::optional<LRESULT> answer = 1;
    std::thread worker([&] { answer = Bus().Send(window.Handle(), Message{WM_USER}, 50ms); });
    worker.join();
    EXPECT_FALSE(answer);
    gui.PumpPending();
    EXPECT_EQ(window.Count(), 0u);
}

class MessageBusTimer : public ::testing::Test {
protected:
    // Counts only the messages that arrive in this step: the clock is advanced first, then the
    // loop is pumped once, so timers that fall due within the step are seen.
    std::size_t TicksAfter(std::chrono::milliseconds step) {
        const std::size_t before = m_sink.Count();
        m_clock->AdvanceBy(step);
        m_loop.PumpPending();
        return m_sink.Count() - before;
    }

    // Members are initialized in declaration order, so the clock exists before the loop takes it
    // and the loop exists before the sink registers with it. They are destroyed in reverse order,
    // so the sink goes before its loop.
    std::shared_ptr<plat::ManualClock> m_clock = std::make_shared<plat::ManualClock>();
    plat::EventLoop m_loop{m_clock};
    RecordingSink m_sink{m_loop};
};

// Timer 2300 with a 500 ms interval: no message at 499 ms, one at 500 ms and another at 1000 ms.
// Each message's wParam carries the timer id.
TEST_F(MessageBusTimer, DeliversTimerMessagesWithTheIdOnTime) {
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 2300, 500));
    EXPECT_EQ(TicksAfter(499ms), 0u);
    EXPECT_EQ(TicksAfter(1ms), 1u);
    EXPECT_EQ(TicksAfter(500ms), 1u);
    const auto received = m_sink.Messages();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_TIMER);
    EXPECT_EQ(received[0].wParam, 2300u);
}

// After 5000 ms with no pump, a 100 ms timer yields one message. The next tick is then due 100 ms
// after that delivery, so 99 ms more gives none and 1 ms further gives one.
TEST_F(MessageBusTimer, LateTimerDeliversOneMessageNotABacklog) {
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 1, 100));
    EXPECT_EQ(TicksAfter(5000ms), 1u);
    EXPECT_EQ(TicksAfter(99ms), 0u) << "the next tick counts from the late one";
    EXPECT_EQ(TicksAfter(1ms), 1u);
}

// Setting id 7 again at 400 ms restarts its interval, so the tick comes at 900 ms in total rather
// than at 500 ms. KillTimer returns true for the live timer and false once it is gone.
TEST_F(MessageBusTimer, SettingAgainRestartsAndKillStops) {
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 7, 500));
    EXPECT_EQ(TicksAfter(400ms), 0u);
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 7, 500));
    EXPECT_EQ(TicksAfter(400ms), 0u);
    EXPECT_EQ(TicksAfter(100ms), 1u);

    EXPECT_TRUE(Bus().KillTimer(m_sink.Handle(), 7));
    EXPECT_EQ(TicksAfter(5000ms), 0u);
    EXPECT_FALSE(Bus().KillTimer(m_sink.Handle(), 7));
}

// Interval 0 is raised to 10 ms, so timer 1 fires at 10 ms. At 30 ms, timer 1, due at 20 ms, fires
// once as a late timer and timer 2 reaches its 30 ms. That gives 2 messages in the step and ids
// {1, 1, 2} overall.
TEST_F(MessageBusTimer, TimersAreKeptApartAndShortIntervalsAreRaised) {
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 1, 0));
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 2, 30));
    EXPECT_EQ(TicksAfter(9ms), 0u) << "below 10 ms counts as 10 ms";
    EXPECT_EQ(TicksAfter(1ms), 1u);
    EXPECT_EQ(TicksAfter(20ms), 2u);
    std::multiset<WPARAM> ids;
    for (const auto& message : m_sink.Messages()) {
        ids.insert(message.wParam);
    }
    EXPECT_EQ(ids, (std::multiset<WPARAM>{1, 1, 2}));
}

// A null handle cannot take a timer. Unregistering cancels the handle's running timers, and later
// SetTimer and KillTimer calls on that handle fail.
TEST_F(MessageBusTimer, UnknownOrUnregisteredHandleHasNoTimers) {
    EXPECT_FALSE(Bus().SetTimer(HWND(), 1, 100));
    ASSERT_TRUE(Bus().SetTimer(m_sink.Handle(), 1, 100));
    Bus().Unregister(m_sink.Handle());
    EXPECT_EQ(TicksAfter(1000ms), 0u);
    EXPECT_FALSE(Bus().SetTimer(m_sink.Handle(), 1, 100));
    EXPECT_FALSE(Bus().KillTimer(m_sink.Handle(), 1));
}

// The test thread spins until delivery has begun, then destroys the sink while the reply is still
// sleeping. Unregister must block until the reply returns, so finished is already true when the
// receiver is freed.
TEST(MessageBus, UnregisterFromAnotherThreadWaitsForTheDeliveryInProgress) {
    plat::LoopThread gui;
    std::atomic<bool> inside = false;
    std::atomic<bool> finished = false;
    auto sink = std::make_unique<RecordingSink>(gui.Loop());
    sink->SetReply([&](Message&) {
        inside = true;
        std::this_thread::sleep_for(10ms);  // widens the window for a wrong early return
        finished = true;
        return LRESULT(0);
    });
    ASSERT_TRUE(Bus().Post(sink->Handle(), Message{WM_USER}));
    while (!inside) {
        std::this_thread::yield();
    }
    sink.reset();  // unregisters, then frees the receiver
    EXPECT_TRUE(finished) << "the receiver was freed while it still ran";
}

}  // namespace
