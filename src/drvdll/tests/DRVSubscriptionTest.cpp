// Subscription lists and the streaming request built from them.
#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DRVStreamPath.h"
#include "DRVTestSupport.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using namespace std::chrono_literals;
using drvtest::DrvTest;
using drvtest::PumpUntil;
using drvtest::SessionOf;
using testing_support::StockBrokerStandIn;
using testing_support::StockBrokerStreamItem;
using testing_support::StockBrokerStreamRequest;

// Guards the three globals below, which callbacks fill on the session worker while the test thread
// polls them.
std::mutex g_eventsLock;
std::string g_pings;
std::vector<std::string> g_streamMessages;
std::vector<int> g_streamStatuses;

void OnPing(int32_t, int32_t, int32_t ping) {
    std::lock_guard lock(g_eventsLock);
    g_pings += static_cast<char>(ping);
}
void OnStreamMessage(int32_t, int32_t, const char* text) {
    std::lock_guard lock(g_eventsLock);
    g_streamMessages.emplace_back(text);
}
void OnStreamStatus(int32_t, int32_t, int32_t, int32_t status) {
    std::lock_guard lock(g_eventsLock);
    g_streamStatuses.push_back(status);
}

// The buffer size is clamped at 0 while the raw size is still passed on. A negative result from
// the call is returned as "error".
std::string Subscribed(DRVSessionHandle handle, int32_t service, int32_t size = 200) {
    std::string buffer(static_cast<std::size_t>(std::max(size, 0)), '\0');
    const int32_t n = DRVGetSubscribedSymbols(handle, service, buffer.data(), size);
    return n >= 0 ? buffer.substr(0, static_cast<std::size_t>(n)) : "error";
}

class SubscriptionTest : public DrvTest {
protected:
    void SetUp() override {
        DrvTest::SetUp();
        handle = OpenSession(1);
        session = SessionOf(handle);
    }
    void TearDown() override {
        session.reset();
        DrvTest::TearDown();
    }
    DRVSessionHandle handle = 0;
    std::shared_ptr<TDRVAPI> session;
};

TEST_F(SubscriptionTest, ListsKeepOneEntryPerSubscriberAndSymbol) {
    // The result is the number of entries added. "ibm" is stored upper-cased, so "IBM" on the next
    // line adds nothing.
    EXPECT_EQ(DRVSubscribe(handle, 1, "ibm", 1), 1);
    EXPECT_EQ(DRVSubscribe(handle, 1, "IBM", 1), 0);
    // Spaces, commas, tabs and quotes all separate or wrap symbols. IBM counts again because
    // entries are kept per subscriber.
    EXPECT_EQ(DRVSubscribe(handle, 2, "IBM msft,\t\"AAPL\"", 1), 3);
    EXPECT_EQ(Subscribed(handle, 1), "AAPL,IBM,MSFT");  // sorted, each symbol once
    // The list is cut at the 5 bytes allowed, trailing comma included.
    EXPECT_EQ(Subscribed(handle, 1, 5), "AAPL,");
    EXPECT_EQ(Subscribed(handle, 1, 0), "");
    EXPECT_EQ(Subscribed(handle, 9), "");

    // Unsubscribe matches symbols exactly, without upper-casing.
    EXPECT_EQ(DRVUnsubscribe(handle, 2, "msft", 1), 0);  // lower case matches nothing
    EXPECT_EQ(DRVUnsubscribe(handle, 2, "MSFT", 1), 1);
    EXPECT_EQ(DRVUnsubscribe(handle, 3, "IBM", 1), 0);  // not this subscriber's
    EXPECT_EQ(DRVUnsubscribe(handle, 2, "*", 1), 1);    // one entry per "*": the first, AAPL
    EXPECT_EQ(Subscribed(handle, 1), "IBM");
    // Subscriber 1 holds only IBM, so the two stars remove one entry, and IBM stays listed because
    // subscriber 2 still holds it.
    EXPECT_EQ(DRVUnsubscribe(handle, 1, "* *", 1), 1);
    EXPECT_EQ(Subscribed(handle, 1), "IBM");  // subscriber 2 still holds it
    // Subscriber 2 has only IBM left, so one entry is removed and the service list empties.
    EXPECT_EQ(DRVUnsubscribeAll(handle, 2), 1);
    EXPECT_EQ(Subscribed(handle, 1), "");

    // The withdrawn service is refused; an unknown one changes nothing.
    EXPECT_EQ(DRVSubscribe(handle, 1, "IBM", 2), 0);
    EXPECT_EQ(Subscribed(handle, 2), "");
    EXPECT_EQ(DRVSubscribe(handle, 1, "IBM", 9), 0);
    EXPECT_EQ(DRVSubscribe(handle, 1, "IBM", 0), 0);
    EXPECT_NE(Log().find("the old L2 subscription has been removed"), std::string::npos);

    EXPECT_EQ(DRVSubscribe(handle, 4, "A,B", 5), 2);
    EXPECT_EQ(DRVSubscribe(handle, 4, "C", 7), 1);
    EXPECT_EQ(DRVSubscribe(handle, 5, "D", 7), 1);
    // UnsubscribeAll counts entries across services: A and B on service 5 plus C on 7 make 3.
    // Subscriber 5's D remains.
    EXPECT_EQ(DRVUnsubscribeAll(handle, 4), 3);
    EXPECT_EQ(Subscribed(handle, 7), "D");
    EXPECT_EQ(DRVSubscribe(999, 1, "IBM", 1), DRV_ERR_NO_SESSION);
}

