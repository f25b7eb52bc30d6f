#include "trading/backends/simulator/Simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/HistoryRequests.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdRecords.h"
#include "marketdata/SeriesOwner.h"
#include "platform/EventLoop.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/RecordingSink.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/DrawnOrder.h"
#include "trading/TradingLog.h"

namespace {

using namespace std::chrono_literals;
using testing_support::MarketDataService;
using testing_support::MarketDataStandIn;
using TRAPI::BaseData;
using TRAPI::SIM::Simulator;

constexpr const char* kPassword = "trader's password";

using testing_support::Eventually;

// --- What the simulator answers of its own.

class SimulatorFixture : public ::testing::Test {
protected:
    testing_support::TestEnvironment m_environment;
    // Members are built in declaration order, so the test environment exists before either
    // simulator is made. Both simulators get empty data-service settings.
    Simulator m_forex{TRAPI::CreateConn(0x10001), {}};
    Simulator m_stocks{TRAPI::CreateConn(0x20001), {}};
};

// Because ListedForm drops the slash, "EURUSD" and "EUR/USD" both answer 2. Case, a trailing space
// or the reversed pair all miss.
TEST_F(SimulatorFixture, KnowsItsPairsExactlyAsListedWithOrWithoutTheSlash) {
    EXPECT_EQ(Simulator::Symbols().size(), 32u);
    const std::pair<const char*, int> cases[] = {
        {"EURUSD", 2},  {"EUR/USD", 2}, {"EURDKK", 2}, {"AUDCAD", 2}, {"eurusd", 0},
        {"EURUSD ", 0}, {"USDEUR", 0},  {"MSFT", 0},   {"", 0},
    };
    for (const auto& [symbol, answer] : cases) {
        EXPECT_EQ(m_forex.CheckSymbol(symbol), answer) << symbol;
    }
}

TEST_F(SimulatorFixture, SessionHoursFollowTheMarket) {
    // The -7 values show whether GetSessionHours wrote to the outputs at all.
    int start = -7;
    int end = -7;
    m_forex.GetSessionHours("EURUSD", start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 1615));
    m_stocks.GetSessionHours("MSFT", start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(930, 1615));

    testing_support::TestEnvironment environment;
    // This futures profile's market takes the default branch of GetSessionHours, so both sentinels
    // must survive.
    Simulator futures(TRAPI::CreateConn(0x30001), {});
    start = -7;
    end = -7;
    futures.GetSessionHours("ES", start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-7, -7));
}

TEST_F(SimulatorFixture, PricesAreWrittenAndReadWithTheSymbolsDecimals) {
    const struct {
        const char* symbol;
        double price;
        int digits;
        const char* text;
    } cases[] = {
        {"EURUSD", 1.234567, -1, "1.23457"}, {"EUR/USD", 1.5, -1, "1.50000"},
        {"USDJPY", 151.2, -1, "151.200"},    {"MSFT", 410.5, -1, "410.50"},
        {"EURUSD", 1.5, 2, "1.50"},          {"MSFT", 410.5, 0, "410"},
        {"MSFT", -2.25, 1, "-2.2"},
    };
    for (const auto& c : cases) {
        // For example, ("MSFT", -2.25, 1) formats to "-2.2": "%.*f" rounds the exactly
        // representable -2.25 to the even digit.
        EXPECT_EQ(m_forex.FormatPrice(c.symbol, c.price, c.digits), c.text) << c.symbol << " " << c.price;
    }
    EXPECT_EQ(m_forex.GetPriceDecimals("GBPJPY"), 3);
    EXPECT_EQ(m_forex.ParsePrice("1.23457", "EURUSD"), 1.23457);
    // Spaces around a number are accepted, but "1,5" and "1.2.3" are not, and they give 0.0 like
    // the empty text.
    EXPECT_EQ(m_forex.ParsePrice(" 151.2 ", "USDJPY"), 151.2);
    const char* unreadable[] = {"", "abc", "1.2.3", "1,5"};
    for (const char* text : unreadable) {
        EXPECT_EQ(m_forex.ParsePrice(text, "EURUSD"), 0.0) << text;
    }
}

