/*
 * Tests QmdClient against a scripted local market-data server, checking what the client sends,
 * what it reports and how it manages its connection. ClientTrading stands in for the trading
 * interface and turns each callback into an integer event code, kept under a mutex with a
 * condition variable so a test thread can wait for codes the client's own threads record. The
 * fixture binds an in-memory secret store for its lifetime, runs a GUI loop whose recording sink
 * serves as the reply window for logons, and builds the client with both ports aimed at the
 * server. Each test posts requests and then watches trading events, sink messages, the server's
 * recorded requests and the client's reply queue. The last test uses a raw TCP server to show that
 * a reply from an old connection never reaches a request on a new one.
 */
#include "marketdata/QmdClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "StandInOptions.h"
#include "foundation/MarketTraits.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "marketdata/TradingInterface.h"
#include "platform/EventLoop.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/RecordingSink.h"
#include "testing/TcpStandIn.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using marketdata::QmdClient;
using marketdata_test::kServerTime;
using marketdata_test::StandInOptions;
using testing_support::MarketDataStandIn;

// Records what the client tells the trading interface.
class ClientTrading : public marketdata::TradingInterface {
public:
    // Passed into every logon the fixture builds, so the logon product name follows this market.
    int market = 2;
    foundation::MarketTraits traits;

    // The stubs return fixed or empty values. GetRequestInterval hands its argument back
    // unchanged, so no interval is scaled.
    std::string GetSettingsPrefix() const override { return "SIM_"; }
    void GetSessionHours(const std::string&, int&, int&) override {}
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    int GetRequestInterval(int minutes) const override { return minutes; }
    HWND GetMainWindow() const override { return {}; }
    void AddAutopilotStartText(const std::string&, int) override {}
    void AddAutopilotEndText(const std::string&, int) override {}

    int GetMarket() const override { return market; }
    const foundation::MarketTraits& Traits() const override { return traits; }
    // Status codes are recorded as given, so a test can wait for 102 after a good logon or 100
    // after a dropped connection.
    void SetOnlineStatus(int code) override { Record(code); }
    void RecordOnlineStatus(int code) override { Record(-code); }  // negative: recorded without notifying
    // Lookup and pulse replies are shifted by 1000 so they cannot be mistaken for status codes.
    // The reader test waits for 1008 and 1010, and a program update shows as 2000.
    void OnSymbolLookupResponse(const QMDReply& reply) override { Record(1000 + reply.Kind()); }
    void ForwardPulseReply(const QMDReply& reply) override { Record(1000 + reply.Kind()); }
    void OfferProgramUpdate(const QMDReply&, HWND) override { Record(2000); }

    // Returns a copy taken under the lock, so callers can compare it while the client's threads
    // keep recording.
    std::vector<int> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }
    // The predicate searches the whole list, so an event recorded before the wait began also
    // satisfies it. Call Clear first if an earlier occurrence must not count. Returns false once
    // the timeout passes.
    bool WaitFor(int event, std::chrono::milliseconds timeout = testing_support::kEventBound) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
        });
    }

private:
    // The push happens under the lock, but the notify comes after the lock is released, so woken
    // waiters do not block again at once on the mutex.
    void Record(int event) {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }

    // Mutable so that the const Events and WaitFor can lock and wait.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<int> m_events;
};

using testing_support::Eventually;

class QmdClientTest : public ::testing::Test {
protected:
    // m_secrets is declared before m_previousStore, so it is already built when its address is
    // bound. The store that was bound before is kept so the destructor can restore it.
    QmdClientTest() : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {}
    ~QmdClientTest() override {
        // The client goes first, so everything it does while shutting down still runs against the
        // in-memory store and the live server, sink and trading members.
        m_client.reset();
        plat::Services::BindSecretStore(m_previousStore);
    }

    // Each call replaces any earlier client. Both ports point at the test server, so any market
    // connects there. The 60 s defaults for idle time and reply timeout lie far beyond any test
    // unless a test passes shorter ones.
    QmdClient& Client(std::chrono::milliseconds idleTime = 60s,
                      std::chrono::milliseconds replyTimeout = 60s) {
        marketdata::DataServiceSettings settings;
        settings.otherPort = server.Port();
        settings.forexPort = server.Port();
        settings.idleTime = idleTime;
        settings.historyReplyTimeout = replyTimeout;
        settings.clockMinute = 60s;
        m_client = std::make_unique<QmdClient>(trading, settings);
        return *m_client;
    }