TEST(DRVStreamPath, SymbolsAreWrittenAsTheServiceNamesThem) {
    struct Case {
        std::string list;
        std::string suffix;
        std::string normalized;
    };
    // Symbols are upper-cased before rewriting, so "abc-p" becomes "ABCpP". With a suffix, "10%"
    // is dropped and IBM gains the suffix.
    const std::vector<Case> cases = {
        {"abc-p,brk.b", "", "ABCpP,BRK/B"},
        {"O.MSFT.AB", "", "MSFT.AB"},
        {"X.Y.Z", "", "X.Y.Z"},
        {"^DJI.X,$SPX.X", "", "^DJI.X,$SPX.X"},
        {"FOO^,BAR+", "", "FOOr,BAR/WS"},
        {"+ABCDE", "", "ABC.DE"},
        {"10%,IBM", ">TV", "IBM>TV"},
        {"MSFT", ">L2", "MSFT>L2"},
        {"\"A B\"", "", "\"A B\""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeStreamSymbols(c.list, c.suffix), c.normalized) << c.list;
    }
    const DRVLevelTwoParts parts = SplitLevelTwo("IBM,MSFT,O.MSFT.AB,+ABCDE,XY.AB,BR/K,GOOGL");
    EXPECT_EQ(parts.options, (std::vector<std::string>{"O.MSFT.AB", "+ABCDE", "XY.AB"}));
    // MSFT and BR/K both have four characters yet land in different groups, so the split is not by
    // length alone.
    EXPECT_EQ(parts.shortSymbols, (std::vector<std::string>{"IBM", "BR/K"}));
    EXPECT_EQ(parts.longSymbols, (std::vector<std::string>{"MSFT", "GOOGL"}));
    // Symbols stand in the path as they are; one that would add items or fields of its own is left
    // out, and what no request target may hold is encoded.
    EXPECT_EQ(PathSymbols("BRK/B,A|S=X,B&T=1,C=D,^DJI.X,$SPX,\"E F#\""), "BRK/B%2B^DJI.X%2B$SPX%2BE+F%23");
}