TEST_F(SimulatorFixture, OneAccountAndPlaceholderTables) {
    EXPECT_EQ(m_forex.GetSettingsPrefix(), "SIM_");
    EXPECT_EQ(m_forex.GetAccountCount(), 1);
    EXPECT_EQ(m_forex.GetAccountId(0), "SIMULATOR");
    // Both calls must return the very same object, whatever the index.
    EXPECT_EQ(&m_forex.GetAccountId(0), &m_forex.GetAccountId(5));
    EXPECT_EQ(m_forex.GetSelectedAccountId(), "SIMULATOR");
    // GetSubscriptionLimit is not among the simulator's overrides, so this 20 is the base class's
    // answer.
    EXPECT_EQ(m_forex.GetSubscriptionLimit(), 20);
    EXPECT_EQ(m_forex.GetErrorText(-5), "error(-5)");
    EXPECT_EQ(m_forex.GetLocalOrdersTableIndex(), 3);
    EXPECT_EQ(m_forex.GetAcctTableCount(), 0);
    EXPECT_EQ(m_forex.GetAcctTableName(2), "Unknown Table");

    const struct {
        int table;
        int column;
        const char* text;
        const char* title;
        int width;
    } cells[] = {
        {0, 0, "Label", "Field", 100},
        {0, 1, "Value", "Value", 100},
        {0, 2, "Unknown Column", "", 0},
        {1, 0, "Unknown Table", "Unknown Table", 0},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.table) + "," + std::to_string(c.column));
        // Row 7 is arbitrary because the simulator ignores rows. Table 1 answers "Unknown Table"
        // for text and title alike.
        EXPECT_EQ(m_forex.GetAcctTableText(c.table, 7, c.column, ""), c.text);
        EXPECT_EQ(m_forex.GetAcctTableColTitle(c.table, c.column), c.title);
        EXPECT_EQ(m_forex.GetAcctTableColWidth(c.table, c.column), c.width);
    }
    EXPECT_EQ(m_forex.GetAcctTableColCount(0), 2);
    EXPECT_EQ(m_forex.GetAcctTableColCount(1), 0);
    EXPECT_EQ(m_forex.GetAcctTableRowCount(0), 12);
    EXPECT_EQ(m_forex.GetAcctTableRowCount(3), 0);
    EXPECT_EQ(m_forex.GetAcctTableMenuFlags(0), 65535);
    EXPECT_EQ(m_forex.GetAcctTableKeyColumn(0), -1);

    // The map starts with an entry so that the test can prove CollectOrders empties it.
    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders{{"x", nullptr}};
    EXPECT_EQ(m_forex.CollectOrders(orders, "EURUSD", 1), 0);
    EXPECT_TRUE(orders.empty());
    // The 1.0 starting values show that GetQuote overwrites all three with zero.
    double bid = 1.0;
    double ask = 1.0;
    double mid = 1.0;
    m_forex.GetQuote("EURUSD", bid, ask, mid);
    EXPECT_EQ(bid + ask + mid, 0.0);
}

// The simulator with its local orders in view.
class InspectableSimulator : public Simulator {
public:
    using Simulator::Simulator;
    // This gives a copy of the stored order, so each check after a change must call it again.
    TRAPI::Order_Local Stored(const std::string& id) { return LocalOrders().Copy(id).value(); }
    std::size_t StoredCount() { return LocalOrders().Size(); }
};

