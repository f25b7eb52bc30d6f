// The forex edition of the whole program on our simulated forex runtime:
// KOV_Live logs in to the broker's runtime from its command line, charts a
// pair with the runtime's history, a market order placed through the trading
// interface is filled, and the account tables show the trade it opened; the
// watched pair's bid and ask reach the depth-of-market ladder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "app/CommandIds.h"
#include "workspace/KOVDoc.h"
#include "app/tests/DepthLadderProbe.h"
#include "app/tests/ProgramFixture.h"
#include "chart/CChart.h"
#include "chartview/ChartViewCore.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/Registry.h"
#include "testing/WidgetPicture.h"
#include "trading/Order.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

namespace {

using program_testing::LadderCell;
using program_testing::PasswordSwitch;
using program_testing::ProgramFixture;
using program_testing::Within;

TEST_F(ProgramFixture, TheForexEditionLogsInToItsRuntimeChartsAPairAndTrades) {
    const std::string symbol = "EUR/USD";
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo", PasswordSwitch("forex-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    ASSERT_NE(api, nullptr);
    auto* forex = dynamic_cast<TRAPI::PLYX::apiPLYX*>(api.get());
    ASSERT_NE(forex, nullptr) << "the forex edition runs on the forex broker's back-end";
    EXPECT_EQ(api->GetSettingsPrefix(), "PLYX_");
    EXPECT_FALSE(api->GetSelectedAccountId().empty());
    EXPECT_TRUE(
        Within([&] { return api->GetBrokerConnectionStatus() == TRAPI::PLYX::apiPLYX::kStatusConnected; }));
    EXPECT_TRUE(
        plat::Registry().KeyExists(plat::RegistryRoot::LocalMachine, "SOFTWARE\\Stelmar\\ProxyServer"))
        << "the runtime check registered the runtime's proxy key in the program";

    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
        << "no chart of " << symbol << " was drawn with bars";

    // A market order as the order entry makes it: a local order, then sent.
    TRAPI::OrderPoint entry;
    entry.Set(api->GetServerTime(), 0.0, 2, 1);
    const std::string id = api->CreateLocalOrder(symbol, true, TRAPI::OrderKind::Market, entry, 1440, false);
    ASSERT_FALSE(id.empty());
    api->SendLocalOrder(id);

    // The runtime fills it, and the open trade reaches the account tables.
    std::map<std::string, std::shared_ptr<TRAPI::Order>> trades;
    ASSERT_TRUE(Within([&] { return api->CollectOrders(trades, symbol, 0x10) > 0; }))
        << "the order was not filled into a trade";
    EXPECT_EQ(trades.begin()->second->GetSymbol(), symbol);
    EXPECT_TRUE(trades.begin()->second->IsBuy());
    const int openOrders = TRAPI::PLYX::apiPLYX::kOpenOrdersTable;
    ASSERT_TRUE(Within([&] { return api->GetAcctTableRowCount(openOrders) > 0; }));
    bool listed = false;
    for (int row = 0; row < api->GetAcctTableRowCount(openOrders); ++row) {
        listed = listed || api->GetAcctTableText(openOrders, row, 1, "").find(symbol) != std::string::npos;
    }
    EXPECT_TRUE(listed) << "the trade of " << symbol << " is not in the \"Open Orders\" table";
}

TEST_F(ProgramFixture, TheForexChartsLastBarFollowsTheQuotes) {
    const std::string symbol = "EUR/USD";
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo", PasswordSwitch("forex-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_NE(chart, nullptr);
    // Each new quote the runtime sends moves the close of the chart's last
    // bar with it, as the quotes tab shows them.
    const auto lastClose = [&] {
        PriceRecord bar;
        const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
        return series && series->MoveLast(bar) >= 0 ? bar.GetField(PriceField::kBidClose) : 0.0;
    };
    QuoteTick first;
    ASSERT_TRUE(Within([&] { return api->GetLastPrice(symbol, first) && first.bid > 0.0; }));
    int followed = 0;
    double seen = first.bid;
    ASSERT_TRUE(Within(
        [&] {
            QuoteTick quote;
            if (api->GetLastPrice(symbol, quote) && quote.bid != seen && lastClose() == quote.bid) {
                seen = quote.bid;
                ++followed;
            }
            return followed >= 2;
        },
        std::chrono::seconds(60)))
        << "the last bar's close stays at " << lastClose() << " while the quotes move";
}

TEST_F(ProgramFixture, ATradeOfThePracticeAccountOutlivesTheProgram) {
    const std::string symbol = "EUR/USD";
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo", PasswordSwitch("forex-broker", "demo")}).run);
    std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    TRAPI::OrderPoint entry;
    entry.Set(api->GetServerTime(), 0.0, 2, 1);
    api->SendLocalOrder(api->CreateLocalOrder(symbol, false, TRAPI::OrderKind::Market, entry, 1440, false));
    std::map<std::string, std::shared_ptr<TRAPI::Order>> trades;
    ASSERT_TRUE(Within([&] { return api->CollectOrders(trades, symbol, 0x10) > 0; }));
    const std::string id = trades.begin()->first;

    api.reset();
    m_app.reset();
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo", PasswordSwitch("forex-broker", "demo")}).run);
    api = m_app->GetTradingApi();
    ASSERT_TRUE(Within([&] { return api->CollectOrders(trades, symbol, 0x10) > 0; })) << "the trade was lost";
    EXPECT_EQ(trades.begin()->first, id);
    EXPECT_FALSE(trades.begin()->second->IsBuy());
}

TEST_F(ProgramFixture, TheWatchedPairsBidAndAskBecomeItsDepthAndTheLadderFollowsThem) {
    const std::string symbol = "EUR/USD";
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo", PasswordSwitch("forex-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    const std::shared_ptr<TRAPI::BaseData> set = api->FindSymbolData(symbol, false);
    ASSERT_NE(set, nullptr);

    // Showing the page watches the chart's pair: the runtime's offers become
    // its depth, one level of each side without a size (the runtime has no
    // more), and the ladder lists the prices a pip apart around their mean
    // with the bid and the ask marked.
    ControlTabDom& page = program_testing::ShowDepthOfMarket(Frame());
    const CDOM_Ctrl& ladder = page.LadderWindow().Ladder();
    const auto shown = [&] {
        return std::count_if(ladder.Rows().begin(), ladder.Rows().end(),
                             [](const LadderRow& row) { return !row[kLadderPriceColumn].empty(); });
    };
    ASSERT_TRUE(Within(
        [&] {
            const DataSetVectors depth = set->GetSymbolInfo();
            return depth.asks.size() == 1 && depth.bids.size() == 1 && !ladder.marks.bidText.empty() &&
                   shown() > 5;
        },
        std::chrono::minutes(1)))
        << "the ladder does not follow the pair";
    EXPECT_FALSE(ladder.showVolume) << "forex has no volume column";
    EXPECT_LT(api->ParsePrice(ladder.marks.bidText, symbol), api->ParsePrice(ladder.marks.lastText, symbol));
    EXPECT_GT(api->ParsePrice(ladder.marks.askText, symbol), api->ParsePrice(ladder.marks.lastText, symbol));
    EXPECT_FALSE(LadderCell(ladder, ladder.marks.lastText, kLadderPriceColumn).empty());
    testing_support::SaveWidgetPicture(page, "depth-of-market-forex.png");

    // The ladder follows the offers as they move.
    const std::string bid = ladder.marks.bidText;
    ASSERT_TRUE(Within([&] { return ladder.marks.bidText != bid; }, std::chrono::minutes(1)))
        << "the ladder was not refreshed when the offer moved";
}

// The broker's runtime drops the connection and refuses the log-ons that
// would make it again: once the frame's retries are spent the user is told,
// Retry starts them again, and Cancel leaves the program showing that it is
// disconnected.
TEST_F(ProgramFixture, ALostForexConnectionThatCannotBeMadeAgainIsToldAndCanBeRetried) {
    using TRAPI::PLYX::apiPLYX;
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo", PasswordSwitch("forex-broker", "demo"),
                       "--chart=EUR/USD"})
                    .run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    ASSERT_TRUE(Within([&] { return api->GetBrokerConnectionStatus() == apiPLYX::kStatusConnected; }));
    const auto runtime =
        std::dynamic_pointer_cast<PLYXRT::sim::SimulatedPlyxRuntime>(PLYXRT::InstalledPlyxRuntime());
    ASSERT_NE(runtime, nullptr);
    constexpr int kAttempts = 3;
    Frame().SetBrokerLogonPolicy({std::chrono::milliseconds(10), std::chrono::milliseconds(10), kAttempts});
    const auto onlinePane = [&] {
        Frame().UpdateStatusPanes();
        return Frame().StatusBar().GetPaneText(
            Frame().StatusBar().CommandToIndex(static_cast<UINT>(ID_PANE_ONLINE)));
    };
    const auto& prompts = m_services.Prompter().Prompts();

    // Retried: the next log-on goes through.
    runtime->FailCall("Login", "Login failed", kAttempts);
    m_services.Prompter().Answer(IDRETRY);
    runtime->DropConnection();
    ASSERT_TRUE(Within([&] { return prompts.size() == 1; })) << "the lost connection was never told";
    EXPECT_EQ(prompts[0].caption, "Connection Lost");
    EXPECT_EQ(prompts[0].buttons, plat::PromptButtons::RetryCancel);
    EXPECT_EQ(prompts[0].text.rfind(
                  "The connection to PLYX Forex servers was lost and could not be made again.", 0),
              0u)
        << prompts[0].text;
    EXPECT_TRUE(Within([&] { return api->GetBrokerConnectionStatus() == apiPLYX::kStatusConnected; }));
    EXPECT_EQ(onlinePane(), "Connected");

    // Cancelled: the program stays disconnected and shows it. Every log-on
    // fails from here on, however many attempts the retries above still had.
    runtime->FailCall("Login", "Login failed", 1000);
    m_services.Prompter().Answer(IDCANCEL);
    runtime->DropConnection();
    ASSERT_TRUE(Within([&] { return prompts.size() == 2; }));
    EXPECT_EQ(api->GetBrokerConnectionStatus(), apiPLYX::kStatusDisconnected);
    EXPECT_EQ(onlinePane(), "Disconnected");
}

}  // namespace