    // The default password is longer than 31 characters, so a logon only succeeds if the whole
    // password is digested. The shorter password used in the logoff test is refused.
    std::optional<QMDRequest> Logon(
        std::string_view password = "a password longer than thirty-one characters") {
        // Request number 1 and the sink's handle as reply window, so logon notices land in the
        // sink.
        return marketdata::MakeLogonRequest(trading.market, "trader", password, 1, sink.Handle());
    }

    // The LPARAM of each RWM_QMD_RESPOND_LOGON the window got.
    std::vector<LPARAM> LogonNotices() const {
        std::vector<LPARAM> notices;
        for (const auto& message : sink.Messages()) {
            if (message.message == RWM_QMD_RESPOND_LOGON) {
                notices.push_back(message.lParam);
            }
        }
        return notices;
    }

    // Declaration order matters: gui is built before sink, which takes its loop, and m_client is
    // declared last, so it is destroyed first.
    testing_support::TestEnvironment environment;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    plat::LoopThread gui;
    testing_support::RecordingSink sink{gui.Loop()};
    MarketDataStandIn server{StandInOptions()};
    ClientTrading trading;
    std::unique_ptr<QmdClient> m_client;
};

TEST_F(QmdClientTest, LogonConnectsSetsStatusTimeAndSessionAndLaterRequestsCarryIt) {
    QmdClient& client = Client();
    EXPECT_FALSE(client.IsConnected());
    // A good logon records online status 102 and sends the window one notice whose LPARAM is 0.
    ASSERT_TRUE(client.PostQMDRequest(*Logon()));
    ASSERT_TRUE(trading.WaitFor(102));
    ASSERT_TRUE(sink.WaitForCount(1));
    EXPECT_EQ(LogonNotices(), std::vector<LPARAM>{0});
    EXPECT_TRUE(client.IsConnected());
    // The session block comes from the server's logon reply.
    EXPECT_EQ(client.GetSessionBlock()[0], 0xA0);
    // The clock thread follows the server, cut to the whole minute.
    EXPECT_TRUE(Eventually([&] { return client.GetServerTime() == plat::OleDate(2024, 3, 15, 14, 30, 0); }));

    // A NOOP with a null window, used only to see the fields that the second request carries.
    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    ASSERT_TRUE(server.WaitForRequests(2));
    const std::vector<QMDRequest> requests = server.Service().Requests();
    // Request numbers count from 1 on each connection. The LOGON carries user id 0, and the next
    // request carries the 4711 that the logon reply gave.
    EXPECT_EQ(requests[0].RequestNumber(), 1);
    EXPECT_EQ(requests[0].UserId(), 0) << "a LOGON carries no session";
    EXPECT_EQ(requests[1].RequestNumber(), 2);
    EXPECT_EQ(requests[1].UserId(), 4711);
    EXPECT_NE(requests[1].GetSessionId(), QMDRequest::SessionId{});
    // Both requests went over one connection, so the client reused it instead of reconnecting.
    EXPECT_EQ(server.ConnectionCount(), 1u);

    // The session lives in the secret store, never in the settings file.
    std::string stored;
    // The user id must be readable from the secret store, while the raw text of the settings file
    // must not contain it.
    EXPECT_TRUE(foundation::ReadSecretSetting("TOKEN_USER_ID_PART", stored));
    EXPECT_EQ(stored, "4711");
    std::ifstream file(GetSettingsFilePath());
    std::stringstream settings;
    settings << file.rdbuf();
    EXPECT_EQ(settings.str().find("4711"), std::string::npos);
}

// Each status the server gives a logon is still reported to the window as the LPARAM. Only some
// statuses also set an online status: for example, 3 gives 100 and 5 gives 102, while 1, 4, 404,
// 500 and the unmapped 8 leave the status alone.
TEST_F(QmdClientTest, LogonReplyStatusesNotifyTheWindowAndSetTheOnlineStatus) {
    struct Case {
        std::int32_t status;
        int online;  // 0: unchanged
    };
    const Case cases[] = {{1, 0},  {2, 97}, {3, 100}, {4, 0},   {5, 102},
                          {6, 99}, {7, 95}, {404, 0}, {500, 0}, {8, 0}};
    QmdClient& client = Client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The same client serves every case, so the scripted status replaces the previous one for
        // the next LOGON only.
        server.Service().ScriptStatus(QMDRequestKind::LOGON, c.status);
        // Clearing the events and counting the sink first means each case sees only its own
        // effects.
        trading.Clear();
        const std::size_t before = sink.Count();
        ASSERT_TRUE(client.PostQMDRequest(*Logon()));
        ASSERT_TRUE(sink.WaitForCount(before + 1));
        EXPECT_EQ(LogonNotices().back(), c.status);
        const std::vector<int> expected = c.online ? std::vector<int>{c.online} : std::vector<int>{};
        EXPECT_EQ(trading.Events(), expected);
    }
}

