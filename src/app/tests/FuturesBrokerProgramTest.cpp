// The futures edition of the whole program on our simulated futures broker:
// KOV_Live logs in to the broker from its command line, shows a daily chart
// of a contract, an order placed through the trading interface is filled,
// and the account tables show the position it opened; the broker's depth
// and volume at price fill the depth-of-market ladder.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "workspace/KOVDoc.h"
#include "app/tests/DepthLadderProbe.h"
#include "app/tests/ProgramFixture.h"
#include "chart/CChart.h"
#include "chartview/ChartViewCore.h"
#include "controlpanel/ControlFrm.h"
#include "controlpanel/ControlTabCharts.h"
#include "foundation/UpdateHints.h"
#include "marketdata/BaseData.h"
#include "panelpage/TabKinds.h"
#include "testing/WidgetPicture.h"
#include "trading/Order.h"
#include "trading/backends/gvx/apiGVX.h"
#include "ui/CustCombo.h"
#include "ui/SymbolDropBox.h"

namespace {

using program_testing::LadderCell;
using program_testing::LadderColumnFilled;
using program_testing::PasswordSwitch;
using program_testing::ProgramFixture;
using program_testing::Within;

TEST_F(ProgramFixture, TheFuturesEditionLogsInToItsBrokerChartsAContractAndTrades) {
    const std::string symbol = program_testing::FrontEminiContract();
    ASSERT_TRUE(Start({"KOV_FUT.exe", "--futures-broker=demo", PasswordSwitch("futures-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    ASSERT_NE(api, nullptr);
    auto* futures = dynamic_cast<TRAPI::GVX::apiGVX*>(api.get());
    ASSERT_NE(futures, nullptr) << "the futures edition runs on the futures broker's back-end";
    EXPECT_EQ(api->GetBrokerConnectionStatus(), TRAPI::GVX::apiGVX::kConnected);
    EXPECT_FALSE(api->GetSelectedAccountId().empty());

    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
        << "no chart of " << symbol << " was drawn with bars";

    // The futures history files the program fetches are the data host's.
    ASSERT_TRUE(Within([&] { return !m_server.FuturesHost().Requests().empty(); }));
    for (const testing_support::StandInRequest& request : m_server.FuturesHost().Requests()) {
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        EXPECT_TRUE(m_server.Service().FuturesFile(name).has_value()) << request.path << " is not served";
    }

    // A buy limit above the ask as the order entry makes it: a local order,
    // then sent. It fills at once whatever hour the test runs at, where a
    // market order is refused during the market's daily break.
    QuoteTick quote;
    ASSERT_TRUE(Within([&] { return api->GetLastPrice(symbol, quote) && quote.ask > 0.0; }))
        << "no quote of " << symbol;
    TRAPI::OrderPoint entry;
    entry.Set(api->GetServerTime(), quote.ask + 5.0, 2, 1);
    const std::string id = api->CreateLocalOrder(symbol, true, TRAPI::OrderKind::Limit, entry, 1440, false);
    ASSERT_FALSE(id.empty());
    api->SendLocalOrder(id);

    // The broker fills it, and the open position reaches the account tables.
    std::map<std::string, std::shared_ptr<TRAPI::Order>> positions;
    ASSERT_TRUE(Within([&] { return api->CollectOrders(positions, symbol, 0x10) > 0; }))
        << "the order was not filled into a position";
    ASSERT_TRUE(Within([&] { return api->GetAcctTableRowCount(5) > 0; }));
    bool listed = false;
    for (int row = 0; row < api->GetAcctTableRowCount(5); ++row) {
        listed = listed || api->GetAcctTableText(5, row, 1, "").find(symbol) != std::string::npos;
    }
    EXPECT_TRUE(listed) << "the open position of " << symbol << " is not in the \"Open Orders\" table";
    EXPECT_FALSE(api->GetAcctTableText(0, 0, 1, "").empty());
}

TEST_F(ProgramFixture, TheFuturesBrokersDepthAndVolumeFillTheLadderAsTheyChange) {
    const std::string symbol = program_testing::FrontEminiContract();
    ASSERT_TRUE(Start({"KOV_FUT.exe", "--futures-broker=demo", PasswordSwitch("futures-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();

    // The depth-of-market tab subscribes the chart's contract; the broker's
    // depth and histogram reach the ladder through the main window's depth
    // message, with sizes, volumes, totals and the histogram's marks.
    ControlTabDom& page = program_testing::ShowDepthOfMarket(Frame());
    DOM_Wnd& window = page.LadderWindow();
    const CDOM_Ctrl& ladder = window.Ladder();
    ASSERT_TRUE(Within(
        [&] {
            return LadderColumnFilled(ladder, 1) && LadderColumnFilled(ladder, 4) &&
                   LadderColumnFilled(ladder, 6);
        },
        std::chrono::minutes(1)))
        << "the ladder shows no depth of " << symbol;
    EXPECT_NE(window.BottomButton(0).text().toStdString(), "0");
    EXPECT_NE(window.BottomButton(2).text().toStdString(), "0");
    EXPECT_NE(window.BottomButton(3).text().toStdString(), "0");
    EXPECT_GT(ladder.marks.volumeScale, 0);
    EXPECT_FALSE(ladder.marks.highMarkText.empty());
    EXPECT_FALSE(ladder.marks.lowMarkText.empty());
    testing_support::SaveWidgetPicture(page, "depth-of-market-futures.png");

    // The ladder follows the broker's depth as the prices move.
    const std::vector<LadderRow> before = ladder.Rows();
    ASSERT_TRUE(Within([&] { return ladder.Rows() != before; }, std::chrono::minutes(1)))
        << "the ladder was not refreshed when the depth changed";

    // Its sizes are those of the depth in the contract's data set.
    m_app->GetDocument()->UpdateAllViews(kHintDepthChanged);
    const DataSetVectors depth = api->FindSymbolData(symbol, false)->GetSymbolInfo();
    const int decimals = m_app->GetDocument()->GetActiveChart()->GetPriceDecimals();
    int shown = 0;
    for (const auto& [levels, column] : {std::pair{&depth.bids, 1}, std::pair{&depth.asks, 4}}) {
        for (const PriceLevel& level : *levels) {
            const std::string cell =
                LadderCell(ladder, api->FormatPrice(symbol, level.price, decimals), column);
            if (!cell.empty()) {
                EXPECT_EQ(cell, std::to_string(level.size));
                ++shown;
            }
        }
    }
    EXPECT_GT(shown, 1);
}

TEST_F(ProgramFixture, TheChartsTabListsTheBrokersCommoditiesAndOpensTheirContracts) {
    ASSERT_TRUE(
        Start({"KOV_FUT.exe", "--futures-broker=demo", PasswordSwitch("futures-broker", "demo")}).run);
    auto& panel = dynamic_cast<ControlFrm&>(*Frame().GetControlPanelView());
    auto& charts = dynamic_cast<ControlTabCharts&>(*panel.Page(kTabCharts));
    CustCombo& commodities = charts.CommodityBox();
    ASSERT_EQ(commodities.GetCount(), 1);
    EXPECT_EQ(commodities.GetLBText(0), "Select Commodity");

    // Dropping the box lists the broker's commodities once its contracts came,
    // "description :code" in text order after "Select Commodity".
    std::vector<std::string> entries;
    const auto entryOf = [&](const std::string& code) {
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (entries[i].size() > code.size() + 2 &&
                entries[i].compare(entries[i].size() - code.size() - 2, std::string::npos, " :" + code) ==
                    0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    ASSERT_TRUE(Within([&] {
        commodities.showPopup();
        commodities.hidePopup();
        entries.clear();
        for (int i = 0; i < commodities.GetCount(); ++i) {
            entries.push_back(commodities.GetLBText(i));
        }
        return entryOf("ES") > 0 && entryOf("ZC") > 0;
    })) << "the broker's commodities were not listed: "
        << ::testing::PrintToString(entries);
    EXPECT_EQ(entries[0], "Select Commodity");
    EXPECT_TRUE(std::is_sorted(entries.begin() + 1, entries.end()));
    EXPECT_EQ(entries[static_cast<std::size_t>(entryOf("ES"))].rfind("E-mini S&P 500", 0), 0u)
        << entries[static_cast<std::size_t>(entryOf("ES"))];
    for (int i = 0; i < commodities.GetCount(); ++i) {
        EXPECT_EQ(commodities.GetDisplayText(i), entries[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(commodities.GetCurSel(), 0);

    // Choosing the E-mini fills the symbol box with its contracts, the front
    // one first and in the contract field.
    const int es = entryOf("ES");
    commodities.setCurrentIndex(es);
    Q_EMIT commodities.activated(es);
    SymbolDropBox& contracts = charts.SymbolBox();
    EXPECT_EQ(contracts.Group(), "ALL");
    EXPECT_EQ(contracts.SubGroup(), "ES");
    ASSERT_GE(contracts.GetCount(), 2);
    EXPECT_EQ(contracts.GetCurSel(), 0);
    const std::string front = program_testing::FrontEminiContract();
    EXPECT_EQ(charts.GetDlgItemText(IDC_CHARTS_CONTRACT), front);

    // "Open Symbol" charts the contract of the field.
    KOVDoc& document = *m_app->GetDocument();
    QTest::mouseClick(charts.GetDlgItem(IDC_CHARTS_OPEN_SYMBOL), Qt::LeftButton);
    ASSERT_TRUE(
        Within([&] { return document.GetActiveChart() && document.GetActiveChart()->GetSymbol() == front; }));
    // Picking the next contract in the symbol box charts that one.
    const std::string next =
        m_app->GetTradingApi()->GetContractSymbolByKey(static_cast<int>(contracts.GetItemData(1)));
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next, front);
    contracts.setCurrentIndex(1);
    Q_EMIT contracts.activated(1);
    ASSERT_TRUE(
        Within([&] { return document.GetActiveChart() && document.GetActiveChart()->GetSymbol() == next; }));
    document.SetModifiedFlag(false);
}

}  // namespace

namespace {

using program_testing::ProgramFixture;
using program_testing::Within;

TEST_F(ProgramFixture, APositionAndAGoodTillCancelledStopOfThePracticeAccountOutliveTheProgram) {
    const std::string symbol = program_testing::FrontEminiContract();
    ASSERT_TRUE(Start({"KOV_FUT.exe", "--futures-broker=demo", PasswordSwitch("futures-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    QuoteTick quote;
    ASSERT_TRUE(Within([&] { return api->GetLastPrice(symbol, quote) && quote.ask > 0.0; }));
    TRAPI::OrderPoint entry;
    entry.Set(api->GetServerTime(), quote.ask + 5.0, 2, 1);
    api->SendLocalOrder(api->CreateLocalOrder(symbol, true, TRAPI::OrderKind::Limit, entry, 1440, false));
    std::map<std::string, std::shared_ptr<TRAPI::Order>> found;
    ASSERT_TRUE(Within([&] { return api->CollectOrders(found, symbol, 0x10) > 0; }));
    TRAPI::OrderPoint stop;
    stop.Set(api->GetServerTime(), quote.bid - 300.0, 2, 1);
    api->SendLocalOrder(api->CreateLocalOrder(symbol, false, TRAPI::OrderKind::Stop, stop, 1440, true));
    ASSERT_TRUE(Within([&] { return api->CollectOrders(found, symbol, 8) > 0; }))
        << "the stop is not working";

    // The next start of the program finds both at the broker.
    api.reset();
    m_app.reset();
    ASSERT_TRUE(Start({"KOV_FUT.exe", "--futures-broker=demo", PasswordSwitch("futures-broker", "demo"),
                       "--chart=" + symbol})
                    .run);
    api = m_app->GetTradingApi();
    ASSERT_TRUE(Within([&] { return api->CollectOrders(found, symbol, 0x10) > 0; }))
        << "the position was lost";
    ASSERT_TRUE(Within([&] { return api->CollectOrders(found, symbol, 8) > 0; })) << "the stop was lost";
    ASSERT_EQ(found.size(), 1u);
    const std::shared_ptr<TRAPI::Order>& working = found.begin()->second;
    EXPECT_TRUE(working->IsGoodTillCancel());
    EXPECT_NEAR(working->GetEntryPoint().price, quote.bid - 300.0, 0.25);
}

}  // namespace
