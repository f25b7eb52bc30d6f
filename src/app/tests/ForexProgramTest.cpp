// The forex edition of the whole program on our simulated forex runtime:
// KOV_Live logs in to the broker's runtime from its command line, charts a
// pair with the runtime's history, a market order placed through the trading
// interface is filled, and the account tables show the trade it opened.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/tests/ProgramFixture.h"
#include "chart/views/ChartViewCore.h"
#include "platform/Registry.h"
#include "trading/Order.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace {

using program_testing::ProgramFixture;
using program_testing::Within;

TEST_F(ProgramFixture, TheForexEditionLogsInToItsRuntimeChartsAPairAndTrades) {
    const std::string symbol = "EUR/USD";
    ASSERT_TRUE(Start({"KOV_FX.exe", "--forex-broker=demo:demo", "--chart=" + symbol}).run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    ASSERT_NE(api, nullptr);
    auto* forex = dynamic_cast<TRAPI::PLYX::apiPLYX*>(api.get());
    ASSERT_NE(forex, nullptr) << "the forex edition runs on the forex broker's back-end";
    EXPECT_EQ(api->GetSettingsPrefix(), "PLYX_");
    EXPECT_FALSE(api->GetSelectedAccountId().empty());
    EXPECT_TRUE(Within([&] { return api->GetBrokerConnectionStatus() == TRAPI::PLYX::apiPLYX::kStatusConnected; }));
    EXPECT_TRUE(plat::Registry().KeyExists(plat::RegistryRoot::LocalMachine, "SOFTWARE\\Stelmar\\ProxyServer"))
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

}  // namespace
