/*
 * Runs a real session worker against StockBrokerStandIn, which serves the trading and streaming
 * hosts with its own certificate. The tests check how the worker reacts to a failed log-in, a
 * closed stream, a silent stream, a stop while frames arrive, a log-out and an invalid keep-alive.
 * Before any test calls Start, the fixture writes the certificate to a CA file, points the session
 * at both hosts, shortens the reconnect pause, and subscribes to quotes for IBM. Statuses reach
 * g_statuses through a status callback while PumpUntil pumps. Log lines are counted by rereading
 * the whole log file.
 */
#include <fstream>
#include <mutex>
#include <vector>

#include "DRVTestSupport.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using drvtest::DrvTest;
using drvtest::PumpUntil;
using drvtest::SessionOf;
using testing_support::StockBrokerScript;
using testing_support::StockBrokerStandIn;

// This is a global because the callback is a lambda with no captures, turned into a plain function
// pointer. SetUp clears it so statuses from one test do not leak into the next.
std::vector<int> g_statuses;

// A started session of the demo user on the stand-in, subscribed to one symbol's quotes.
class WorkerOnStandIn : public DrvTest {
protected:
    void SetUp() override {
        DrvTest::SetUp();
        g_statuses.clear();
        m_standIn.AddDemoData();
        const auto caFile = m_dir / "ca.pem";
        std::ofstream(caFile) << m_standIn.CertificatePem();
        m_handle = OpenSession(1);
        m_session = SessionOf(m_handle);
        // A short reconnect pause lets reopened streams show up well within PumpUntil's timeout.
        m_session->Limits().reconnectPause = std::chrono::milliseconds(50);
        ASSERT_EQ(DRVSetCAFile(m_handle, caFile.c_str()), 0);
        ASSERT_EQ(DRVSetLoginSite(m_handle, m_standIn.TradingHost().c_str()), 0);
        ASSERT_EQ(DRVSetStreamingSite(m_handle, m_standIn.StreamingHost().c_str()), 0);
        ASSERT_EQ(DRVSetSourceApp(m_handle, "KOVL"), 0);
        const int subscriber = DRVRegisterSubscriber(m_handle, 1, 2);
        // The unary '+' turns the lambda into a function pointer before the cast to
        // DRVCallbackProc. Only the fourth argument, the new status, is stored.
        ASSERT_EQ(
            DRVSetCallback(m_handle, subscriber, DRV_CB_STATUS,
                           reinterpret_cast<DRVCallbackProc>(
                               +[](int32_t, int32_t, int32_t, int32_t next) { g_statuses.push_back(next); })),
            0);
        // DRVSubscribe is expected to return 1, unlike the setters above, which return 0 on
        // success.
        ASSERT_EQ(DRVSubscribe(m_handle, subscriber, "IBM", 1), 1);
    }
    void TearDown() override {
        // The shared_ptr is dropped before the base TearDown terminates the session and waits for
        // the mailbox's thread objects to reach zero.
        m_session.reset();
        DrvTest::TearDown();
    }

    void Start(const char* password = "demo") {
        ASSERT_EQ(DRVSetLoginInfo(m_handle, "demo", password), 0);
        ASSERT_EQ(DRVStart(m_handle), 0);
    }
    // This polls the current status, so a status that passes quickly can be missed. Tests that
    // need such a status search g_statuses instead.
    bool Reached(int status) {
        return PumpUntil([&] { return m_session->Status() == status; });
    }
    std::size_t Count(const std::string& line) {
        const std::string log = Log();
        std::size_t count = 0;
        // Each search restarts one character after the last hit, so overlapping occurrences are
        // counted too.
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }
    bool Streams(std::size_t count) {
        // Waiting in 1 ms slices keeps callbacks pumping. Streams(2) is used after a reopen, so
        // the count is a running total of connections, not of open streams.
        return PumpUntil([&] { return m_standIn.WaitForStreams(count, std::chrono::milliseconds(1)); });
    }

    StockBrokerStandIn m_standIn;
    DRVSessionHandle m_handle = 0;
    std::shared_ptr<TDRVAPI> m_session;
};

TEST_F(WorkerOnStandIn, FailedLogInHoldsTheWorkerUntilStartedAgain) {
    Start("wrong");
    ASSERT_TRUE(Reached(DRV_STATUS_LOGIN_FAILED));
    // Held idle: no further log-in, no stream (a retry would come within the
    // worker's pauses, so a short look shows it).
    PumpUntil([] { return false; }, std::chrono::milliseconds(400));
    // The test treats each FLOGINNEW in the log as one log-in request. A count of one means the
    // worker did not retry on its own.
    EXPECT_EQ(Count("FLOGINNEW"), 1u);
    EXPECT_EQ(m_standIn.StreamConnectionCount(), 0u);

    // Fixing the password and calling DRVStart again releases the held worker. The second log-in
    // then opens the first stream.
    ASSERT_EQ(DRVSetLoginInfo(m_handle, "demo", "demo"), 0);
    ASSERT_EQ(DRVStart(m_handle), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count("FLOGINNEW") == 2; }));
    EXPECT_TRUE(Streams(1));
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_NE(std::find(g_statuses.begin(), g_statuses.end(), DRV_STATUS_IDLE), g_statuses.end());
}

