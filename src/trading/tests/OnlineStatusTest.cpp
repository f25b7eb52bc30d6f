/*
 * Tests the online-status holder and the interface members built on it. The holder keeps the
 * latest code and a signal that resets itself, so several Records before a wait collapse into one
 * wake, and one change releases one of two waiters. Through FakeBackEnd, with a recording sink as
 * the main window, the tests check three things. SetOnlineStatus stores, signals and posts
 * messages, while RecordOnlineStatus only stores and signals. The reader never logs out itself,
 * and the separate ApplyOnlineStatus step calls Logout only for 95, 97 and 98.
 */
#include "trading/OnlineStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using namespace std::chrono_literals;
using trading_testing::FakeBackEnd;

// --- The status part on its own.

TEST(OnlineStatusPartTest, AChangeRecordedBeforeTheWaitIsNotLostAndSignalsOnce) {
    TRAPI::OnlineStatus status;
    EXPECT_EQ(status.Get(), 0);
    status.Record(101);
    status.Record(102);  // two changes, one signal: the wait sees the latest
    EXPECT_EQ(status.Get(), 102);
    // A zero timeout still succeeds because Record set the signal before the wait began, so a
    // change is not lost when no one is waiting yet.
    EXPECT_TRUE(status.WaitForChange(0ms));
    EXPECT_FALSE(status.WaitForChange(1ms));  // taken: a short wait shows no second signal
}

TEST(OnlineStatusPartTest, OneChangeWakesOneOfTwoWaiters) {
    TRAPI::OnlineStatus status;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&status, &woken] {
            // kEventBound gives both threads time to block before Record fires; each thread that
            // wakes bumps woken once.
            if (status.WaitForChange(testing_support::kEventBound)) {
                ++woken;
            }
        });
    }
    status.Record(102);
    ASSERT_TRUE(testing_support::Eventually([&] { return woken == 1; }));
    std::this_thread::sleep_for(50ms);  // a second wake would follow at once: a short look shows none
    EXPECT_EQ(woken, 1);
    status.Record(103);  // lets the other one go
    // Joining before the last check makes sure both waiters have returned, since the second Record
    // releases the remaining one.
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, 2);
}

// --- The interface's status members: the main window is a recording sink.

class OnlineStatusFixture : public ::testing::Test {
protected:
    // Every test routes posts to the sink, so messages the back end posts reach m_sink once m_loop
    // is pumped.
    OnlineStatusFixture() { m_api.SetMainWindow(m_sink.Handle()); }

    testing_support::TestEnvironment m_environment;
    // Members are built in declaration order, so m_loop exists before m_sink takes a reference to
    // it.
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_sink{m_loop};
    FakeBackEnd m_api;
};

TEST(OnlineStatusTest, NamesAndWhatEachStatusEnds) {
    // Each row gives a code's display name and whether it ends the data connection and the broker
    // session. 99 and 100 end only the connection, and 95, 97 and 98 end both. Code 0 falls back
    // to the same name as 96.
    const struct {
        int code;
        const char* name;
        bool endsConnection;
        bool endsSession;
    } cases[] = {
        {95, "DUPLICATE", true, true},
        {96, "UNKNOWN", false, false},
        {97, "DISABLED", true, true},
        {98, "BAD LOGIN INFO", true, true},
        {99, "LATER", true, false},
        {100, "NOT CONNECTED", true, false},
        {101, "CONNECTING", false, false},
        {102, "LOGGED ON", false, false},
        {103, "UPDATE AVAILABLE", false, false},
        {0, "UNKNOWN", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TRAPI::OnlineStatusName(c.code), c.name);
        EXPECT_EQ(TRAPI::EndsDataConnection(c.code), c.endsConnection);
        EXPECT_EQ(TRAPI::EndsBrokerSession(c.code), c.endsSession);
    }
}

TEST_F(OnlineStatusFixture, StatusIsStoredSignalledOnceAndPostedWithoutLoggingOutOnTheReader) {
    EXPECT_EQ(m_api.GetOnlineStatus(), 0);
    // Before any status is set the signal is clear, so a 1 ms wait times out.
    EXPECT_FALSE(m_api.WaitForOnlineStatusChange(std::chrono::milliseconds(1)));

    m_api.SetOnlineStatus(98);
    EXPECT_EQ(m_api.GetOnlineStatus(), 98);
    EXPECT_TRUE(m_api.WaitForOnlineStatusChange(std::chrono::milliseconds(0)));
    // The event resets itself: one change wakes one wait.
    EXPECT_FALSE(m_api.WaitForOnlineStatusChange(std::chrono::milliseconds(1)));

    m_api.SetOnlineStatus(101);
    m_api.RecordOnlineStatus(100);  // a failed connect: recorded, nothing posted
    EXPECT_EQ(m_api.GetOnlineStatus(), 100);
    EXPECT_TRUE(m_api.WaitForOnlineStatusChange(std::chrono::milliseconds(0)));

    // Posts sit on m_loop until pumped and then arrive in order. The three messages come from the
    // two SetOnlineStatus calls, and RecordOnlineStatus(100) adds none.
    m_loop.PumpPending();
    const auto received = m_sink.Messages();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].message, RWM_KILL_NOOP_TIMER);
    EXPECT_EQ(received[1].message, RWM_QMD_RESPOND_LOGON);
    // The status code travels packed in wParam and is unpacked with OnlineStatusOf; lParam stays
    // 0.
    EXPECT_EQ(foundation::OnlineStatusOf(received[1].wParam), 98);
    EXPECT_EQ(received[1].lParam, 0);
    EXPECT_EQ(received[2].message, RWM_QMD_RESPOND_LOGON);
    EXPECT_EQ(foundation::OnlineStatusOf(received[2].wParam), 101);
    // The reader never logs the broker out itself.
    EXPECT_TRUE(m_api.Calls().empty());
}

TEST_F(OnlineStatusFixture, StatusWakesAWaiterOnAnotherThread) {
    // The status is set on a second thread while this one waits, so the wake crosses threads.
    std::thread reader([this] { m_api.SetOnlineStatus(102); });
    EXPECT_TRUE(m_api.WaitForOnlineStatusChange(testing_support::kEventBound));
    reader.join();
    EXPECT_EQ(m_api.GetOnlineStatus(), 102);
}

TEST_F(OnlineStatusFixture, GuiStepLogsTheBrokerOutOnlyForAccountLevelStatuses) {
    const struct {
        int code;
        bool logout;
    } cases[] = {{95, true}, {97, true}, {98, true}, {99, false}, {100, false}, {101, false}, {102, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Calls are cleared per row so each row sees only the Logout its own code causes.
        m_api.ClearCalls();
        TRAPI::ApplyOnlineStatus(m_api, c.code);
        EXPECT_EQ(m_api.Calls(), c.logout ? std::vector<std::string>{"Logout"} : std::vector<std::string>{});
    }
}

}  // namespace
