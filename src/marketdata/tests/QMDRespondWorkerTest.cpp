/*
 * Drives QMDRespondWorker, QmdClient and HistoryRequests against a MarketDataStandIn server. The
 * tests cover logon, daily history spread over several replies, the quote that follows a finished
 * history, failures and resends, routing of replies by kind, and stopping the worker.
 * WorkerTrading serves as the trading core: it owns the symbol sets, records handler calls,
 * history starts and online statuses, and can hold the first symbol look-up on a gate. The fixture
 * binds its own secret store and series owner for its lifetime. It runs history jobs inline while
 * noting each job's pool, and gathers window messages in a RecordingSink on a loop thread.
 */
#include "marketdata/QMDRespondWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DataSetTestSupport.h"
#include "StandInOptions.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/HistoryRequests.h"
#include "marketdata/QmdClient.h"
#include "marketdata/TradingDataServices.h"
#include "platform/EventLoop.h"
#include "platform/Md5.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using marketdata::HistoryRequests;
using marketdata::QMDRespondWorker;
using marketdata_test::kPassword;
using marketdata_test::StandInOptions;
using testing_support::MarketDataService;
using testing_support::MarketDataStandIn;
using TRAPI::BaseData;

// The trading core as the worker and the history jobs see it: a map of sets,
// recorded handler calls, and a broker back-end that fetches history itself
// only when asked to.
class WorkerTrading : public marketdata_test::FakeTradingInterface, public marketdata::TradingDataServices {
public:
    // The market code GetMarket reports, 2 until SetMarket changes it; the tests use 1 for a forex
    // pair.
    int market = 2;
    // The market of the profile; the traits follow it.
    void SetMarket(int code) {
        market = code;
        // Traits are taken for the new market with the simulator broker, so the market and its
        // traits change together.
        m_traits = foundation::MarketTraitsOf(code, foundation::kBrokerSimulator);
    }
    // What RequestHistory answers. When it is true the broker back-end takes the history itself
    // and no data-service request is sent, as the end of
    // SeriesGoToTheirPoolAndOnlyDailySeriesAskTheDataService shows.
    bool brokerFetchesHistory = false;
    // Set before the worker runs: the first look-up waits until it is opened.
    std::promise<void> firstLookupEntered;
    std::shared_future<void> firstLookupGate;

    int GetMarket() const override { return market; }
    void RecordOnlineStatus(int code) override {
        std::lock_guard lock(m_mutex);
        recordedStatuses.push_back(code);
    }

    std::shared_ptr<BaseData> FindSymbolData(const std::string& symbol, bool create) override {
        // valid() is false unless a test set the gate, so look-ups normally run freely. The
        // exchange lets only the first caller across threads signal firstLookupEntered and block,
        // and the wait comes before m_mutex is taken, so the test's own calls are not held.
        if (firstLookupGate.valid() && !m_gatePassed.exchange(true)) {
            firstLookupEntered.set_value();
            firstLookupGate.wait();
        }
        std::lock_guard lock(m_mutex);
        auto found = m_sets.find(symbol);
        if (found == m_sets.end()) {
            // Without create, an unknown symbol gives nullptr and makes no set; the tests use this
            // to show that a reply created nothing.
            if (!create) {
                return nullptr;
            }
            // Each new set is given this object as its trading interface.
            found = m_sets.emplace(symbol, std::make_shared<BaseData>(symbol, this)).first;
        }
        return found->second;
    }
    // Each handler logs one string; RepliesAreRoutedByKind compares the whole list, so the strings
    // and their order are what it checks.
    void ApplySymbolSpecReply(const QMDReply& reply) override { Record("symbolSpec " + reply.Symbol()); }
    void OnMarketDataResponse(const QMDReply& reply) override {
        // Logs the reply's kind as a number.
        Record("futures " + std::to_string(reply.Kind()));
    }
    // Records every start it is given, whatever it answers.
    bool RequestHistory(const std::shared_ptr<BaseData>&, int, const plat::OleDate& start) override {
        std::lock_guard lock(m_mutex);
        historyStarts.push_back(start);
        return brokerFetchesHistory;
    }
    void OnSymbolLookupResponse(const QMDReply& reply) override { Record("lookup " + reply.Symbol()); }

    // Copies under the lock, since the worker thread may still be appending.
    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::size_t SetCount() const {
        std::lock_guard lock(m_mutex);
        return m_sets.size();
    }

    std::vector<int> recordedStatuses;
    // The start dates RequestHistory was given, in call order.
    std::vector<plat::OleDate> historyStarts;

private:
    void Record(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<BaseData>> m_sets;
    std::vector<std::string> m_calls;
    // Makes the gate a one-time event for the first look-up only.
    std::atomic<bool> m_gatePassed = false;
};

using testing_support::Eventually;

// Converts a service history record into the daily bar the worker is expected to store. It carries
// the trade prices, the date at midnight and the volume, and puts the record's openInterest in the
// interest-count field, which is what the series checks compare.
PriceRecord DailyBar(const QMDHistoryRecord& record) {
    PriceRecord bar;
    bar.SetField(PriceField::kTradeOpen, record.open)
        .SetField(PriceField::kTradeHigh, record.high)
        .SetField(PriceField::kTradeLow, record.low)
        .SetField(PriceField::kTradeClose, record.close);
    bar.SetDate(plat::OleDate(record.year, record.month, record.day).Raw());
    bar.SetVolume(record.volume);
    bar.SetInterestCount(record.openInterest);
    return bar;
}

std::vector<QMDRequest> RequestsOfKind(MarketDataStandIn& server, QMDRequestKind kind) {
    return server.Service().Requests(kind);
}

// more says further replies follow: with true the series stays receiving, with false this reply
// completes it.
QMDReply HistoryReply(QMDRequestKind kind, std::string_view symbol, std::int32_t number,
                      std::span<const QMDHistoryRecord> records, bool more) {
    QMDReply reply;
    reply.SetKind(static_cast<std::int32_t>(kind));
    reply.SetSymbol(symbol);
    reply.SetRequestNumber(number);
    reply.SetHistory(records, more);
    return reply;
}

class QMDRespondWorkerTest : public ::testing::Test {
protected:
    // BindSecretStore hands back the store it replaces, kept to be restored in the destructor.
    QMDRespondWorkerTest() : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {
        // Window messages of the trading core go to the sink.
        trading->m_window = sink.Handle();
        // The previous series owner is kept and bound again in the destructor.
        m_previousOwner = marketdata::BindSeriesOwner(trading);
    }
    ~QMDRespondWorkerTest() override {
        // The worker goes first, since it was built on the client, and both go before the bindings
        // are undone.
        worker.reset();
        client.reset();
        marketdata::BindSeriesOwner(m_previousOwner);
        plat::Services::BindSecretStore(m_previousStore);
    }