// A logged-in session of the stand-in broker, for the streaming request.
class StreamingTest : public SubscriptionTest {
protected:
    void SetUp() override {
        SubscriptionTest::SetUp();
        broker.AddDemoData();
        std::ofstream(m_dir / "ca.pem") << broker.CertificatePem();
        DRVSetLoginSite(handle, broker.TradingHost().c_str());
        DRVSetCAFile(handle, (m_dir / "ca.pem").c_str());
        DRVSetSourceApp(handle, "KOVL");
        DRVSetLoginInfo(handle, "demo", "demo");
        // The site, CA file, source app and credentials are all set before FLogin, which uses
        // them.
        session->FLogin();
        ASSERT_EQ(session->Status(), DRV_STATUS_LOGGED_IN);
    }

    // The items of the newest streaming request, once it is held open.
    std::vector<StockBrokerStreamItem> RestartAndRead(std::size_t streams) {
        session->RestartMain();
        EXPECT_EQ(session->Status(), DRV_STATUS_STARTED_MAIN_REQUEST);
        EXPECT_TRUE(broker.WaitForStreams(streams, testing_support::kEventBound));
        const auto requests = broker.StreamRequests();
        return requests.empty() ? std::vector<StockBrokerStreamItem>{} : requests.back().items;
    }

    // Returns a pointer into items, so the vector must outlive it. Null means no item for that
    // service; the first match wins.
    static const StockBrokerStreamItem* Item(const std::vector<StockBrokerStreamItem>& items,
                                             const std::string& service) {
        for (const StockBrokerStreamItem& item : items) {
            if (item.service == service) {
                return &item;
            }
        }
        return nullptr;
    }

    StockBrokerStandIn broker;
};

TEST_F(StreamingTest, NothingSubscribedMakesNoRequest) {
    session->RestartMain();
    EXPECT_EQ(session->Status(), DRV_STATUS_IDLE);
    // With nothing subscribed, no stream connection is opened at all.
    EXPECT_EQ(broker.StreamConnectionCount(), 0u);
}

TEST_F(StreamingTest, LevelOneAndBookItemsCarryTheNormalisedSymbols) {
    DRVSubscribe(handle, 1, "ABC-P,BRK.B,O.MSFT.AB", 1);
    DRVSubscribe(handle, 1, "IBM,MSFT", 7);
    const auto items = RestartAndRead(1);
    const StockBrokerStreamRequest request = broker.StreamRequests().back();
    EXPECT_EQ(request.credentials.at("U"), "123456789");
    EXPECT_EQ(request.credentials.at("userid"), "123456789");
    EXPECT_EQ(request.credentials.at("company"), "AMER");

    ASSERT_NE(Item(items, "QUOTE"), nullptr);
    EXPECT_EQ(Item(items, "QUOTE")->symbols, (std::vector<std::string>{"BRK/B", "ABCpP"}));
    // The path holds the QUOTE item percent-encoded: %7C is '|', %3D is '=', %26 is '&' and %2B
    // joins the symbols.
    EXPECT_NE(request.path.find("%7CS%3DQUOTE%26C%3DSUBS%26P%3DBRK/B%2BABCpP%26T%3D"), std::string::npos)
        << request.path;
    EXPECT_EQ(Item(items, "QUOTE")->command, "SUBS");
    EXPECT_EQ(Item(items, "QUOTE")->fields, DRVSessionSettings::kDefaultL1Fields);
    ASSERT_NE(Item(items, "OPTION"), nullptr);
    EXPECT_EQ(Item(items, "OPTION")->symbols, std::vector<std::string>{"MSFT.AB"});
    ASSERT_NE(Item(items, "NYSE_BOOK"), nullptr);
    EXPECT_EQ(Item(items, "NYSE_BOOK")->symbols, std::vector<std::string>{"IBM"});
    ASSERT_NE(Item(items, "TOTAL_VIEW"), nullptr);
    // Service 7 puts IBM into NYSE_BOOK and MSFT, with its >L2 suffix, into TOTAL_VIEW.
    EXPECT_EQ(Item(items, "TOTAL_VIEW")->symbols, std::vector<std::string>{"MSFT>L2"});
    EXPECT_EQ(Item(items, "TOTAL_VIEW")->fields, "0+1+2+3+4");

    DRVSubscribe(handle, 1, "MSFT", 8);
    DRVSetL1SubFields(handle, "0+1+2");
    // Both the new service 8 entry (MSFT>TV) and the new level-one fields take effect only in the
    // request made by this restart.
    const auto again = RestartAndRead(2);
    ASSERT_NE(Item(again, "TOTAL_VIEW"), nullptr);
    EXPECT_EQ(Item(again, "TOTAL_VIEW")->symbols, (std::vector<std::string>{"MSFT>L2", "MSFT>TV"}));
    EXPECT_EQ(Item(again, "QUOTE")->fields, "0+1+2");
    EXPECT_TRUE(PumpUntil([&] { return broker.OpenStreams() == 1; }));  // the first request was dropped

    // The path is not in the log: only its masked description.
    const std::string log = Log();
    // The broker's session token must not appear anywhere in the log.
    const std::string token = broker.WithState([](auto& s) { return s.token; });
    EXPECT_EQ(log.find(token), std::string::npos);
}

