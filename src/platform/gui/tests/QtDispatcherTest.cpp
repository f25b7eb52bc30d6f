/*
 * Exercises plat::QtDispatcher, which runs posted tasks, plat::MessageBus messages and timers on
 * the GUI thread. Nothing runs until that thread processes events, so each test pumps them with
 * PumpUntil or PumpFor while work is handed in from worker threads. The tests cover the order of
 * posts, nested event loops, blocking sends that are answered or time out, timers, and what
 * destroying the dispatcher or quitting the application drops and refuses.
 */
#include "platform/gui/QtDispatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/MessageBus.h"
#include "testing/Eventually.h"

namespace {

using namespace std::chrono_literals;

// Runs the GUI thread's events until done() holds or the time is up; answers done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = testing_support::kEventBound) {
    // The deadline is checked before each round, so a done() that never holds returns false after
    // about the timeout. Each round processes events for at most 5 ms, then sleeps 1 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// For the checks that nothing (more) arrives: they can only watch for a
// short while.
void PumpFor(std::chrono::milliseconds time) {
    // done() never holds, so this always pumps for the whole time, and its false answer is
    // ignored.
    PumpUntil([] { return false; }, time);
}

bool OnGuiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Records what it gets on the GUI thread and answers wParam * 2.
class Recorder : public plat::MessageReceiver {
public:
    LRESULT OnMessage(plat::Message& message) override {
        messages.push_back({message.message, message.wParam});
        // Once any message arrives off the GUI thread, the flag stays false.
        onGuiThread = onGuiThread && OnGuiThread();
        // For example, wParam 21 answers 42.
        return static_cast<LRESULT>(message.wParam * 2);
    }

    std::vector<std::pair<UINT, WPARAM>> messages;
    bool onGuiThread = true;
};

TEST(QtDispatcher, PostsFromAWorkerRunOnTheGuiThreadInOrder) {
    plat::QtDispatcher dispatcher;
    EXPECT_TRUE(dispatcher.IsCurrentThread());
    constexpr int kPosts = 200;
    std::vector<int> ran;
    bool allOnGuiThread = true;
    std::thread worker([&] {
        EXPECT_FALSE(dispatcher.IsCurrentThread());
        for (int i = 0; i < kPosts; ++i) {
            ASSERT_TRUE(dispatcher.Post([&, i] {
                ran.push_back(i);
                allOnGuiThread = allOnGuiThread && OnGuiThread() && dispatcher.IsCurrentThread();
            }));
        }
    });
    // The worker is joined before any pumping, so all 200 tasks are queued before the first one
    // runs. ran is touched only on the GUI thread.
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == kPosts; }));
    for (int i = 0; i < kPosts; ++i) {
        ASSERT_EQ(ran[i], i);
    }
    EXPECT_TRUE(allOnGuiThread);
}

TEST(QtDispatcher, ANestedLoopInATaskRunsLaterTasksInOrder) {
    // As a modal box shown by a task does.
    plat::QtDispatcher dispatcher;
    std::vector<std::string> ran;
    dispatcher.Post([&] {
        ran.push_back("a starts");
        QEventLoop nested;
        dispatcher.Post([&] { ran.push_back("c"); });
        dispatcher.Post([&] { nested.quit(); });
        nested.exec();
        ran.push_back("a ends");
    });
    dispatcher.Post([&] { ran.push_back("b"); });
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 4; }));
    // b was posted before c, so the nested loop runs b, then c, then the quit task, and only then
    // does a resume.
    EXPECT_EQ(ran, (std::vector<std::string>{"a starts", "b", "c", "a ends"}));
}

TEST(QtDispatcher, BlockingSendFromAWorkerIsAnsweredWhileTheGuiRunsItsLoop) {
    plat::QtDispatcher dispatcher;
    Recorder receiver;
    plat::MessageBus& bus = plat::MessageBus::Instance();
    const HWND handle = bus.Register(receiver, dispatcher);
    auto answer = std::async(std::launch::async, [&] {
        return bus.Send(handle, {WM_USER, 21, 0, {}}, testing_support::kEventBound);
    });
    // The send blocks its worker until this thread pumps the call to OnMessage, and 21 doubled
    // answers 42.
    ASSERT_TRUE(PumpUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), std::optional<LRESULT>(42));
    EXPECT_TRUE(receiver.onGuiThread);
    bus.Unregister(handle);
}

TEST(QtDispatcher, SendToABlockedGuiTimesOutAndIsNeverDelivered) {
    plat::QtDispatcher dispatcher;
    Recorder receiver;
    plat::MessageBus& bus = plat::MessageBus::Instance();
    const HWND handle = bus.Register(receiver, dispatcher);
    // This thread is the GUI, busy waiting for the worker: no deadlock, only a timeout.
    auto answer = std::async(std::launch::async, [&] { return bus.Send(handle, {WM_USER, 1, 0, {}}, 30ms); });
    // This thread waits on the future without pumping, so the 30 ms send can only time out.
    ASSERT_EQ(answer.wait_for(testing_support::kEventBound), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::nullopt);
    PumpFor(20ms);
    EXPECT_TRUE(receiver.messages.empty()) << "a withdrawn message is not delivered later";
    bus.Unregister(handle);
}