// In every case the client first logs on cleanly so that a session is stored, and then the server
// answers a second LOGON with a logoff of the given status.
TEST_F(QmdClientTest, LogoffRepliesSetStatusNotifyAndEndTheConnection) {
    struct Case {
        std::int32_t status;
        std::vector<int> online;  // every reply's status effect first, then the logoff's own
        bool notified;
        bool clearsSession;
    };
    // Reading one row: status 2 records 97 twice, notifies the window with 2 and clears the
    // session. Status 0 records nothing, sends no notice and keeps the session.
    const Case cases[] = {{0, {}, false, false},    {7, {95}, false, false},   {1, {99}, true, false},
                          {500, {99}, true, false}, {2, {97, 97}, true, true}, {4, {96}, true, true},
                          {404, {98}, true, false}, {9, {100}, true, false}};
    QmdClient& client = Client();
    std::size_t notices = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server.Service().ClearScripts();
        ASSERT_TRUE(client.PostQMDRequest(*Logon()));  // a good logon stores a session first
        ASSERT_TRUE(Eventually([&] { return LogonNotices().size() == notices + 1; }));
        ++notices;
        server.Service().ScriptLogonLogoff(c.status);
        trading.Clear();
        ASSERT_TRUE(client.PostQMDRequest(*Logon()));
        // Whatever the status, the logoff ends the connection.
        ASSERT_TRUE(Eventually([&] { return !client.IsConnected(); }));
        if (c.notified) {
            ASSERT_TRUE(Eventually([&] { return LogonNotices().size() == notices + 1; }));
            ++notices;
            EXPECT_EQ(LogonNotices().back(), c.status);
        }
        EXPECT_EQ(trading.Events(), c.online);
        // A user id of 0 is how a cleared session shows.
        EXPECT_EQ(client.GetCredentials().userId == 0, c.clearsSession);
    }
    // The count only grows in cases marked notified, so any extra notice from an unnotified case
    // shows up here.
    EXPECT_EQ(LogonNotices().size(), notices) << "no notice beyond those expected";

    // A wrong password is refused with a logoff reply of status 404.
    server.Service().ClearScripts();
    trading.Clear();
    // This password is the default one cut short, so its digest differs and the server refuses it.
    // The test expects status 98 and a window notice of 404.
    ASSERT_TRUE(client.PostQMDRequest(*Logon("a password longer than thirty-one")));
    ASSERT_TRUE(trading.WaitFor(98));
    EXPECT_TRUE(
        Eventually([&] { return LogonNotices().size() == notices + 1 && LogonNotices().back() == 404; }));
}

TEST_F(QmdClientTest, DailyHistoryArrivesOverSeveralRepliesForTheWorker) {
    QmdClient& client = Client();
    // The history comes back as several replies, and the loop collects them until a reply's
    // more-to-come flag is clear.
    const auto request = marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60);
    ASSERT_TRUE(client.PostQMDRequest(*request));

    std::vector<marketdata::QueuedReply> replies;
    while (replies.empty() || replies.back().reply.MoreToCome()) {
        ASSERT_TRUE(client.WaitForReplies(testing_support::kEventBound));
        for (marketdata::QueuedReply& queued : client.TakeReplies()) {
            replies.push_back(std::move(queued));
        }
    }
    std::vector<QMDHistoryRecord> bars;
    for (const marketdata::QueuedReply& queued : replies) {
        EXPECT_EQ(queued.reply.RequestNumber(), 1);
        ASSERT_TRUE(queued.request);
        EXPECT_EQ(queued.request->Symbol(), "IBM");
        // Every reply carries the connection id of the first one, which is part of the key of the
        // pending entry.
        EXPECT_EQ(queued.connection, replies.front().connection);
        for (const QMDHistoryRecord& bar : queued.reply.HistoryRecords()) {
            bars.push_back(bar);
        }
    }
    EXPECT_GT(replies.size(), 1u);
    EXPECT_EQ(bars, server.Service().DailyBars("IBM", 20240115, 20240315));
    // The weekdays from 15 January to 15 March 2024 are 13 + 21 + 11 = 45.
    EXPECT_EQ(bars.size(), 45u) << "weekdays only";
    // The request stays pending until the worker is done with it.
    ASSERT_TRUE(client.FindPending(replies.front().connection, 1));
    EXPECT_TRUE(client.HasPending());
    client.ErasePending(replies.front().connection, 1);
    EXPECT_FALSE(client.FindPending(replies.front().connection, 1));
    EXPECT_FALSE(client.HasPending());
}