TEST_F(StreamingTest, ASymbolHoldingItemDelimitersAddsNoItem) {
    // The second symbol holds item delimiters and is dropped, so it neither adds a NEWS item nor
    // changes MSFT's.
    DRVSubscribe(handle, 1, "MSFT,ABCD|S=NEWS&C=SUBS&P=X&T=0", 7);
    const auto items = RestartAndRead(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].service, "TOTAL_VIEW");
    EXPECT_EQ(items[0].symbols, std::vector<std::string>{"MSFT>L2"});
}

TEST_F(StreamingTest, NewsActivesAndIslandItems) {
    DRVSubscribe(handle, 1, "IBM", 5);
    DRVSubscribe(handle, 1, "NASDAQ-60", 6);
    DRVSubscribe(handle, 1, "QQQ", 3);
    const auto items = RestartAndRead(1);
    ASSERT_NE(Item(items, "NEWS"), nullptr);
    EXPECT_EQ(Item(items, "NEWS")->fields, "0+1+2+3");
    ASSERT_NE(Item(items, "ACTIVES_NASDAQ"), nullptr);
    EXPECT_EQ(Item(items, "ACTIVES_NASDAQ")->symbols, std::vector<std::string>{"NASDAQ-60"});
    ASSERT_NE(Item(items, "ADAP_ISLAND"), nullptr);
    EXPECT_EQ(Item(items, "ADAP_ISLAND")->symbols, std::vector<std::string>{"QQQ"});
}

TEST_F(StreamingTest, ABurstOfSubscriptionsCostsOneRestart) {
    DRVSubscribe(handle, 1, "S0", 1);
    // The restart runs while nine more subscriptions arrive 5 ms apart, and all of them must fold
    // into that single request.
    std::thread restart([&] { session->RestartMain(); });
    for (int i = 1; i < 10; ++i) {
        DRVSubscribe(handle, 1, ("S" + std::to_string(i)).c_str(), 1);
        std::this_thread::sleep_for(5ms);
    }
    restart.join();
    ASSERT_TRUE(broker.WaitForStreams(1, testing_support::kEventBound));
    std::this_thread::sleep_for(100ms);  // a second request would follow at once: a short look shows none
    const auto requests = broker.StreamRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].items.size(), 1u);
    // All ten symbols, S0 to S9, end up in the one QUOTE item.
    EXPECT_EQ(requests[0].items[0].symbols.size(), 10u);
}

TEST_F(StreamingTest, WithoutStreamerInformationNoRequestIsMade) {
    // The broker now refuses streamer information, and the login below stores that refusal.
    broker.WithState([](auto& state) { state.streamerResult = "FAIL"; });
    session->FLogin();
    DRVSubscribe(handle, 1, "IBM", 1);
    session->RestartMain();
    EXPECT_EQ(session->Status(), DRV_STATUS_IDLE);
    EXPECT_NE(Log().find("CANNOT STREAM - FCanStream=FALSE"), std::string::npos);
    EXPECT_EQ(broker.StreamConnectionCount(), 0u);
}