TEST(SimulatorOrdersTest, LocalOrdersAreEditedSentAndKeptByTheBaseOperations) {
    testing_support::TestEnvironment environment;
    const auto simulator =
        std::make_shared<InspectableSimulator>(TRAPI::CreateConn(0x10001), marketdata::DataServiceSettings{});
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(2024, 3, 4, 10, 0, 0), 1.2345, 1, 0);
    const std::string id =
        simulator->CreateLocalOrder("EUR/USD", true, TRAPI::OrderKind::Limit, entry, 60, true);

    // An edit from a chart or the order dialog reaches the order.
    TRAPI::DrawnOrder drawn;
    // The drawn order holds a copy. Activate, SetStopPrice and Deactivate edit that copy, and
    // ChangeOrder writes the new stop price back, as the reread then shows.
    drawn.SetOrder(std::make_shared<TRAPI::Order_Local>(simulator->Stored(id)), simulator);
    EXPECT_TRUE(drawn.Activate());
    drawn.SetStopPrice(1.2);
    drawn.Deactivate();
    EXPECT_TRUE(simulator->ChangeOrder(drawn, 0));
    EXPECT_EQ(simulator->Stored(id).GetStopPrice(), 1.2);

    simulator->ExitAll("EUR/USD", 0);  // no positions to exit; the order stays
    // The simulator's ExitAll does nothing, so the single order remains in the store.
    EXPECT_EQ(simulator->StoredCount(), 1u);
}

TEST(SimulatorOrdersTest, ASentOrderIsRefusedWithAMessageNeverLeftLookingPlaced) {
    testing_support::TestEnvironment environment;
    testing_support::ScopedServices services;
    plat::EventLoop gui;
    // Binding the test loop makes ExecuteOrder post its box there. It is unbound at the end
    // because the binding is global and this loop dies with the test.
    Simulator::BindGuiDispatcher(&gui);
    const auto simulator =
        std::make_shared<InspectableSimulator>(TRAPI::CreateConn(0x20001), marketdata::DataServiceSettings{});
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(2024, 3, 4, 10, 0, 0), 142.5, 10, 0);
    // This limit order is never sent, so it must survive the refusal of the other order untouched.
    const std::string kept =
        simulator->CreateLocalOrder("IBM", false, TRAPI::OrderKind::Limit, entry, 0, true);
    const std::string id =
        simulator->CreateLocalOrder("IBM", true, TRAPI::OrderKind::Market, entry, 0, false);
    // Sending reaches the simulator's ExecuteOrder, which erases the market order, so only the
    // kept order is left.
    simulator->SendLocalOrder(id);
    EXPECT_EQ(simulator->StoredCount(), 1u) << "the refused order is gone, the unsent one stays";
    EXPECT_EQ(simulator->Stored(kept).GetExecutionCount(), 0);
    // The box was only posted to the GUI loop, which has not yet run.
    EXPECT_TRUE(services.Prompter().Prompts().empty()) << "the box waits for the GUI's loop";

    // The answer is queued before pumping, so the recorded prompt receives IDOK when the posted
    // job runs.
    services.Prompter().Answer(IDOK);
    gui.PumpPending();
    ASSERT_EQ(services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(services.Prompter().Prompts()[0].caption, "Order Not Placed");
    EXPECT_NE(services.Prompter().Prompts()[0].text.find("order to buy IBM was not placed"),
              std::string::npos)
        << services.Prompter().Prompts()[0].text;
    // The dispatcher is cleared so that no later test posts to this destroyed loop.
    Simulator::BindGuiDispatcher(nullptr);
}

// --- Against the market-data service stand-in.

// The simulator with its data-service client in reach, to log on.
class ReachableSimulator : public Simulator {
public:
    using Simulator::GetQmdClient;
    using Simulator::Simulator;
    // As every back-end does: the pool jobs make virtual calls, so they stop
    // before this type's part of the object goes.
    ~ReachableSimulator() override { StopBackgroundWork(); }
};

// The server time ends in 45 seconds, yet LogOn waits for 14:30:00, so the client's clock carries
// the time without those seconds.
MarketDataService::Options StandInOptions() {
    MarketDataService::Options options;
    options.users = {{"trader", {kPassword, 4711}}};
    options.serverTime = std::array<std::int16_t, 6>{2024, 3, 15, 14, 30, 45};
    return options;
}