    // Discards any earlier worker and client, so a test may call it again for a fresh connection
    // with other timeouts. Both ports lead to the one test server. idleTime closes a connection
    // once nothing is pending, and historyReplyTimeout is how long a history request may wait for
    // a reply before it counts as unanswered.
    void MakeClient(std::chrono::milliseconds idleTime = 60s, std::chrono::milliseconds replyTimeout = 60s) {
        worker.reset();
        client.reset();
        marketdata::DataServiceSettings settings;
        settings.otherPort = server.Port();
        settings.forexPort = server.Port();
        settings.idleTime = idleTime;
        settings.historyReplyTimeout = replyTimeout;
        // The reader waits this long for a reply before it looks for idleness again.
        settings.receiveWait = 100ms;
        client = std::make_unique<marketdata::QmdClient>(*trading, settings);
        worker = std::make_unique<QMDRespondWorker>(*client, *trading);
        // Both pool callbacks note their pool and run the job at once. So ScheduleHistoryRequest
        // has finished the job's own part, such as waiting series, state and the send, before it
        // returns.
        requests = std::make_unique<HistoryRequests>(
            *client, *trading,
            [this](std::function<void()> job) {
                pools.push_back("daily");
                job();
            },
            [this](std::function<void()> job) {
                pools.push_back("intraday");
                job();
            });
    }

    // Logs on and waits until the client's clock follows the server.
    void LogOn() {
        // Counted first, so the wait is for the logon's own message.
        const std::size_t before = sink.Count();
        ASSERT_TRUE(marketdata::SendQMDLogon(*client, 0, sink.Handle(), "trader", kPassword));
        ASSERT_TRUE(sink.WaitForCount(before + 1));
        // 2024-03-15 14:30 is the server's clock, from which the tests' day counts are measured.
        ASSERT_TRUE(
            Eventually([&] { return client->GetServerTime() == plat::OleDate(2024, 3, 15, 14, 30, 0); }));
    }

    // The symbol's set with a bar of 2024-03-01, so its request asks for the
    // last 20 days only.
    std::shared_ptr<BaseData> RecentSet(const std::string& symbol) {
        const std::shared_ptr<BaseData> set = trading->FindSymbolData(symbol, true);
        PriceRecord known;
        // A bar with only a date: 2024-03-01 is 14.6 days before the server time, below the
        // minimum of 20, so the request asks for 20 days, from 2024-02-24.
        known.SetDate(plat::OleDate(2024, 3, 1).Raw());
        set->AddDailyBar(known);
        return set;
    }

    std::vector<testing_support::RecordingSink::Received> Received(UINT message) const {
        std::vector<testing_support::RecordingSink::Received> found;
        for (const auto& received : sink.Messages()) {
            if (received.message == message) {
                found.push_back(received);
            }
        }
        return found;
    }