TEST_F(QmdClientTest, ErasingTheLastPendingEntryStartsTheIdleWaitAtOnce) {
    // The receive wait is far beyond the test: the reader must notice the
    // erase by itself and then close after the short idle time.
    QmdClient& client = Client(50ms);
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60)));
    std::uint64_t connection = 0;
    bool last = false;
    while (!last) {
        ASSERT_TRUE(client.WaitForReplies(testing_support::kEventBound));
        for (const marketdata::QueuedReply& queued : client.TakeReplies()) {
            connection = queued.connection;
            last = !queued.reply.MoreToCome();
        }
    }
    // The pending entry keeps the connection open even though 50 ms of idle time have long passed.
    EXPECT_TRUE(client.IsConnected()) << "the request is still pending";
    const auto start = std::chrono::steady_clock::now();
    client.ErasePending(connection, 1);
    ASSERT_TRUE(Eventually([&] { return !client.IsConnected(); }));
    // Well within the receive wait, which the test's bound is.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound / 2);
}

// Lookup and pulse replies go to the trading interface from the reader thread. They never enter
// the worker's reply queue.
TEST_F(QmdClientTest, ReaderHandlesNoopLookupAndPulseItself) {
    QmdClient& client = Client();
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeLookupRequest("EUR")));
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakePulseRequest(QMDRequestKind::PULSE_STOCK, "100")));
    ASSERT_TRUE(trading.WaitFor(1008));
    ASSERT_TRUE(trading.WaitFor(1010));

    // A keep-alive answered 404 means bad login information, and the link stays.
    server.Service().ScriptStatus(QMDRequestKind::NOOP, 404);
    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    ASSERT_TRUE(trading.WaitFor(98));
    EXPECT_TRUE(client.IsConnected());
    // A 0 ms wait returns at once, so this checks that the queue is empty right now.
    EXPECT_FALSE(client.WaitForReplies(0ms)) << "nothing of these goes to the worker";
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(QmdClientTest, ConnectionDroppedMidReplyReportsNotConnectedAndTheNextRequestReconnects) {
    QmdClient& client = Client();
    server.Service().ScriptDropMidReply(QMDRequestKind::DAILYHISTORY);
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60)));
    // A drop in the middle of a reply records 100 and marks the client disconnected.
    ASSERT_TRUE(trading.WaitFor(100));
    EXPECT_TRUE(Eventually([&] { return !client.IsConnected(); }));

    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(server.ConnectionCount(), 2u);
    // The next post opens a second connection and numbers from 1 again.
    EXPECT_EQ(server.Service().Requests()[1].RequestNumber(), 1) << "numbers restart on a new connection";
}

