#include "logon/ServiceLogon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "foundation/RegisteredMessages.h"
#include "marketdata/DataServiceSettings.h"
#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/RecordingSink.h"
#include "testing/TcpStandIn.h"
#include "testing/TestEnvironment.h"
#include "trading/Conn.h"
#include "trading/backends/simulator/Simulator.h"

namespace {

using namespace std::chrono_literals;
using testing_support::kEventBound;

constexpr char kUser[] = "trader@example.com";
constexpr char kPassword[] = "trader's password";

// The logon's worker against the market-data stand-in, its replies recorded
// by a window on a loop of this thread.
class ServiceLogonTest : public ::testing::Test {
protected:
    ServiceLogonTest() : m_server(Options()) {}

    static testing_support::MarketDataService::Options Options() {
        testing_support::MarketDataService::Options options;
        options.users = {{kUser, {kPassword, 4711}}};
        return options;
    }

    std::shared_ptr<TRAPI::TradingApi> SimulatorOn(std::uint16_t port) {
        marketdata::DataServiceSettings settings;
        settings.otherPort = port;
        settings.forexPort = port;
        settings.connectTimeout = 2 * kEventBound;  // longer than any wait here
        auto conn = TRAPI::CreateConn(0x20001);
        conn->SetUser(kUser);
        conn->SetPassword(kPassword);
        return std::make_shared<TRAPI::SIM::Simulator>(std::move(conn), settings);
    }

    // Scans every recorded message, so the answer holds however late or in whatever order the
    // message came.
    bool Received(UINT message) const {
        for (const auto& received : m_sink.Messages()) {
            if (received.message == message) {
                return true;
            }
        }
        return false;
    }

    testing_support::TestEnvironment m_environment;
    testing_support::MarketDataStandIn m_server;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_sink{m_loop};
};

TEST_F(ServiceLogonTest, TheLogonIsSentOnTheWorkerAndBothRepliesReachTheWindow) {
    auto api = SimulatorOn(m_server.Port());
    ServiceLogon logon;
    logon.Start(api, false, m_sink.Handle());
    EXPECT_TRUE(logon.InProgress());
    // The two messages may arrive in either order, so the loop runs until both are recorded or
    // kEventBound passes.
    ASSERT_TRUE(m_loop.RunUntil(
        [&] { return Received(RWM_SERVICE_LOGON_SENT) && Received(RWM_QMD_RESPOND_LOGON); }, kEventBound));
    for (const auto& received : m_sink.Messages()) {
        if (received.message == RWM_SERVICE_LOGON_SENT) {
            EXPECT_EQ(received.wParam, 1u) << "the logon was not handed to the data-service client";
            // The post comes from the worker, but the message must be recorded on this test thread
            // through the loop.
            EXPECT_EQ(received.thread, std::this_thread::get_id());
        }
    }
    logon.Finish();
    EXPECT_FALSE(logon.InProgress());
    api->StopBackgroundWork();
}

// A connect that gets no answer: stopping the logon ends it at once and joins
// the worker, long before the connect's own time is up.
TEST_F(ServiceLogonTest, StopEndsAConnectThatGetsNoAnswerAndJoinsTheWorker) {
    testing_support::UnansweredPort unanswered;
    auto api = SimulatorOn(unanswered.Port());
    ServiceLogon logon;
    logon.Start(api, false, m_sink.Handle());
    // The predicate never holds, so the loop simply runs for 100 ms, giving the worker time to
    // start its connect.
    m_loop.RunUntil([] { return false; }, 100ms);
    const auto start = std::chrono::steady_clock::now();
    logon.Stop();
    // The connect timeout is twice kEventBound, so returning within kEventBound shows that Stop
    // cut the connect short instead of waiting it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kEventBound);
    EXPECT_FALSE(logon.InProgress());
    api->StopBackgroundWork();
}

}  // namespace