    // Members build top down: the secret store before the constructor binds it, the loop thread
    // before the sink that posts to it, and the server before any client connects.
    testing_support::TestEnvironment environment;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    plat::LoopThread gui;
    testing_support::RecordingSink sink{gui.Loop()};
    MarketDataStandIn server{StandInOptions()};
    std::shared_ptr<WorkerTrading> trading = std::make_shared<WorkerTrading>();
    std::unique_ptr<marketdata::QmdClient> client;
    std::unique_ptr<QMDRespondWorker> worker;
    std::unique_ptr<HistoryRequests> requests;
    // Pool names in the order jobs were scheduled.
    std::vector<std::string> pools;
};

TEST_F(QMDRespondWorkerTest, DailyHistoryOverSeveralRepliesFillsTheSetAndItsChartThenAsksForAQuote) {
    MakeClient();
    worker->Start();
    LogOn();

    // A cache file with the bars up to 2024-01-10, read when the job starts.
    {
        // The block ends before the request, so only the written cache file remains for the job to
        // read.
        BaseData cached("MSFT", trading.get());
        for (const QMDHistoryRecord& record : server.Service().DailyBars("MSFT", 20240101, 20240110)) {
            cached.AddDailyBar(DailyBar(record));
        }
        ASSERT_TRUE(cached.WriteCache(BaseData::DAILY));
    }
    const std::shared_ptr<BaseData> set = trading->FindSymbolData("MSFT", true);
    // A 1440-minute chart; .first is the drawn series itself.
    TRAPI::DrawnData* drawn = set->FindOrAddDrawnSeries(1440).first;

    // The job ran inline, so the pool and the waiting pair (drawn 1440, base 1440) are already
    // recorded.
    ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));
    EXPECT_EQ(pools, std::vector<std::string>{"daily"});
    EXPECT_EQ(set->GetWaitingSeries(), (std::set<std::pair<int, int>>{{1440, 1440}}));

    // A quote is asked for only once the history is complete, so its arrival marks the end of the
    // job.
    ASSERT_TRUE(Eventually([&] {
        MarketDataQuote quote;
        return set->GetLastQuote(quote);
    }));
    // From the cached 2024-01-10 to the server's 2024-03-15 14:30: 65 days,
    // 48 bars in replies of 21, 21 and 6.
    const std::vector<QMDRequest> history = RequestsOfKind(server, QMDRequestKind::DAILYHISTORY);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Symbol(), "MSFT");
    // The request holds the end date as 16-bit year, month and day from offset 22, then the 32-bit
    // day count 65 at offset 28.
    EXPECT_EQ(history[0].Int16At(22), 2024);
    EXPECT_EQ(history[0].Int16At(24), 3);
    EXPECT_EQ(history[0].Int16At(26), 15);
    EXPECT_EQ(history[0].Int32At(28), 65);
    const std::vector<QMDRequest> quotes = RequestsOfKind(server, QMDRequestKind::QUOTE);
    ASSERT_EQ(quotes.size(), 1u) << "exactly one quote request follows the completed history";
    EXPECT_EQ(quotes[0].Symbol(), "MSFT");
    EXPECT_EQ(quotes[0].Int32At(22), 1);

    const std::vector<QMDHistoryRecord> expected = server.Service().DailyBars("MSFT", 20240101, 20240315);
    EXPECT_EQ(set->GetBarCount(BaseData::DAILY), static_cast<int>(expected.size()));
    EXPECT_TRUE(set->IsSeriesComplete(BaseData::DAILY));
    {
        // LockSet holds the set while the test thread reads the series.
        const auto lock = set->LockSet();
        const TRAPI::PriceSeries* series = set->FindSeries(BaseData::DAILY);
        ASSERT_NE(series, nullptr);
        // Every bar but the quote's day, which the quote updates, is the service's.
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            const PriceRecord want = DailyBar(expected[i]);
            // The series is keyed by the raw date value.
            const auto got = series->find(want.GetDate());
            ASSERT_NE(got, series->end()) << i;
            EXPECT_EQ(got->second.GetField(PriceField::kTradeClose), want.GetField(PriceField::kTradeClose));
            EXPECT_EQ(got->second.GetVolume(), want.GetVolume());
            EXPECT_EQ(got->second.GetInterestCount(), want.GetInterestCount());
        }
    }
    // The chart holds every bar, the quote's day included.
    EXPECT_EQ(drawn->GetBarCount(), static_cast<int>(expected.size()));

    MarketDataQuote quote;
    ASSERT_TRUE(set->GetLastQuote(quote));
    EXPECT_TRUE(quote.received);
    // The quote's last price is the last day's close.
    EXPECT_EQ(quote.last, expected.back().close);
    EXPECT_EQ(quote.quoteTime, plat::OleDate(2024, 3, 15, 14, 30, 0))
        << "the server's date, the quote's time";
    // Volume arrives in whole hundreds: integer division, then multiplication, so 123456 gives
    // 123400.
    EXPECT_EQ(quote.volume, expected.back().volume / 100 * 100);

    ASSERT_TRUE(Eventually([&] { return !Received(RWM_REBUILT_CHART).empty(); }));
    const auto rebuilt = Received(RWM_REBUILT_CHART).front();
    // lParam carries the chart's period, and the payload the symbol.
    EXPECT_EQ(rebuilt.lParam, 1440);
    ASSERT_NE(rebuilt.payload, nullptr);
    ASSERT_NE(rebuilt.payload->Get<foundation::MessageText>(), nullptr);
    EXPECT_EQ(rebuilt.payload->Get<foundation::MessageText>()->text, "MSFT");

    // The completed series was cached.
    BaseData reread("MSFT", trading.get());
    ASSERT_TRUE(reread.ReadCache(BaseData::DAILY));
    EXPECT_EQ(reread.GetBarCount(BaseData::DAILY), static_cast<int>(expected.size()));
}

TEST_F(QMDRespondWorkerTest, ForexPairTravelsWithoutItsSlashAndHistoryAndQuoteMeetInOneSet) {
    // Market 1, the forex case.
    trading->SetMarket(1);
    MakeClient();
    worker->Start();
    LogOn();

    const std::shared_ptr<BaseData> set = trading->FindSymbolData("EUR/USD", true);
    SymbolSpec symbolSpec;
    symbolSpec.code = "EUR/USD";
    // The set has no bars, so the request asks from this spec start, whose two-digit year becomes
    // 2024.
    symbolSpec.startDate = {24, 3, 4};  // two-digit year: 2024
    set->SetSymbolSpec(symbolSpec);
    set->FindOrAddDrawnSeries(1440);
    ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));

    ASSERT_TRUE(Eventually([&] {
        MarketDataQuote quote;
        return set->GetLastQuote(quote);
    }));
    const std::vector<QMDRequest> history = RequestsOfKind(server, QMDRequestKind::PLYXDAILYHISTORY);
    ASSERT_EQ(history.size(), 1u);
    // The pair goes on the wire without its slash.
    EXPECT_EQ(history[0].Symbol(), "EURUSD");
    // The forex request body: start year, month and day, then two zero 16-bit values.
    const std::int16_t body[] = {history[0].Int16At(22), history[0].Int16At(24), history[0].Int16At(26),
                                 history[0].Int16At(28), history[0].Int16At(30)};
    EXPECT_EQ(std::vector<std::int16_t>(std::begin(body), std::end(body)),
              (std::vector<std::int16_t>{2024, 3, 4, 0, 0}));
    const std::vector<QMDRequest> quotes = RequestsOfKind(server, QMDRequestKind::PLYX_QUOTE);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].Symbol(), "EURUSD");

    // Every bar from the spec start, 2024-03-04, to the server's date.
    EXPECT_EQ(set->GetBarCount(BaseData::DAILY),
              static_cast<int>(server.Service().DailyBars("EURUSD", 20240304, 20240315).size()));
    MarketDataQuote quote;
    ASSERT_TRUE(set->GetLastQuote(quote));
    EXPECT_EQ(quote.quoteTime, plat::OleDate(2024, 3, 15, 14, 30, 0))
        << "the date from the quote's own bytes";
    // Replies spelled without the slash still filled the EUR/USD set.
    EXPECT_EQ(trading->FindSymbolData("EURUSD", false), nullptr) << "no second set without the slash";
}

