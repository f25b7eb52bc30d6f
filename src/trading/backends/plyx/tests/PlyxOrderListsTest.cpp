/*
 * Tests how the order tables build lists of copies, filtered by a source mask and a case-sensitive
 * symbol, where an empty symbol means all symbols. A closed trade is listed with an extra record
 * for the fill that closed it, on the opposite side. Further tests count trailing orders and
 * trades, end the trailing of one symbol's stops and of trades that have a stop, and list the
 * symbols of the shown account table. The fixture's Collect seeds a stale entry so each test also
 * proves the answer map is emptied first, and it checks that the returned count equals the map
 * size.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "testing/Eventually.h"
#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

class OrderListsTest : public PlyxTablesFixture {
protected:
    // Seeds a stale entry to prove CollectOrders empties the map first, and checks that its count
    // matches the map's size.
    std::map<std::string, std::shared_ptr<TRAPI::Order>> Collect(const std::string& symbol, int mask) {
        std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
        orders["stale"] = nullptr;  // the answer is emptied first
        const int count = Tables().CollectOrders(orders, symbol, mask);
        EXPECT_EQ(count, static_cast<int>(orders.size()));
        return orders;
    }
    // Returns the keys in the map's sorted order.
    static std::vector<std::string> Keys(const std::map<std::string, std::shared_ptr<TRAPI::Order>>& orders) {
        std::vector<std::string> keys;
        for (const auto& [key, order] : orders) {
            keys.push_back(key);
        }
        return keys;
    }
};

TEST_F(OrderListsTest, TheMaskChoosesTheSourcesAndTheSymbolTheRecords) {
    const std::string local = AddLocalOrder("EUR/USD", true, TRAPI::OrderKind::Stop, 1.31, 1);
    AddLocalOrder("USD/JPY", true, TRAPI::OrderKind::Stop, 110.0, 1);
    AddOrder("O1", "EUR/USD", true, 1, 1.31, true);
    // O2 uses a lower-case symbol, to show that matching is case-sensitive.
    AddOrder("O2", "eur/usd", true, 1, 1.31, true);
    AddTrade("T1", "EUR/USD", true, 1, 1.30);
    AddClosedTrade("K1", "EUR/USD", true, 1, 1.2, 1.25, 50.0);

    // Mask 28 is 4 | 8 | 16. It returns the EUR/USD local order, the working order O1 and the
    // trade T1. It leaves out the closed trade and the USD/JPY records.
    EXPECT_EQ(Keys(Collect("EUR/USD", 28)), (std::vector<std::string>{local, "O1", "T1"}));
    EXPECT_EQ(Keys(Collect("EUR/USD", 8)), (std::vector<std::string>{"O1"}));
    EXPECT_EQ(Keys(Collect("eur/usd", 8)), (std::vector<std::string>{"O2"}));
    // An empty symbol matches every record, so mask 8 returns both O1 and O2.
    EXPECT_EQ(Collect("", 8).size(), 2u);
    // Mask 1 returns all seven records: two local orders, O1, O2, T1, K1 and K1's closing record
    // CK1.
    EXPECT_EQ(Collect("", 1).size(), 7u);
    EXPECT_TRUE(Collect("", 2).empty());
    EXPECT_TRUE(Collect("", 0x40).empty());

    // Copies of their own class, independent of the caches.
    const auto orders = Collect("EUR/USD", 0x18);
    ASSERT_TRUE(orders.at("O1"));
    EXPECT_EQ(orders.at("O1")->GetOrderKind(), 5);
    EXPECT_NE(dynamic_cast<const TRAPI::PLYX::PLYX_Trade*>(orders.at("T1").get()), nullptr);
    // Clearing the cache leaves the returned copy readable.
    Tables().m_Orders.clear();
    EXPECT_EQ(orders.at("O1")->GetId(), "O1");
}

TEST_F(OrderListsTest, AClosedTradeComesWithTheRecordOfTheFillThatClosedIt) {
    // K1 is a buy of 2 that opened at 1.2000 and closed at 1.2500.
    auto& closed = AddClosedTrade("K1", "EUR/USD", true, 2, 1.2000, 1.2500, 50.0);
    AddClosedTrade("K2", "EUR/USD", false, 1, 1.3000, 1.2900, 10.0).BS = "b";
    const auto orders = Collect("", 0x20);
    // Mask 0x20 returns each closed trade together with its closing record, keyed by "C" plus the
    // trade's ID.
    ASSERT_EQ(Keys(orders), (std::vector<std::string>{"CK1", "CK2", "K1", "K2"}));

    const auto* trade = dynamic_cast<const TRAPI::PLYX::PLYX_CTrade*>(orders.at("K1").get());
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->BS, "B");
    EXPECT_DOUBLE_EQ(trade->Open, 1.2);
    const auto* closing = dynamic_cast<const TRAPI::PLYX::PLYX_CTrade*>(orders.at("CK1").get());
    ASSERT_NE(closing, nullptr);
    // The closing record of a buy is a sell. It opens at the close price of 1.25, at the close
    // time, and keeps the trade's ID.
    EXPECT_EQ(closing->BS, "S");
    EXPECT_FALSE(closing->IsBuy());
    EXPECT_DOUBLE_EQ(closing->Open, 1.25);
    EXPECT_EQ(closing->OpenTime, closed.CloseTime);
    EXPECT_EQ(closing->GetEntryPoint().price, 1.25);
    EXPECT_EQ(closing->TradeID, "K1");
    // Any side but "B" closes as a buy.
    EXPECT_EQ(dynamic_cast<const TRAPI::PLYX::PLYX_CTrade&>(*orders.at("CK2")).BS, "B");
}

TEST_F(OrderListsTest, CountingAddsTrailingOrdersAndTradesToTheLocalCount) {
    int local = -1;
    int trailing = 0;
    // With empty tables CountOrders answers false and sets local to 0.
    EXPECT_FALSE(Tables().CountOrders(local, trailing));
    EXPECT_EQ(local, 0);
    EXPECT_EQ(trailing, 0);

    auto& both = AddOrder("O1", "EUR/USD", true, 1, 1.31, true);
    both.LegKind[0] = 2;
    both.LegKind[1] = 3;
    AddOrder("O2", "EUR/USD", true, 1, 1.31, true).LegKind[1] = 1;
    AddOrder("O3", "EUR/USD", true, 1, 1.31, true);
    // T1 trails through its leg kind, while T2 has none.
    AddTrade("T1", "EUR/USD", true, 1, 1.30).LegKind = 4;
    AddTrade("T2", "EUR/USD", true, 1, 1.30);
    AddClosedTrade("K1", "EUR/USD", true, 1, 1.2, 1.25, 50.0);

    local = -1;
    trailing = 0;
    EXPECT_TRUE(Tables().CountOrders(local, trailing));
    EXPECT_EQ(local, 0);
    // O1 trails on two legs but counts once, so the total is O1 + O2 + T1 = 3. O3, T2 and the
    // closed trade add nothing.
    EXPECT_EQ(trailing, 3);  // O1 once, O2 and T1
}

TEST_F(OrderListsTest, StoppingTheTrailingOfASymbolEndsItsStopsAndProtectedTrades) {
    AddOrder("S1", "EUR/USD", true, 1, 1.31, true).LegKind[0] = 2;
    AddOrder("L1", "EUR/USD", true, 1, 1.29, false).LegKind[0] = 4;  // a limit keeps trailing
    AddOrder("S2", "USD/JPY", true, 1, 111.0, true).LegKind[0] = 2;
    auto& stopped = AddTrade("T1", "EUR/USD", true, 1, 1.30);
    stopped.Stop = 1.28;
    stopped.LegKind = 3;
    stopped.LegPrice = 0.002;
    AddTrade("T2", "EUR/USD", true, 1, 1.30).LegKind = 3;  // no stop

    // Only EUR/USD records change. The stop order S1 loses its leg 0 kind and the stopped trade T1
    // loses its leg kind, but T1 keeps its leg price of 0.002. The limit L1, the USD/JPY stop S2
    // and the stopless T2 keep trailing.
    Tables().StopTrailingOrders("EUR/USD");
    EXPECT_EQ(Tables().m_Orders.at("S1").LegKind[0], 0);
    EXPECT_EQ(Tables().m_Orders.at("L1").LegKind[0], 4);
    EXPECT_EQ(Tables().m_Orders.at("S2").LegKind[0], 2);
    EXPECT_EQ(Tables().m_OpenTrades.at("T1").LegKind, 0);
    EXPECT_DOUBLE_EQ(Tables().m_OpenTrades.at("T1").LegPrice, 0.002);
    EXPECT_EQ(Tables().m_OpenTrades.at("T2").LegKind, 3);
    // The change is told with one RWM_API_ORDERS_CHANGED post to the main window.
    m_loop.RunUntil([&] { return MainWindowCount(RWM_API_ORDERS_CHANGED) == 1; },
                    testing_support::kEventBound);
    EXPECT_EQ(MainWindowCount(RWM_API_ORDERS_CHANGED), 1);

    // An empty symbol names none: nothing changes and nothing is posted.
    Tables().StopTrailingOrders("");
    EXPECT_EQ(Tables().m_Orders.at("S2").LegKind[0], 2);
    m_loop.RunUntil([] { return false; }, std::chrono::milliseconds(50));  // a post would be queued already
    EXPECT_EQ(MainWindowCount(RWM_API_ORDERS_CHANGED), 1);
}

TEST_F(OrderListsTest, OpenPositionsAreTheSymbolsOfTheShownTradesTable) {
    AddTrade("T1", "EUR/USD", true, 1, 1.30);
    AddTrade("T2", "USD/JPY", false, 1, 110.0);
    AddTrade("T3", "EUR/USD", false, 1, 1.31);
    AddClosedTrade("K1", "GBP/USD", true, 1, 1.5, 1.6, 10.0);
    // While the working orders table is shown, there are no filters.
    EXPECT_TRUE(Tables().GetAcctTableFilters().empty());  // Working Orders shown
    Tables().SelectAcctTable(5);
    // Table 5 lists each open-trade symbol once: T1 and T3 share EUR/USD. Table 6 lists the closed
    // trades' symbols.
    EXPECT_EQ(Tables().GetAcctTableFilters(), (std::vector<std::string>{"EUR/USD", "USD/JPY"}));
    Tables().SelectAcctTable(6);
    EXPECT_EQ(Tables().GetAcctTableFilters(), (std::vector<std::string>{"GBP/USD"}));
}

}  // namespace
