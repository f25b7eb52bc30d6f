/*
 * Tests BrokerLogonRetry on an event loop whose manual clock moves only when the test advances it.
 * A scripted broker answers each logon with the next code from its list, and a recording sink
 * collects the outcome messages. The cases check that the wait between failures grows to a cap,
 * that a bad-password answer ends the retries at once, that the attempts are bounded, and that
 * Stop drops a retry still pending.
 */
#include "logon/BrokerLogonRetry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "testing/ScriptedBroker.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using login_testing::ScriptedBroker;
using State = BrokerLogonRetry::State;

// The retries on a loop whose clock moves only when the test says.
class BrokerLogonRetryTest : public ::testing::Test {
protected:
    // Moves the clock by step and runs what became due and what that posted.
    void Advance(std::chrono::milliseconds step) {
        // Pumping until nothing is pending runs the timers that came due and the messages their
        // handlers posted, so one call settles the whole chain.
        m_clock->AdvanceBy(step);
        while (m_loop.PumpPending() > 0) {
        }
    }
    // Only each recorded message's lParam is kept, because the cases compare outcome codes.
    std::vector<LPARAM> Outcomes() const {
        std::vector<LPARAM> outcomes;
        for (const auto& received : m_sink.Messages()) {
            outcomes.push_back(received.lParam);
        }
        return outcomes;
    }

    testing_support::TestEnvironment m_environment;
    std::shared_ptr<plat::ManualClock> m_clock = std::make_shared<plat::ManualClock>();
    plat::EventLoop m_loop{m_clock};
    testing_support::RecordingSink m_sink{m_loop};
};

TEST_F(BrokerLogonRetryTest, FailuresWaitLongerEachTimeUntilTheBrokerTakesTheLogon) {
    // The script fails three times with 5 and then answers 0; the retry waits 1000 ms first, is
    // capped at 3000 ms and is bounded at 6 attempts.
    auto broker = std::make_shared<ScriptedBroker>(
        TRAPI::CreateConn(0x20001), marketdata::DataServiceSettings{}, std::deque<int>{5, 5, 5, 0});
    BrokerLogonRetry retry(m_loop, broker, m_sink.Handle(), {1000ms, 3000ms, 6});
    retry.Start();
    // Advance(0ms) runs the first logon, which fails with 5 and leaves the retry waiting for 1000
    // ms.
    Advance(0ms);
    EXPECT_EQ(retry.GetState(), State::Waiting);
    EXPECT_EQ(broker->logins, 1);

    // Waits of 1 s, 2 s, then 3 s (the cap): nothing is tried before each is up.
    for (const auto wait : {1000ms, 2000ms, 3000ms}) {
        const int before = broker->logins;
        // One millisecond short of each wait the count must not move; the final millisecond must
        // bring exactly one logon.
        Advance(wait - 1ms);
        EXPECT_EQ(broker->logins, before) << "tried before the wait of " << wait.count() << " ms was up";
        Advance(1ms);
        EXPECT_EQ(broker->logins, before + 1);
    }
    EXPECT_EQ(retry.GetState(), State::LoggedOn);
    EXPECT_EQ(retry.Attempts(), 4);
    EXPECT_EQ(Outcomes(), (std::vector<LPARAM>{0}));
}

TEST_F(BrokerLogonRetryTest, ACredentialErrorStopsAtOnceAndTheAttemptsAreBounded) {
    // In the first case the second answer is a bad password, so 2 logons are made and that code is
    // the outcome; in the second, with a bound of 3, the retry gives up after 3 failures and
    // reports the last code, 5.
    const struct {
        std::deque<int> codes;
        State state;
        int attempts;
        LPARAM outcome;
    } cases[] = {
        {{5, ScriptedBroker::kBadPassword, 0}, State::Refused, 2, ScriptedBroker::kBadPassword},
        {{5, 5, 5, 5, 5, 0}, State::GaveUp, 3, 5},
    };
    for (const auto& c : cases) {
        // Each case has its own sink, so it sees only its own single outcome message.
        testing_support::RecordingSink sink(m_loop);
        auto broker = std::make_shared<ScriptedBroker>(TRAPI::CreateConn(0x20001),
                                                       marketdata::DataServiceSettings{}, c.codes);
        BrokerLogonRetry retry(m_loop, broker, sink.Handle(), {100ms, 100ms, 3});
        retry.Start();
        // Ten 100 ms steps run well past every retry the settings allow, so a logon made after the
        // decision would show in the count.
        for (int i = 0; i < 10; ++i) {
            Advance(100ms);
        }
        EXPECT_EQ(retry.GetState(), c.state);
        EXPECT_EQ(retry.Attempts(), c.attempts);
        EXPECT_EQ(broker->logins, c.attempts) << "no log-on after the decision";
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].lParam, c.outcome);
    }
}

TEST_F(BrokerLogonRetryTest, StopDropsThePendingRetry) {
    auto broker = std::make_shared<ScriptedBroker>(TRAPI::CreateConn(0x20001),
                                                   marketdata::DataServiceSettings{}, std::deque<int>{5, 0});
    BrokerLogonRetry retry(m_loop, broker, m_sink.Handle(), {100ms, 100ms, 3});
    retry.Start();
    // The first logon fails and schedules a retry 100 ms on; stopping before it runs must leave
    // Idle, one logon and no outcome, even after 500 ms.
    Advance(0ms);
    retry.Stop();
    Advance(500ms);
    EXPECT_EQ(retry.GetState(), State::Idle);
    EXPECT_EQ(broker->logins, 1);
    EXPECT_TRUE(Outcomes().empty());
}

}  // namespace