TEST_F(QMDRespondWorkerTest, RepliesThatSpellTheSymbolOtherwiseFillTheRequestedSet) {
    MakeClient();
    worker->Start();
    LogOn();
    // The service answers in UTF-8 where the wire speaks 1252: "ÖL" comes
    // back as another text.
    server.Service().ScriptUtf8Symbol(QMDRequestKind::DAILYHISTORY);
    server.Service().ScriptUtf8Symbol(QMDRequestKind::QUOTE);
    // A recent bar limits the request to 20 days, from 2024-02-24.
    const std::shared_ptr<BaseData> set = RecentSet("ÖL");
    set->FindOrAddDrawnSeries(1440);
    ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));

    ASSERT_TRUE(Eventually([&] {
        MarketDataQuote quote;
        return set->GetLastQuote(quote);
    }));
    EXPECT_TRUE(set->IsSeriesComplete(BaseData::DAILY));
    EXPECT_EQ(set->GetBarCount(BaseData::DAILY),
              static_cast<int>(server.Service().DailyBars("ÖL", 20240224, 20240315).size()));
    EXPECT_EQ(trading->SetCount(), 1u) << "no set under the reply's spelling";
    EXPECT_TRUE(Received(RWM_SYMBOL_ERROR).empty());
}

TEST_F(QMDRespondWorkerTest, SeriesGoToTheirPoolAndOnlyDailySeriesAskTheDataService) {
    struct Case {
        int market;
        int base;
        bool scheduled;
        const char* pool;
        std::pair<int, int> waiting;  // (drawn, base) recorded by the job
    };
    // Market 2 puts 1440, 7200 and 28800 on the daily base and sends 60 to the intraday pool on
    // the one-minute base. Market 3 sends 5 to the intraday pool. Market 1 sends 60 to the daily
    // pool, yet it waits on base 1. Base 0 is scheduled with nothing waiting, and base 2 is
    // refused.
    const Case cases[] = {
        {2, 1440, true, "daily", {1440, 1440}},
        {2, 7200, true, "daily", {7200, 1440}},
        {2, 28800, true, "daily", {28800, 1440}},
        {2, 60, true, "intraday", {60, 1}},
        {3, 5, true, "intraday", {5, 1}},
        {1, 60, true, "daily", {60, 1}},
        {2, 0, true, "daily", {0, 0}},
        {2, 2, false, "", {0, 0}},
    };
    MakeClient();
    // Every daily request is answered with 404, ending it without data.
    server.Service().ScriptStatus(QMDRequestKind::DAILYHISTORY, 404);  // answers are not looked at here
    std::size_t dailyRequests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.market << " " << c.base);
        trading->SetMarket(c.market);
        pools.clear();
        // A new set per row, so waiting series from one row cannot reach the next.
        const std::shared_ptr<BaseData> set = std::make_shared<BaseData>("SYM", trading.get());
        EXPECT_EQ(requests->ScheduleHistoryRequest(set, c.base, c.base), c.scheduled);
        EXPECT_EQ(pools, c.scheduled ? std::vector<std::string>{c.pool} : std::vector<std::string>{});
        const std::set<std::pair<int, int>> waiting = set->GetWaitingSeries();
        if (c.waiting.second == 0) {
            EXPECT_TRUE(waiting.empty());
        } else {
            EXPECT_EQ(waiting, (std::set<std::pair<int, int>>{c.waiting}));
        }
        // Only a daily base is set to receiving and sends a request, so these rows give the
        // server's expected total.
        if (c.waiting.second == 1440) {
            ++dailyRequests;
            EXPECT_EQ(set->GetSeriesState(BaseData::DAILY), BaseData::kStateReceiving);
        }
    }
    // No logon was made here; the server's count holds the daily requests alone.
    ASSERT_TRUE(server.WaitForRequests(dailyRequests));
    EXPECT_EQ(server.Service().Requests().size(), dailyRequests) << "intraday series never ask the service";

    // A back-end that fetches history itself gets no data-service request.
    trading->SetMarket(2);
    trading->brokerFetchesHistory = true;
    const std::shared_ptr<BaseData> set = std::make_shared<BaseData>("SYM", trading.get());
    // The waiting pair is recorded, but the state stays none and nothing is sent.
    EXPECT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 7200));
    EXPECT_EQ(set->GetWaitingSeries(), (std::set<std::pair<int, int>>{{7200, 1440}}));
    EXPECT_EQ(set->GetSeriesState(BaseData::DAILY), BaseData::kStateNone);
    EXPECT_EQ(server.Service().Requests().size(), dailyRequests);
}