TEST(QtDispatcher, DestructionDropsPostsFreesTheirPayloadsAndReleasesSenders) {
    auto dispatcher = std::make_unique<plat::QtDispatcher>();
    Recorder receiver;
    plat::MessageBus& bus = plat::MessageBus::Instance();
    const HWND handle = bus.Register(receiver, *dispatcher);

    auto payload = std::make_shared<int>(1);
    auto captured = std::make_shared<int>(2);
    const std::weak_ptr<int> payloadWatch = payload;
    const std::weak_ptr<int> capturedWatch = captured;
    ASSERT_TRUE(bus.Post(handle, {WM_USER, 0, 0, plat::Payload::Of(std::move(payload))}));
    ASSERT_TRUE(dispatcher->Post([captured = std::move(captured)] {}));

    std::promise<void> sending;
    auto answer = std::async(std::launch::async, [&] {
        sending.set_value();
        return bus.Send(handle, {WM_USER, 3, 0, {}}, 60s);
    });
    sending.get_future().wait();
    std::this_thread::sleep_for(20ms);  // let the send queue; if it has not, it is refused, also nullopt

    // Destroying the dispatcher frees the queued closure at once, unregisters the handle and wakes
    // the blocked sender with nullopt.
    dispatcher.reset();
    EXPECT_TRUE(capturedWatch.expired());
    EXPECT_FALSE(bus.IsWindow(handle));
    ASSERT_EQ(answer.wait_for(testing_support::kEventBound), std::future_status::ready)
        << "a blocked sender is released";
    EXPECT_EQ(answer.get(), std::nullopt);
    // The bus frees the dropped post once the released sender lets go of the receiver's record.
    EXPECT_TRUE(payloadWatch.expired());
    PumpFor(10ms);
    EXPECT_TRUE(receiver.messages.empty());
}

TEST(QtDispatcher, WindowTimerDeliversOnTheGuiThreadUntilKilled) {
    plat::QtDispatcher dispatcher;
    Recorder receiver;
    plat::MessageBus& bus = plat::MessageBus::Instance();
    const HWND handle = bus.Register(receiver, dispatcher);
    // Timer id 7 fires every 10 ms, and each tick arrives as WM_TIMER with the id in wParam, as
    // the loop below checks.
    ASSERT_TRUE(bus.SetTimer(handle, 7, 10));
    ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() >= 3; }));
    ASSERT_TRUE(bus.KillTimer(handle, 7));
    const std::size_t ticks = receiver.messages.size();
    PumpFor(40ms);
    EXPECT_EQ(receiver.messages.size(), ticks);
    for (const auto& [message, wParam] : receiver.messages) {
        EXPECT_EQ(message, WM_TIMER);
        EXPECT_EQ(wParam, 7u);
    }
    EXPECT_TRUE(receiver.onGuiThread);
    bus.Unregister(handle);
}

TEST(QtDispatcher, TimerStartedAndStoppedFromAWorkerTicksOnTheGuiThread) {
    plat::QtDispatcher dispatcher;
    int ticks = 0;
    bool onGuiThread = true;
    // StartTimer and StopTimer are both called from workers, yet the callback runs only on this
    // pumping GUI thread. An id of 0 would mean the start was refused.
    const auto id = std::async(std::launch::async, [&] {
                        return dispatcher.StartTimer(0ms, [&] {
                            ++ticks;
                            onGuiThread = onGuiThread && OnGuiThread();
                        });
                    }).get();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    std::async(std::launch::async, [&] { dispatcher.StopTimer(id); }).get();
    const int stoppedAt = ticks;
    PumpFor(30ms);
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_TRUE(onGuiThread);
}

TEST(QtDispatcher, TimerStoppedInItsOwnCallbackNeverTicksAgain) {
    plat::QtDispatcher dispatcher;
    int ticks = 0;
    plat::Dispatcher::TimerId id = 0;
    // The lambda reads id by reference. Ticks run only while this thread pumps, and by then
    // StartTimer has returned and id is set.
    id = dispatcher.StartTimer(1ms, [&] {
        ++ticks;
        dispatcher.StopTimer(id);
    });
    ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }));
    PumpFor(30ms);
    EXPECT_EQ(ticks, 1);
}

TEST(QtDispatcher, QuittingTheApplicationStopsItForGood) {
    plat::QtDispatcher dispatcher;
    Recorder receiver;
    plat::MessageBus& bus = plat::MessageBus::Instance();
    const HWND handle = bus.Register(receiver, dispatcher);
    bool ran = false;
    ASSERT_TRUE(dispatcher.Post([&] { QCoreApplication::quit(); }));
    // exec runs until the posted task quits it, so the quit happens inside the application's own
    // loop.
    QCoreApplication::exec();

    // After quitting, the receiver's handle is gone, and Post and StartTimer refuse by answering
    // false and 0. The pump then shows that neither task ran.
    EXPECT_FALSE(bus.IsWindow(handle));
    EXPECT_FALSE(dispatcher.Post([&] { ran = true; }));
    EXPECT_EQ(dispatcher.StartTimer(1ms, [&] { ran = true; }), 0u);
    PumpFor(10ms);
    EXPECT_FALSE(ran);
}

}  // namespace