TEST_F(QmdClientTest, StalledHistoryEndsItsConnectionAndComesBackToBeSentAgain) {
    // A 200 ms reply timeout lets the stalled history time out quickly, while the idle close stays
    // far off.
    QmdClient& client = Client(60s, 200ms);
    server.Service().ScriptStall(QMDRequestKind::DAILYHISTORY);
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60)));
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeQuoteRequest(QMDRequestKind::QUOTE, "IBM")));
    ASSERT_TRUE(client.WaitForReplies(testing_support::kEventBound))
        << "the end of the connection wakes the worker";
    EXPECT_FALSE(client.IsConnected());
    // The timeout ends the connection without any status event.
    EXPECT_TRUE(trading.Events().empty()) << "a stalled service is no lost connection";
    std::vector<marketdata::PostedRequest> unanswered = client.TakeUnanswered();
    // The quote posted after the history is lost, and only the series history is handed back for
    // resending.
    ASSERT_EQ(unanswered.size(), 1u) << "only series history comes back";
    EXPECT_EQ(unanswered[0].request.Symbol(), "IBM");
    EXPECT_EQ(unanswered[0].attempts, 1);
    // TakeUnanswered drains what it returns, so a second call gets nothing.
    EXPECT_TRUE(client.TakeUnanswered().empty());

    // Sent again it counts its attempt; once the client has shut down nothing comes back.
    server.Service().ScriptStall(QMDRequestKind::DAILYHISTORY);
    // A resent request counts one more attempt, which shows as 2 after the next stall.
    ASSERT_TRUE(client.ResendQMDRequest(unanswered[0]));
    ASSERT_TRUE(server.WaitForRequests(2)) << "the stalled service drops the quote unrecorded";
    ASSERT_TRUE(client.WaitForReplies(testing_support::kEventBound));
    unanswered = client.TakeUnanswered();
    ASSERT_EQ(unanswered.size(), 1u);
    EXPECT_EQ(unanswered[0].attempts, 2);
    ASSERT_TRUE(client.ResendQMDRequest(unanswered[0]));
    // After Shutdown, the request resent just before it does not come back as unanswered.
    client.Shutdown();
    EXPECT_TRUE(client.TakeUnanswered().empty());
}

TEST_F(QmdClientTest, RefusedConnectionRecordsNotConnectedWithoutThreads) {
    QmdClient& client = Client();
    server.Server().RefuseConnections();
    // The post fails synchronously. The status is recorded as -100, meaning RecordOnlineStatus was
    // used rather than SetOnlineStatus.
    EXPECT_FALSE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    EXPECT_EQ(trading.Events(), std::vector<int>{-100});
    EXPECT_FALSE(client.IsConnected());

    server.Server().AcceptConnections();
    EXPECT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    EXPECT_TRUE(server.WaitForRequests(1));
}

// Host mode 2 has no host configured here, so the post fails before connecting and changes no
// status.
TEST_F(QmdClientTest, HostModeWithoutAHostFailsWithoutChangingTheStatus) {
    QmdClient& client = Client();
    client.SetHostMode(2);
    EXPECT_FALSE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    EXPECT_TRUE(trading.Events().empty());
    EXPECT_EQ(server.ConnectionCount(), 0u);
    // A negative mode is read as the second host.
    client.SetHostMode(-1);
    EXPECT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    EXPECT_EQ(client.GetHostMode(), 1);
}

TEST_F(QmdClientTest, IdleConnectionClosesAndTheNextRequestReconnects) {
    // With a 50 ms idle time, the connection closes by itself after the NOOP is answered.
    QmdClient& client = Client(50ms);
    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(Eventually([&] { return !client.IsConnected(); }));
    EXPECT_TRUE(trading.Events().empty()) << "an idle close is no failure";

    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(server.ConnectionCount(), 2u);
    // The reconnect opens a second connection, and numbering starts again at 1.
    EXPECT_EQ(server.Service().Requests()[1].RequestNumber(), 1);
}

TEST_F(QmdClientTest, StoppingWakesABlockedReaderAtOnce) {
    QmdClient& client = Client();
    server.Service().ScriptStall(QMDRequestKind::DAILYHISTORY);
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60)));
    ASSERT_TRUE(server.WaitForRequests(1));

    const auto start = std::chrono::steady_clock::now();
    // The reader sits blocked on a stalled reply, and the stop must wake it instead of waiting out
    // the receive.
    client.StopQMDThreads();
    // Well within the receive wait, which the test's bound is.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound / 2);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(trading.Events().empty()) << "a stop asked for is no lost connection";

    // The whole shut-down, with its LOGOF, is bounded as well.
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60)));
    ASSERT_TRUE(server.WaitForRequests(2));
    const auto shutdown = std::chrono::steady_clock::now();
    // Destroying the client shuts it down, including a LOGOF, while a history request is still
    // stalled on a fresh connection.
    m_client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - shutdown, testing_support::kEventBound / 2);
}