TEST_F(QMDRespondWorkerTest, DailyRequestAsksFromTheLatestBarForAtLeastTwentyDays) {
    const plat::OleDate now(2024, 3, 15, 14, 30, 0);
    struct DaysCase {
        plat::OleDate start;
        std::int32_t days;
    };
    // DaysSince counts whole days and never gives fewer than 20. A start 3 days back gives 20,
    // 45.9 days gives 45, and a start 0.4 s short of 30 days is rounded to the second and gives
    // 30. A start in the future gives 20.
    const DaysCase days[] = {
        {now - plat::OleDateSpan(3.0), 20},
        {now - plat::OleDateSpan(45.9), 45},
        {now - plat::OleDateSpan(30.0 - 0.4 / 86400), 30},  // rounded to the second first
        {now + plat::OleDateSpan(2.0), 20},
    };
    for (const DaysCase& c : days) {
        EXPECT_EQ(HistoryRequests::DaysSince(c.start, now), c.days) << (now - c.start).Raw();
    }

    struct StartCase {
        std::array<std::int16_t, 3> specDate;
        plat::OleDate start;
    };
    // Two-digit years are widened (95 to 1995, 5 to 2005), four-digit years stay, and an
    // impossible date falls back to 1970-01-01.
    const StartCase starts[] = {
        {{95, 3, 1}, plat::OleDate(1995, 3, 1)},
        {{5, 3, 1}, plat::OleDate(2005, 3, 1)},
        {{1987, 10, 19}, plat::OleDate(1987, 10, 19)},
        {{2001, 13, 1}, plat::OleDate(1970, 1, 1)},  // not a date
    };
    for (const StartCase& c : starts) {
        BaseData set("SYM", nullptr);
        SymbolSpec symbolSpec;
        symbolSpec.startDate = c.specDate;
        set.SetSymbolSpec(symbolSpec);
        EXPECT_EQ(HistoryRequests::StartDate(set, BaseData::DAILY), c.start) << c.specDate[0];
    }
    BaseData bare("SYM", nullptr);
    // With no spec and no bars the start is 1970-01-01; once a bar exists its date is the start.
    EXPECT_EQ(HistoryRequests::StartDate(bare, BaseData::DAILY), plat::OleDate(1970, 1, 1));
    PriceRecord bar;
    bar.SetDate(plat::OleDate(2024, 2, 1).Raw());
    bare.AddDailyBar(bar);
    EXPECT_EQ(HistoryRequests::StartDate(bare, BaseData::DAILY), plat::OleDate(2024, 2, 1));

    // On the wire: a set without daily bars asks for all history, whatever its start.
    MakeClient();
    LogOn();
    // 404 answers, since only the requests are looked at.
    server.Service().ScriptStatus(QMDRequestKind::DAILYHISTORY, 404);
    const std::shared_ptr<BaseData> empty = std::make_shared<BaseData>("NEW", trading.get());
    SymbolSpec symbolSpec;
    symbolSpec.code = "NEW";
    symbolSpec.startDate = {2020, 1, 2};
    empty->SetSymbolSpec(symbolSpec);
    requests->ScheduleHistoryRequest(empty, BaseData::DAILY, 1440);
    const std::shared_ptr<BaseData> recent = std::make_shared<BaseData>("OLD", trading.get());
    bar.SetDate(plat::OleDate(2024, 3, 12).Raw());
    recent->AddDailyBar(bar);
    requests->ScheduleHistoryRequest(recent, BaseData::DAILY, 1440);
    // The logon and the two history requests.
    ASSERT_TRUE(server.WaitForRequests(3));
    const std::vector<QMDRequest> sent = RequestsOfKind(server, QMDRequestKind::DAILYHISTORY);
    ASSERT_EQ(sent.size(), 2u);
    // -1 asks for all history: the set has a spec start but no bars.
    EXPECT_EQ(sent[0].Int32At(28), -1);
    EXPECT_EQ(sent[0].Symbol(), "NEW");
    // The bar of 2024-03-12 is 3.6 days old, so the minimum of 20 days applies.
    EXPECT_EQ(sent[1].Int32At(28), 20);
    // RequestHistory still receives the spec start, while the wire asks for everything.
    EXPECT_EQ(trading->historyStarts.front(), plat::OleDate(2020, 1, 2));
}

TEST_F(QMDRespondWorkerTest, FailedHistoryEndsReceivingWithAnErrorAndFreesItsRequest) {
    // A short idle time: the connection closes only once nothing is pending.
    MakeClient(300ms);
    worker->Start();
    LogOn();
    server.Service().ScriptStatus(QMDRequestKind::DAILYHISTORY, 404);
    const std::shared_ptr<BaseData> set = trading->FindSymbolData("NOPE", true);
    requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440);

    ASSERT_TRUE(Eventually([&] { return set->GetSeriesState(BaseData::DAILY) == BaseData::kStateFailed; }));
    ASSERT_TRUE(Eventually([&] { return !Received(RWM_SYMBOL_ERROR).empty(); }));
    const auto error = Received(RWM_SYMBOL_ERROR).front();
    // wParam packs both the status and the selector.
    EXPECT_EQ(foundation::SymbolErrorStatus(error.wParam), 404);
    EXPECT_EQ(foundation::SymbolErrorSelector(error.wParam), foundation::kSymbolErrorOfSymbol);
    ASSERT_NE(error.payload->Get<foundation::MessageText>(), nullptr);
    EXPECT_EQ(error.payload->Get<foundation::MessageText>()->text, "NOPE");
    EXPECT_TRUE(Eventually([&] { return !client->IsConnected(); })) << "the failed request stayed pending";
    // A failed history is followed by no quote request.
    EXPECT_TRUE(RequestsOfKind(server, QMDRequestKind::QUOTE).empty());
}