TEST_F(WorkerOnStandIn, ClosedStreamIsReportedAndOpenedAgain) {
    Start();
    ASSERT_TRUE(Streams(1));
    // StreamWrite is retried under PumpUntil until it succeeds. Running is awaited only after a
    // heartbeat has been delivered.
    ASSERT_TRUE(PumpUntil([&] { return m_standIn.StreamWrite(StockBrokerStandIn::HeartbeatFrame()); }));
    ASSERT_TRUE(Reached(DRV_STATUS_RUNNING));
    EXPECT_GT(DRVGetLastDataTime(m_handle), 40000.0); // a date-time of this century
    // A stream closed from the host side must be reported as Connection Died, logged, and followed
    // by a second connection.
    m_standIn.StreamClose();
    ASSERT_TRUE(Reached(DRV_STATUS_CONNECTION_DIED));
    EXPECT_GE(Count("MAIN CONNECTION DIED: "), 1u);
    EXPECT_TRUE(Streams(2));
}

TEST_F(WorkerOnStandIn, SilentStreamIsRestartedHeartbeatsKeepItOpen) {
    // Thirty heartbeat gaps: a loaded machine that delays a heartbeat does not
    // make the stream look silent.
    m_session->Limits().silenceLimit = std::chrono::seconds(3);
    Start();
    ASSERT_TRUE(Streams(1));
    // Heartbeats every 100 ms for a second: the same stream stays.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        m_standIn.StreamWrite(StockBrokerStandIn::HeartbeatFrame());
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    // No restart line and one connection mean the heartbeats keep the stream from counting as
    // silent.
    EXPECT_EQ(Count("Too long between data points"), 0u);
    EXPECT_EQ(m_standIn.StreamConnectionCount(), 1u);
    // Then silence.
    ASSERT_TRUE(PumpUntil([&] { return Count("Too long between data points - restarting main") == 1; }));
    EXPECT_TRUE(Streams(2));
}

TEST_F(WorkerOnStandIn, StopWhileFramesArriveSuspendsTheWorker) {
    Start();
    ASSERT_TRUE(Streams(1));
    // Queued heartbeats ensure the stop arrives while the worker still has frames to read.
    for (int i = 0; i < 50; ++i)
        m_standIn.StreamWrite(StockBrokerStandIn::HeartbeatFrame());
    ASSERT_EQ(DRVStop(m_handle), 0);
    // DRVStop only requests the stop. The worker suspends later, then reports Idle and closes its
    // stream.
    ASSERT_TRUE(PumpUntil([&] { return m_session->Suspended(); }));
    EXPECT_EQ(m_session->Status(), DRV_STATUS_IDLE);
    EXPECT_TRUE(PumpUntil([&] { return m_standIn.OpenStreams() == 0; }));
}

TEST_F(WorkerOnStandIn, LogOutStopsTheSessionAndStartLogsInAgain) {
    Start();
    ASSERT_TRUE(Streams(1));
    // A log-out reports Logged Out and suspends the worker. A later DRVStart must log in again.
    ASSERT_EQ(DRVLogout(m_handle), 0);
    ASSERT_TRUE(PumpUntil([&] {
        return std::find(g_statuses.begin(), g_statuses.end(), DRV_STATUS_LOGGED_OUT) != g_statuses.end();
    }));
    ASSERT_TRUE(PumpUntil([&] { return m_session->Suspended(); }));
    EXPECT_EQ(DRVIsLoggedIn(m_handle), 0);
    ASSERT_EQ(DRVStart(m_handle), 0);
    EXPECT_TRUE(PumpUntil([&] { return DRVIsLoggedIn(m_handle) == 1; }));
}

TEST_F(WorkerOnStandIn, InvalidKeepAliveMakesTheNextPassLogInAgain) {
    Start();
    ASSERT_TRUE(PumpUntil([&] { return DRVIsLoggedIn(m_handle) == 1; }));
    // The HTML page is not a valid keep-alive answer. The session reports Keepalive Invalid, and
    // its next pass sends a second log-in.
    StockBrokerScript script;
    script.body = "<html>session expired</html>";
    script.contentType = "text/html";
    m_standIn.Script("KeepAlive", script);
    ASSERT_EQ(DRVKeepAlive(m_handle), 0);
    ASSERT_TRUE(PumpUntil([&] {
        return std::find(g_statuses.begin(), g_statuses.end(), DRV_STATUS_KEEPALIVE_INVALID) !=
               g_statuses.end();
    }));
    EXPECT_TRUE(PumpUntil([&] { return Count("FLOGINNEW") == 2; }));
}

}  // namespace