class SimulatorServiceFixture : public ::testing::Test {
protected:
    // Stocks is the default profile; ForexSimulatorServiceFixture passes 0x10001 instead.
    explicit SimulatorServiceFixture(std::int32_t typeCode = 0x20001)
        : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {
        marketdata::DataServiceSettings settings;
        settings.otherPort = m_server.Port();
        settings.forexPort = m_server.Port();
        settings.receiveWait = 100ms;
        settings.logoffGrace = 200ms;
        m_api = std::make_shared<ReachableSimulator>(TRAPI::CreateConn(typeCode), settings);
        m_api->SetMainWindow(m_sink.Handle());
        // The previous series owner is kept, and it is put back first in the destructor, before
        // the simulator is stopped.
        m_previousOwner = marketdata::BindSeriesOwner(m_api);
    }
    ~SimulatorServiceFixture() override {
        marketdata::BindSeriesOwner(m_previousOwner);
        // Stopped here, as the application does, not by the last release: a
        // reply being applied may still hold the simulator as series owner,
        // and a release falling to the response worker would join it on itself.
        m_api->StopBackgroundWork();
        // Once background work has stopped, only the fixture may still hold the simulator, so
        // resetting it here destroys it on this thread.
        EXPECT_EQ(m_api.use_count(), 1) << "a stopped simulator is still held elsewhere";
        m_api.reset();
        plat::Services::BindSecretStore(m_previousStore);
    }

    // Logs on to the data service, so the client's clock follows the server's.
    void LogOn() {
        ASSERT_TRUE(marketdata::SendQMDLogon(m_api->GetQmdClient(), 0, m_sink.Handle(), "trader", kPassword));
        ASSERT_TRUE(
            Eventually([&] { return m_api->GetServerTime() == plat::OleDate(2024, 3, 15, 14, 30, 0); }));
    }

    // This collects every message of one kind that the sink has recorded so far, in arrival order.
    std::vector<testing_support::RecordingSink::Received> Received(UINT message) const {
        std::vector<testing_support::RecordingSink::Received> found;
        for (const auto& received : m_sink.Messages()) {
            if (received.message == message) {
                found.push_back(received);
            }
        }
        return found;
    }

    testing_support::TestEnvironment m_environment;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    plat::LoopThread m_gui;
    // The sink is declared after m_gui, whose loop it needs, and before the simulator that posts
    // to it.
    testing_support::RecordingSink m_sink{m_gui.Loop()};
    MarketDataStandIn m_server{StandInOptions()};
    std::shared_ptr<ReachableSimulator> m_api;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
};

TEST_F(SimulatorServiceFixture, LogsInAtOnce) {
    EXPECT_TRUE(m_api->Login(m_sink.Handle()));
    ASSERT_TRUE(m_sink.WaitForCount(1));
    const auto received = m_sink.Messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, RWM_API_RESPOND_LOGON);
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].lParam, 0);
}