TEST_F(QMDRespondWorkerTest, HistoryOfAnEndedConnectionIsSentAgainOnANewOneAndCompletes) {
    struct Case {
        const char* how;
        const char* symbol;
        std::function<void(MarketDataStandIn&)> script;
        // Done once the service has the request; true when the client ends the connection itself.
        bool loggedOff;
    };
    // Three ways to lose a request: the reply is cut off, the service stalls, or the client itself
    // ends the connection while the service stalls.
    const Case cases[] = {
        {"dropped mid-reply", "IBM",
         [](MarketDataStandIn& s) { s.Service().ScriptDropMidReply(QMDRequestKind::DAILYHISTORY); }, false},
        {"stalled", "ORCL",
         [](MarketDataStandIn& s) { s.Service().ScriptStall(QMDRequestKind::DAILYHISTORY); }, false},
        {"logged off", "INTC",
         [](MarketDataStandIn& s) { s.Service().ScriptStall(QMDRequestKind::DAILYHISTORY); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The reply time is short only where a stall is to be noticed, yet
        // long enough that no gap between the repeated request's replies
        // reaches it on a loaded machine.
        MakeClient(60s, c.loggedOff ? 60s : 5s);
        worker->Start();
        LogOn();
        c.script(server);
        // Counted first, so later counts are relative to this case.
        const std::size_t asked = RequestsOfKind(server, QMDRequestKind::DAILYHISTORY).size();
        // The recent bar keeps the request to 20 days.
        const std::shared_ptr<BaseData> set = RecentSet(c.symbol);
        set->FindOrAddDrawnSeries(1440);
        ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));
        if (c.loggedOff) {
            // Once the service holds the request, the client ends the connection from its own
            // side.
            ASSERT_TRUE(Eventually(
                [&] { return RequestsOfKind(server, QMDRequestKind::DAILYHISTORY).size() == asked + 1; }));
            client->StopQMDThreads();
        }

        ASSERT_TRUE(Eventually([&] {
            MarketDataQuote quote;
            return set->GetLastQuote(quote);
        }));
        const std::vector<QMDRequest> history = RequestsOfKind(server, QMDRequestKind::DAILYHISTORY);
        // The first send and exactly one resend.
        ASSERT_EQ(history.size(), asked + 2) << "sent once more";
        EXPECT_EQ(history.back().Symbol(), c.symbol);
        // Request numbers start again at 1 on a new connection.
        EXPECT_EQ(history.back().RequestNumber(), 1) << "on a new connection";
        EXPECT_TRUE(set->IsSeriesComplete(BaseData::DAILY));
        EXPECT_EQ(set->GetBarCount(BaseData::DAILY),
                  static_cast<int>(server.Service().DailyBars(c.symbol, 20240224, 20240315).size()));
        // The resend succeeded, so no error was posted.
        EXPECT_TRUE(Received(RWM_SYMBOL_ERROR).empty());
    }
}

TEST_F(QMDRespondWorkerTest, HistoryUnansweredOnEveryAttemptFailsItsSeriesNamingTheSymbol) {
    struct Case {
        const char* how;
        const char* symbol;
        void (MarketDataService::*script)(QMDRequestKind, int);
    };
    const Case cases[] = {
        {"dropped mid-reply", "IBM", &MarketDataService::ScriptDropMidReply},
        {"stalled", "ORCL", &MarketDataService::ScriptStall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A 300 ms reply time gives up each attempt quickly.
        MakeClient(60s, 300ms);
        worker->Start();
        LogOn();
        const std::size_t asked = RequestsOfKind(server, QMDRequestKind::DAILYHISTORY).size();
        const std::size_t errors = Received(RWM_SYMBOL_ERROR).size();
        (server.Service().*c.script)(QMDRequestKind::DAILYHISTORY, 3);
        const std::shared_ptr<BaseData> set = RecentSet(c.symbol);
        ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));

        ASSERT_TRUE(
            Eventually([&] { return set->GetSeriesState(BaseData::DAILY) == BaseData::kStateFailed; }));
        ASSERT_TRUE(Eventually([&] { return Received(RWM_SYMBOL_ERROR).size() == errors + 1; }));
        const auto error = Received(RWM_SYMBOL_ERROR).back();
        // The status is kHistoryUnanswered, not a status from the service.
        EXPECT_EQ(foundation::SymbolErrorStatus(error.wParam), marketdata::kHistoryUnanswered);
        EXPECT_EQ(foundation::SymbolErrorSelector(error.wParam), foundation::kSymbolErrorOfSymbol);
        ASSERT_NE(error.payload, nullptr);
        ASSERT_NE(error.payload->Get<foundation::MessageText>(), nullptr);
        EXPECT_EQ(error.payload->Get<foundation::MessageText>()->text, c.symbol);
        EXPECT_EQ(RequestsOfKind(server, QMDRequestKind::DAILYHISTORY).size(), asked + 3)
            << "sent three times in all";

        // Asked again, the series fills; with the usual reply time, so that a
        // slow reply is not taken for a stall.
        MakeClient();
        worker->Start();
        LogOn();
        // The same set again, on the new client.
        ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));
        EXPECT_TRUE(Eventually([&] { return set->IsSeriesComplete(BaseData::DAILY); }));
    }
}

TEST_F(QMDRespondWorkerTest, HistoryThatCannotBeSentFailsItsSeriesVisibly) {
    MakeClient();
    worker->Start();
    // There is no logon and connections are refused, so the request cannot be sent.
    server.Server().RefuseConnections();
    const std::shared_ptr<BaseData> set = trading->FindSymbolData("IBM", true);
    ASSERT_TRUE(requests->ScheduleHistoryRequest(set, BaseData::DAILY, 1440));
    // Checked at once, without waiting: the job ran inline and the failed send marked the series
    // within it.
    EXPECT_EQ(set->GetSeriesState(BaseData::DAILY), BaseData::kStateFailed);
    ASSERT_TRUE(Eventually([&] { return !Received(RWM_SYMBOL_ERROR).empty(); }));
    const auto error = Received(RWM_SYMBOL_ERROR).front();
    EXPECT_EQ(foundation::SymbolErrorStatus(error.wParam), marketdata::kHistoryUnanswered);
    EXPECT_EQ(error.payload->Get<foundation::MessageText>()->text, "IBM");
}