// The worker reads the live stream: frames split across network chunks, heartbeats, messages;
// a closed stream and a silent one are both replaced by a new streaming request.
TEST_F(StreamingTest, WorkerReadsTheLiveStreamAndReplacesDeadOrSilentOnes) {
    {
        std::lock_guard lock(g_eventsLock);
        // The globals outlive each case, so they are cleared before the worker can call back.
        g_pings.clear();
        g_streamMessages.clear();
        g_streamStatuses.clear();
    }
    // The session handle doubles as the subscriber's value.
    const DRVSubscriberId subscriber = DRVRegisterSubscriber(handle, handle, 0);
    DRVSetCallback(handle, subscriber, DRV_CB_PING, reinterpret_cast<DRVCallbackProc>(&OnPing));
    DRVSetCallback(handle, subscriber, DRV_CB_MESSAGE, reinterpret_cast<DRVCallbackProc>(&OnStreamMessage));
    DRVSetCallback(handle, subscriber, DRV_CB_STATUS, reinterpret_cast<DRVCallbackProc>(&OnStreamStatus));
    session->Limits().silenceLimit = 1s;  // shortened; set before the worker runs
    DRVSubscribe(handle, subscriber, "IBM", 1);
    ASSERT_EQ(DRVStart(handle), 0);
    // DRVStart starts the worker, which makes the first streaming request.
    ASSERT_TRUE(PumpUntil([&] { return broker.OpenStreams() == 1; }));

    ASSERT_TRUE(broker.StreamWrite(StockBrokerStandIn::HeartbeatFrame()));
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(g_eventsLock);
        return std::count(g_pings.begin(), g_pings.end(), 'G') >= 1;
    }));
    EXPECT_EQ(session->Status(), DRV_STATUS_RUNNING);
    // The heartbeat set the last data time and moved the session to running.
    EXPECT_GT(DRVGetLastDataTime(handle), 0.0);

    const std::string message = StockBrokerStandIn::MessageFrame("Trading halted in IBM");
    // The message is sent as 3 bytes, then 5, then the rest, 50 ms apart, so both the header and
    // the text are split across chunks.
    ASSERT_TRUE(broker.StreamWrite(message.substr(0, 3)));
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(broker.StreamWrite(message.substr(3, 5)));
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(broker.StreamWrite(message.substr(8)));
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(g_eventsLock);
        return !g_streamMessages.empty();
    }));
    {
        std::lock_guard lock(g_eventsLock);
        EXPECT_EQ(g_streamMessages, std::vector<std::string>{"Trading halted in IBM"});
    }

    // The broker closes the stream: the connection died, and a new one is made.
    broker.StreamClose();
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(g_eventsLock);
        return std::find(g_streamStatuses.begin(), g_streamStatuses.end(), DRV_STATUS_CONNECTION_DIED) !=
               g_streamStatuses.end();
    }));
    // A second request has been made, and only one stream is open, so the closed one was not kept.
    ASSERT_TRUE(PumpUntil([&] { return broker.WaitForStreams(2, 0ms) && broker.OpenStreams() == 1; }));

    // Silence beyond the limit replaces the stream as well.
    ASSERT_TRUE(broker.StreamWrite(StockBrokerStandIn::HeartbeatFrame()));
    ASSERT_TRUE(PumpUntil([&] { return broker.WaitForStreams(3, 0ms); }));
    EXPECT_NE(Log().find("Too long between data points"), std::string::npos);
    // Every replacement request still carries the single IBM subscription.
    for (const StockBrokerStreamRequest& request : broker.StreamRequests()) {
        ASSERT_FALSE(request.items.empty());
        EXPECT_EQ(request.items[0].symbols, std::vector<std::string>{"IBM"});
    }
}

}  // namespace