TEST_F(SimulatorServiceFixture, DailyAndWeeklyChartsFillFromDailyHistory) {
    LogOn();
    // Bars up to 2024-01-10 are cached, so only the weeks since travel.
    {
        BaseData cached("MSFT", m_api.get());
        for (const QMDHistoryRecord& record : m_server.Service().DailyBars("MSFT", 20231201, 20240110)) {
            PriceRecord bar;
            bar.SetField(PriceField::kTradeOpen, record.open)
                .SetField(PriceField::kTradeHigh, record.high)
                .SetField(PriceField::kTradeLow, record.low)
                .SetField(PriceField::kTradeClose, record.close);
            bar.SetDate(plat::OleDate(record.year, record.month, record.day).Raw());
            cached.AddDailyBar(bar);
        }
        ASSERT_TRUE(cached.WriteCache(BaseData::DAILY));
    }
    const std::shared_ptr<TRAPI::DrawnData> daily = m_api->GetBarSeries("MSFT", 1440);
    const std::shared_ptr<TRAPI::DrawnData> weekly = m_api->GetBarSeries("MSFT", 7200);
    // The daily and weekly series both read this one symbol set.
    const std::shared_ptr<BaseData> set = m_api->FindSymbolData("MSFT", false);
    ASSERT_NE(set, nullptr);

    const int expected = static_cast<int>(m_server.Service().DailyBars("MSFT", 20231201, 20240315).size());
    ASSERT_TRUE(Eventually([&] {
        return set->IsSeriesComplete(BaseData::DAILY) && set->GetBarCount(BaseData::DAILY) == expected &&
               daily->GetBarCount() == expected && weekly->GetBarCount() > 0;
    })) << set->GetBarCount(BaseData::DAILY)
        << " of " << expected << " daily bars, " << weekly->GetBarCount() << " weekly";
    // The weekly series folds the daily bars: fewer bars, the same last close.
    EXPECT_LT(weekly->GetBarCount(), daily->GetBarCount());
    PriceRecord lastDay;
    PriceRecord lastWeek;
    ASSERT_GE(daily->MoveLast(lastDay), 0);
    ASSERT_GE(weekly->MoveLast(lastWeek), 0);
    EXPECT_EQ(lastWeek.GetField(PriceField::kTradeClose), lastDay.GetField(PriceField::kTradeClose));
    // These daily and weekly charts must never cause an intraday history request.
    for (const QMDRequest& request : m_server.Service().Requests()) {
        EXPECT_NE(request.Kind(), static_cast<std::int32_t>(QMDRequestKind::INTRAHISTORY));
    }
    // Once the history has been applied, the main window is told that a chart was rebuilt.
    ASSERT_TRUE(Eventually([&] { return !Received(RWM_REBUILT_CHART).empty(); }));
}

class ForexSimulatorServiceFixture : public SimulatorServiceFixture {
protected:
    ForexSimulatorServiceFixture() : SimulatorServiceFixture(0x10001) {}
};

TEST_F(ForexSimulatorServiceFixture, ChartOfAPairWithoutItsSlashFillsFromTheForexHistory) {
    LogOn();
    EXPECT_EQ(m_api->CheckSymbol("EURUSD"), 2);
    std::shared_ptr<BaseData> set = m_api->FindSymbolData("EURUSD", true);
    SymbolSpec symbolSpec;
    // The start date of 2024-01-02 makes the fetched daily bars begin there. That is the range the
    // final count compares against.
    symbolSpec.code = set->GetSymbol();
    symbolSpec.startDate = {2024, 1, 2};
    set->SetSymbolSpec(symbolSpec);

    const std::shared_ptr<TRAPI::DrawnData> daily = m_api->GetBarSeries("EURUSD", 1440);
    // The slashed and slash-less forms of the pair find the same set.
    EXPECT_EQ(m_api->FindSymbolData("EUR/USD", false), set);
    ASSERT_TRUE(
        Eventually([&] { return set->IsSeriesComplete(BaseData::DAILY) && daily->GetBarCount() > 0; }));

    std::vector<std::string> asked;
    for (const QMDRequest& request : m_server.Service().Requests()) {
        if (request.Kind() == static_cast<std::int32_t>(QMDRequestKind::PLYXDAILYHISTORY)) {
            asked.push_back(request.Symbol());
        }
    }
    // The forex history is asked for exactly once, under the slash-less name.
    EXPECT_EQ(asked, std::vector<std::string>{"EURUSD"});
    EXPECT_EQ(daily->GetBarCount(),
              static_cast<int>(m_server.Service().DailyBars("EURUSD", 20240102, 20240315).size()));
}

TEST_F(SimulatorServiceFixture, ReleasingSetsWhileTheirHistoryJobsRunIsSafe) {
    // The first history request hangs, so jobs are still queued and running
    // behind it while their sets go.
    m_server.Service().ScriptStall(QMDRequestKind::DAILYHISTORY);
    for (int round = 0; round < 3; ++round) {
        for (const char* symbol : {"MSFT", "IBM", "ORCL", "INTC"}) {
            m_api->GetBarSeries(symbol, 1440);
            m_api->GetBarSeries(symbol, 30);
            m_api->ReleaseSymbolData(symbol);
        }
    }
    ASSERT_TRUE(Eventually([&] { return !m_server.Service().Requests().empty(); }));
    // A new chart of a released symbol starts afresh.
    EXPECT_EQ(m_api->GetBarSeries("MSFT", 30)->GetBarCount(), 0);
}