TEST_F(QMDRespondWorkerTest, CorruptHistoryCountFailsTheSeriesAndUndatedRecordsAreSkipped) {
    MakeClient();
    worker->Start();
    // Three trading days, 2024-03-04 to 2024-03-06.
    const std::vector<QMDHistoryRecord> bars = server.Service().DailyBars("ABC", 20240304, 20240306);
    ASSERT_EQ(bars.size(), 3u);
    std::vector<QMDHistoryRecord> records = bars;
    records[1].month = 13;  // an undated record must not replace its neighbour
    // A record with a time of day, 30 seconds after midnight.
    records[2].second = 30;
    // QueueReply puts a reply straight on the client's queue, with no connection involved; the
    // last element is the connection serial, 0 here.
    client->QueueReply(
        {HistoryReply(QMDRequestKind::DAILYHISTORY, "ABC", 7, records, true), std::nullopt, 0});
    QMDReply corrupt = HistoryReply(QMDRequestKind::DAILYHISTORY, "XYZ", 8, {}, false);
    // The header claims 22 records, yet none follow.
    corrupt.SetInt32At(QMDReply::kHistoryCountOffset, 22);
    client->QueueReply({corrupt, std::nullopt, 0});

    ASSERT_TRUE(Eventually([&] {
        const auto set = trading->FindSymbolData("XYZ", false);
        // The corrupt reply made the XYZ set and failed its daily series.
        return set && set->GetSeriesState(BaseData::DAILY) == BaseData::kStateFailed;
    }));
    const std::shared_ptr<BaseData> abc = trading->FindSymbolData("ABC", false);
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->GetSeriesState(BaseData::DAILY), BaseData::kStateReceiving) << "more to come";
    const auto lock = abc->LockSet();
    const TRAPI::PriceSeries& series = *abc->FindSeries(BaseData::DAILY);
    // Two bars: the month-13 record was skipped rather than stored over its neighbour.
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series.begin()->second.GetField(PriceField::kTradeClose), bars[0].close);
    EXPECT_EQ(series.rbegin()->first, plat::OleDate(2024, 3, 6, 0, 0, 30).Raw())
        << "at that second of midnight";
}

TEST_F(QMDRespondWorkerTest, ReplyOfAnEndedConnectionNeverTouchesANewRequest) {
    // A 200 ms idle time lets the first connection end soon.
    MakeClient(200ms);
    LogOn();
    // Keep a reply of the first connection, then let that connection close.
    ASSERT_TRUE(client->PostQMDRequest(*marketdata::MakeQuoteRequest(QMDRequestKind::QUOTE, "OLD")));
    ASSERT_TRUE(client->WaitForReplies(testing_support::kEventBound));
    std::deque<marketdata::QueuedReply> old = client->TakeReplies();
    ASSERT_EQ(old.size(), 1u);
    // Erasing the pending entry leaves nothing pending, which lets the idle time close the
    // connection.
    client->ErasePending(old.front().connection, old.front().reply.RequestNumber());  // as the worker does
    ASSERT_TRUE(Eventually([&] { return !client->IsConnected(); }));

    // The new connection numbers from 1 again; its first request waits.
    server.Service().ScriptStall(QMDRequestKind::QUOTE);
    ASSERT_TRUE(
        client->PostQMDRequest(*marketdata::MakeQuoteRequest(QMDRequestKind::QUOTE, "NEW", sink.Handle())));
    ASSERT_TRUE(server.WaitForRequests(3));
    const std::uint64_t oldSerial = old.front().connection;
    // Connection serials count up by one per connection.
    const std::uint64_t newSerial = oldSerial + 1;
    // The new request is number 1 on the new connection.
    ASSERT_TRUE(client->FindPending(newSerial, 1));

    // The old connection's last history reply, numbered like the new request.
    const std::vector<QMDHistoryRecord> bars = server.Service().DailyBars("OLD", 20240311, 20240311);
    // Tagged with the old serial and numbered 1, like the new request; only the serial tells them
    // apart.
    client->QueueReply(
        {HistoryReply(QMDRequestKind::DAILYHISTORY, "OLD", 1, bars, false), std::nullopt, oldSerial});
    const std::size_t messages = sink.Count();
    // The worker starts only now, so this queued reply is the first it handles.
    worker->Start();

    ASSERT_TRUE(Eventually([&] {
        const auto set = trading->FindSymbolData("OLD", false);
        return set && set->IsSeriesComplete(BaseData::DAILY);
    }));
    // Stopped before the checks, so no reply is handled during them.
    worker->Stop();
    EXPECT_TRUE(client->FindPending(newSerial, 1)) << "the new request stays pending";
    EXPECT_EQ(trading->FindSymbolData("NEW", false), nullptr);
    EXPECT_EQ(sink.Count(), messages) << "nothing reached the new request's window";
}

TEST_F(QMDRespondWorkerTest, LastFuturesReplyEndsTheConnectionWhenNothingElseIsPending) {
    MakeClient();  // an idle time far beyond the test: only the futures rule can end it
    worker->Start();
    LogOn();
    ASSERT_TRUE(
        client->PostQMDRequest(*marketdata::MakeFuturesRequest(QMDRequestKind::FUTDAILYHISTORY, "ES", 0)));
    // The connection ends through the futures rule alone, since the idle time is 60 s.
    EXPECT_TRUE(Eventually([&] { return !client->IsConnected(); }));
    EXPECT_FALSE(client->HasPending());
    const std::vector<std::string> calls = trading->Calls();
    // The futures reply reached its handler, logged as kind 19.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "futures 19"), calls.end());
}

