// The futures edition of the whole program on our simulated futures broker:
// KOV_Live logs in to the broker from its command line, shows a daily chart
// of a contract, an order placed through the trading interface is filled,
// and the account tables show the position it opened.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/tests/ProgramFixture.h"
#include "chart/views/ChartViewCore.h"
#include "trading/Order.h"
#include "trading/backends/gvx/apiGVX.h"

namespace {

using program_testing::ProgramFixture;
using program_testing::Within;

// The simulated broker's nearest E-mini contract: the first March, June,
// September or December whose third Friday is still ahead.
std::string FrontEminiContract() {
    const plat::OleDate today = plat::OleDate::Now();
    int year = today.GetYear();
    int month = today.GetMonth();
    for (int step = 0; step < 12; ++step) {
        if (month % 3 == 0) {
            const plat::OleDate first(year, month, 1);
            const int toFriday = (6 - first.GetDayOfWeek() + 7) % 7;  // 1 Sunday .. 7 Saturday
            const plat::OleDate thirdFriday(year, month, 1 + toFriday + 14);
            if (thirdFriday > today) {
                const char letters[] = "FGHJKMNQUVXZ";
                return std::string("ES") + letters[month - 1] + std::to_string(year % 10);
            }
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return "ESH9";
}

TEST_F(ProgramFixture, TheFuturesEditionLogsInToItsBrokerChartsAContractAndTrades) {
    const std::string symbol = FrontEminiContract();
    ASSERT_TRUE(Start({"KOV_FUT.exe", "--futures-broker=demo:demo", "--chart=" + symbol}).run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    ASSERT_NE(api, nullptr);
    auto* futures = dynamic_cast<TRAPI::GVX::apiGVX*>(api.get());
    ASSERT_NE(futures, nullptr) << "the futures edition runs on the futures broker's back-end";
    EXPECT_EQ(api->GetBrokerConnectionStatus(), TRAPI::GVX::apiGVX::kConnected);
    EXPECT_FALSE(api->GetSelectedAccountId().empty());

    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
        << "no chart of " << symbol << " was drawn with bars";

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

}  // namespace