TEST_F(SimulatorServiceFixture, ChartOpenedAgainAsksAgainForFailedHistory) {
    const auto historyRequests = [&] {
        const std::vector<QMDRequest> requests = m_server.Service().Requests();
        return std::count_if(requests.begin(), requests.end(), [](const QMDRequest& request) {
            return request.Kind() == static_cast<std::int32_t>(QMDRequestKind::DAILYHISTORY);
        });
    };
    LogOn();
    // Every daily history request now answers 404, so the first fetch ends in the failed state.
    m_server.Service().ScriptStatus(QMDRequestKind::DAILYHISTORY, 404);
    const std::shared_ptr<BaseData> set = m_api->FindSymbolData("MSFT", true);
    m_api->GetBarSeries("MSFT", 1440);
    ASSERT_TRUE(Eventually([&] { return set->GetSeriesState(BaseData::DAILY) == BaseData::kStateFailed; }));
    EXPECT_EQ(historyRequests(), 1);

    m_server.Service().ClearScripts();
    // Reading the series (a draw) does not ask again; opening it does, once.
    m_api->GetBarSeries("MSFT", 1440);
    const std::shared_ptr<TRAPI::DrawnData> daily = m_api->OpenBarSeries("MSFT", 1440);
    ASSERT_TRUE(
        Eventually([&] { return set->IsSeriesComplete(BaseData::DAILY) && daily->GetBarCount() > 0; }));
    EXPECT_EQ(historyRequests(), 2);
    // A complete series is not asked for again.
    m_api->OpenBarSeries("MSFT", 1440);
    EXPECT_EQ(historyRequests(), 2);
}

TEST_F(SimulatorServiceFixture, LogonStatusReachesTheStatusAndTheMainWindow) {
    ASSERT_TRUE(marketdata::SendQMDLogon(m_api->GetQmdClient(), 0, m_sink.Handle(), "trader", kPassword));
    ASSERT_TRUE(Eventually([&] { return m_api->GetOnlineStatus() == TRAPI::kOnlineLoggedOn; }));
    // Even with no wait, this reports the status change that has already happened.
    EXPECT_TRUE(m_api->WaitForOnlineStatusChange(0ms));
    // Two logon messages arrive: the status notice first and the logon answer second, with lParam
    // 0.
    ASSERT_TRUE(Eventually([&] { return Received(RWM_QMD_RESPOND_LOGON).size() == 2; }));
    // The interface's status notice and the reader's logon answer.
    const auto logon = Received(RWM_QMD_RESPOND_LOGON);
    EXPECT_EQ(foundation::OnlineStatusOf(logon[0].wParam), TRAPI::kOnlineLoggedOn);
    EXPECT_EQ(logon[1].lParam, 0);
    // A successful logon must not post the kill-timer notice that a refused logon posts.
    EXPECT_TRUE(Received(RWM_KILL_NOOP_TIMER).empty());
}

TEST_F(SimulatorServiceFixture, RefusedLogonEndsTheConnectionOnTheGuiStep) {
    m_server.Service().ScriptLogonLogoff(2);  // account disabled
    ASSERT_TRUE(marketdata::SendQMDLogon(m_api->GetQmdClient(), 0, m_sink.Handle(), "trader", kPassword));
    ASSERT_TRUE(Eventually([&] { return m_api->GetOnlineStatus() == TRAPI::kOnlineDisabled; }));
    ASSERT_TRUE(Eventually([&] { return !Received(RWM_KILL_NOOP_TIMER).empty(); }));

    // The test calls ApplyOnlineStatus itself, as the GUI step would. Only then is the client
    // disconnected.
    TRAPI::ApplyOnlineStatus(*m_api, m_api->GetOnlineStatus());
    EXPECT_FALSE(m_api->GetQmdClient().IsConnected());
}

}  // namespace