TEST_F(QmdClientTest, PostsAfterShutdownAreRefusedWithoutConnecting) {
    QmdClient& client = Client();
    ASSERT_TRUE(client.PostQMDRequest(*Logon()));
    ASSERT_TRUE(trading.WaitFor(102));
    client.Shutdown();
    // The server sees exactly the LOGON and then the LOGOF.
    ASSERT_TRUE(server.WaitForRequests(2));  // the LOGON and the LOGOF
    EXPECT_EQ(server.Service().Requests()[1].Kind(), static_cast<std::int32_t>(QMDRequestKind::LOGOF));
    trading.Clear();

    // What a late history job or worker would post: refused, no reconnect.
    EXPECT_FALSE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    EXPECT_FALSE(client.PostQMDRequest(*marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, 60)));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(server.ConnectionCount(), 1u);
    EXPECT_TRUE(trading.Events().empty()) << "a refused post is no lost connection";
    EXPECT_EQ(server.Service().Requests().size(), 2u);
}

TEST_F(QmdClientTest, ShutdownGivesUpAConnectThatGetsNoAnswer) {
    // The port accepts nothing and answers nothing, so a connect attempt hangs until its timeout.
    testing_support::UnansweredPort unanswered;
    marketdata::DataServiceSettings settings;
    settings.otherPort = unanswered.Port();
    settings.forexPort = unanswered.Port();
    // Longer than the test waits: whatever waited for the connect shows as late.
    settings.connectTimeout = 2 * testing_support::kEventBound;
    settings.clockMinute = 60s;
    m_client = std::make_unique<QmdClient>(trading, settings);
    // The post runs on another thread because it blocks inside the connect.
    auto post = std::async(std::launch::async, [&] { return m_client->PostQMDRequest(*Logon()); });
    // After 100 ms the post must still be waiting, which shows that it really is blocked.
    EXPECT_EQ(post.wait_for(100ms), std::future_status::timeout);  // it does wait

    const auto start = std::chrono::steady_clock::now();
    // Shutdown must return well within the connect timeout, and the waiting post then returns
    // false.
    m_client->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
    ASSERT_EQ(post.wait_for(testing_support::kEventBound), std::future_status::ready);
    EXPECT_FALSE(post.get());
    EXPECT_FALSE(m_client->IsConnected());
    EXPECT_FALSE(m_client->PostQMDRequest(marketdata::MakeNoopRequest({})));
}

// A scripted server: the first connection takes a NOOP (1) and a LOGON with a
// window (2) and drops them; on the second connection it answers the NOOP (1)
// with a logon reply numbered 2, as a stale reply of the old connection.
TEST(QmdClientStaleReplies, RepliesOfAnOldConnectionNeverReachNewRequests) {
    testing_support::TestEnvironment environment;
    plat::LoopThread gui;
    testing_support::RecordingSink sink(gui.Loop());
    // The handler runs once per accepted connection, and Number tells the first connection from
    // the second.
    testing_support::TcpStandIn server([](testing_support::StandInConnection& connection) {
        if (connection.Number() == 1) {
            connection.ReadExactly(2 * QMDRequest::kSize);
            connection.Close();
            return;
        }
        connection.ReadExactly(QMDRequest::kSize);
        QMDReply stale;
        stale.SetKind(0);
        stale.SetServerTime(kServerTime);
        stale.SetRequestNumber(2);
        connection.Write(stale.View());
        // Stall keeps the second connection open without further replies.
        connection.Stall();
    });
    ClientTrading trading;
    marketdata::DataServiceSettings settings;
    settings.otherPort = server.Port();
    // Only otherPort is set, and no window is involved except the one in the LOGON below.
    QmdClient client(trading, settings);

    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    // This LOGON is request 2 on the first connection and names the sink as its window. The server
    // closes that connection, so 100 is recorded.
    ASSERT_TRUE(client.PostQMDRequest(*marketdata::MakeLogonRequest(2, "trader", "pw", 1, sink.Handle())));
    ASSERT_TRUE(trading.WaitFor(100));
    ASSERT_TRUE(Eventually([&] { return !client.IsConnected(); }));

    // This NOOP is request 1 on a new connection, and the server answers it with a logon reply
    // numbered 2.
    ASSERT_TRUE(client.PostQMDRequest(marketdata::MakeNoopRequest({})));
    // The reply still drives the online status to 102, but the old LOGON's window must get no
    // notice within 100 ms.
    ASSERT_TRUE(trading.WaitFor(102));
    EXPECT_FALSE(sink.WaitForCount(1, 100ms)) << "the old LOGON's window must not hear of it";
}

}  // namespace