TEST_F(QMDRespondWorkerTest, RepliesAreRoutedByKind) {
    MakeClient();
    worker->Start();
    // Every reply goes on connection 0, and they are handled in queue order.
    auto queue = [&](QMDReply reply) { client->QueueReply({reply, std::nullopt, 0}); };

    QMDReply symbolSpec;
    symbolSpec.SetKind(static_cast<std::int32_t>(QMDRequestKind::SYMBOLSPEC));
    symbolSpec.SetSymbol("GOOD");
    queue(symbolSpec);
    symbolSpec.SetSymbol("BAD");
    // With status 404 the symbol spec is not applied.
    symbolSpec.SetStatus(404);
    queue(symbolSpec);
    QMDReply futures;
    futures.SetKind(static_cast<std::int32_t>(QMDRequestKind::FUTCOTHISTORY));
    futures.SetSymbol("ES");
    queue(futures);
    QMDReply unknown;
    unknown.SetKind(77);
    unknown.SetSymbol("UNK");
    // Kind 77 matches no route.
    queue(unknown);
    QMDReply failedQuote;
    failedQuote.SetKind(static_cast<std::int32_t>(QMDRequestKind::QUOTE));
    failedQuote.SetStatus(404);
    failedQuote.SetSymbol("NOQ");
    queue(failedQuote);
    // An intraday reply without records completes the 1-minute series.
    queue(HistoryReply(QMDRequestKind::INTRAHISTORY, "MIN", 3, {}, false));
    // A quote whose counts overflow 32 bits once multiplied.
    QMDReply quote;
    quote.SetKind(static_cast<std::int32_t>(QMDRequestKind::QUOTE));
    quote.SetSymbol("BIG");
    QMDQuoteBlock block;
    block.last = 12.5;
    block.counts = {2000000000, -2000000000};
    block.multiplier = 100;
    quote.SetQuote(block);
    queue(quote);

    // The BIG quote is queued last, so once its set exists the earlier replies have been handled.
    ASSERT_TRUE(Eventually([&] { return trading->FindSymbolData("BIG", false) != nullptr; }));
    worker->Stop();
    // Only the good symbol spec and the futures reply, kind 20, reach handlers.
    EXPECT_EQ(trading->Calls(), (std::vector<std::string>{"symbolSpec GOOD", "futures 20"}));
    EXPECT_EQ(trading->FindSymbolData("NOQ", false), nullptr) << "a failed quote changes nothing";
    EXPECT_EQ(trading->FindSymbolData("UNK", false), nullptr);
    const auto minute = trading->FindSymbolData("MIN", false);
    ASSERT_NE(minute, nullptr);
    EXPECT_TRUE(minute->IsSeriesComplete(BaseData::MINUTE_1));
    MarketDataQuote big;
    ASSERT_TRUE(trading->FindSymbolData("BIG", false)->GetLastQuote(big));
    EXPECT_EQ(big.last, 12.5);
    // 2,000,000,000 × 100 overflows 32 bits, so the volume is clamped at the int32 maximum and the
    // second count at the minimum.
    EXPECT_EQ(big.volume, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(big.secondCount, std::numeric_limits<std::int32_t>::min());
}

TEST_F(QMDRespondWorkerTest, LogonCarriesProductUserWholePasswordDigestAndVersion) {
    trading->SetMarket(1);
    MakeClient();
    LogOn();
    // The logon on market 1 recorded status 101 once.
    ASSERT_EQ(trading->recordedStatuses, std::vector<int>{101});
    EXPECT_EQ(client->GetHostMode(), 0);
    // lParam 0 means the service accepted the digest.
    EXPECT_EQ(Received(RWM_QMD_RESPOND_LOGON).front().lParam, 0) << "the service accepted the digest";

    const QMDRequest logon = server.Service().Requests().front();
    EXPECT_EQ(logon.Kind(), static_cast<std::int32_t>(QMDRequestKind::LOGON));
    // The market's product name travels in the symbol field.
    EXPECT_EQ(logon.Symbol(), "KOVLIVE-FX");
    EXPECT_EQ(logon.TextAt(QMDRequest::kUserNameOffset, QMDRequest::kUserNameWidth), "trader");
    // 32 bytes of the hex MD5 of the whole password; the password itself is not sent.
    const auto digest = logon.RawAt<32>(QMDRequest::kPasswordDigestOffset);
    EXPECT_EQ(std::string(digest.begin(), digest.end()), plat::Md5Hex(kPassword));
    EXPECT_EQ(logon.UInt32At(QMDRequest::kVersionOffset), marketdata::PackedProgramVersion());

    // A user name that does not fit is refused before anything is recorded or sent.
    EXPECT_FALSE(marketdata::SendQMDLogon(*client, 1, sink.Handle(), std::string(128, 'u'), kPassword));
    EXPECT_EQ(trading->recordedStatuses, std::vector<int>{101});
    EXPECT_EQ(client->GetHostMode(), 0);
}

TEST_F(QMDRespondWorkerTest, WorkerStopsPromptlyWhenIdleAndWhenBusy) {
    MakeClient();
    worker->Start();
    const auto started = std::chrono::steady_clock::now();
    // Stops the idle worker.
    worker->Stop();
    // Woken at once, well before the wait's one-second slice would end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms) << "idle";

    // Busy: the first reply's look-up waits on a gate while Stop is asked for.
    std::promise<void> gate;
    // The worker's first symbol look-up will block on this gate.
    trading->firstLookupGate = gate.get_future().share();
    for (const char* symbol : {"S1", "S2", "S3"}) {
        QMDReply quote;
        quote.SetKind(static_cast<std::int32_t>(QMDRequestKind::QUOTE));
        quote.SetSymbol(symbol);
        // Three quotes, each of which would make a set.
        client->QueueReply({quote, std::nullopt, 0});
    }
    worker->Start();
    // Waits until the worker is inside the first look-up.
    ASSERT_EQ(trading->firstLookupEntered.get_future().wait_for(testing_support::kEventBound),
              std::future_status::ready);
    EXPECT_TRUE(worker->IsBusy());
    // Stop runs on another thread, as it blocks until the worker ends.
    std::future<void> stopping = std::async(std::launch::async, [&] { worker->Stop(); });
    // Held by the gate: once asked for, the stop waits for the reply in hand.
    ASSERT_TRUE(testing_support::Eventually([&] { return worker->StopRequested(); }));
    // 20 ms pass without the stop ending.
    EXPECT_EQ(stopping.wait_for(20ms), std::future_status::timeout) << "the reply in hand is finished first";
    gate.set_value();
    ASSERT_EQ(stopping.wait_for(testing_support::kEventBound), std::future_status::ready);
    EXPECT_FALSE(worker->IsBusy());
    EXPECT_EQ(trading->SetCount(), 1u) << "the rest of the batch is dropped";
}

}  // namespace
