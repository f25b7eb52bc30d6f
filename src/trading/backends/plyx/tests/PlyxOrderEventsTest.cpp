// The handlers of the runtime's "Orders", "Trades" and "Closed Trades"
// events, driven one event at a time as the event thread hands them over:
// one notice per changed symbol and batch, OCO pairs folded into one order,
// empty tables, closed trades.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "trading/backends/plyx/tests/PlyxOrderRows.h"
#include "trading/backends/plyx/tests/PlyxOrdersFixture.h"

namespace plyx_test {
namespace {

using Batch = TRAPI::PLYX::apiPLYX::EventBatch;
using Posts = std::vector<std::pair<std::string, LPARAM>>;

// Logged in (lot size 10000), with tables of our own that the tests fill;
// the runtime's own tables stay empty.
class PlyxOrderEventsTest : public PlyxOrdersFixture {
protected:
    // Logs in, then drains the posts from login, so each test starts with none.
    void SetUp() override {
        LogInAs("demo");
        Pump();
        NewOrderPosts();
    }

    // Stores the row, then hands the runtime an add event for the row's OrderID within the given
    // batch.
    void AddOrder(Batch& batch, std::map<std::string, PlyxCell> cells) {
        const std::string id = PLYXRT::CellText(cells.at("OrderID"));
        m_orders.Put(std::move(cells));
        Api().HandleOrdersEvent(m_orders, PLYXRT::kEventAdd, id, batch);
    }

    // Each table is keyed by its ID column. The handlers read rows back from these tables by that
    // key.
    RowTable m_orders{"OrderID"};
    RowTable m_trades{"TradeID"};
    RowTable m_closed{"TradeID"};
};

TEST_F(PlyxOrderEventsTest, ABatchTellsEachChangedSymbolOnceAfterItsLastOrdersEvent) {
    Batch batch;
    // The batch expects 4 orders events, so notices are held back until the fourth arrives. After
    // three adds, none is posted yet.
    batch.ordersEvents = 4;
    AddOrder(batch, OrderCells("1", "B", 1, 0, 0.0, 0.0, kEur, 1.31));
    AddOrder(batch, OrderCells("2", "B", 1, 0, 0.0, 0.0, kJpy, 151.2));
    AddOrder(batch, OrderCells("3", "S", 1, 0, 0.0, 0.0, kEur, 1.35));
    Pump();
    EXPECT_TRUE(NewOrderPosts().empty());
    m_orders.Put(OrderCells("1", "B", 1, 0, 0.0, 0.0, kEur, 1.32));
    Api().HandleOrdersEvent(m_orders, PLYXRT::kEventChange, "1", batch);
    Pump();
    // The fourth event releases one post per changed symbol, each with LPARAM 1. EUR appears once
    // even though orders 1 and 3 both trade it.
    EXPECT_EQ(NewOrderPosts(), (Posts{{kEur, 1}, {kJpy, 1}}));
    const auto orders = Orders();
    ASSERT_EQ(orders.size(), 3u);
    // With a lot size of 10000, an amount of 20000 caches as 2 lots, and the change event's rate
    // 1.32 replaces 1.31.
    EXPECT_EQ(orders.at("1").Lot, 2);  // 20000 units
    EXPECT_DOUBLE_EQ(orders.at("1").Rate, 1.32);
    // The working orders table is shown: the account window hears of it.
    EXPECT_GE(Count(m_accountWindow, RWM_QMDAPI_ACCOUNTING_TABLE_MSG), 1);
}

TEST_F(PlyxOrderEventsTest, AnEmptyOrdersTableEmptiesTheCacheWhateverTheEvent) {
    Batch batch;
    // Two events: an add, then a change that finds the table empty.
    batch.ordersEvents = 2;
    AddOrder(batch, OrderCells("1", "B", 1, 0, 0.0, 0.0, kEur, 1.31));
    m_orders.Remove("1");
    Api().HandleOrdersEvent(m_orders, PLYXRT::kEventChange, "1", batch);
    Pump();
    EXPECT_TRUE(Orders().empty());
    // Emptying the cache posts one notice with an empty symbol.
    EXPECT_EQ(NewOrderPosts(), (Posts{{"", 1}}));
}

TEST_F(PlyxOrderEventsTest, TheTwoOrdersOfAnOcoPairAreCachedAsOne) {
    Batch batch;
    batch.ordersEvents = 5;
    // A sell stop and a sell limit of one group; an OCO member's own rate
    // stands in its "Stop" column.
    AddOrder(batch, OrderCells("10", "S", -1, 7, 1.20, 0.0, kEur, 1.20));
    AddOrder(batch, OrderCells("11", "S", 1, 7, 1.30, 0.0, kEur, 1.30));
    // Order 11 folds into order 10, so the cache holds a single pair keyed "10".
    ASSERT_EQ(Orders().size(), 1u);
    TRAPI::PLYX::PLYX_Order pair = Orders().at("10");
    EXPECT_EQ(pair.OcoStopOrderID, "10");
    EXPECT_EQ(pair.OcoLimitOrderID, "11");
    EXPECT_DOUBLE_EQ(pair.Stop, 1.20);
    EXPECT_DOUBLE_EQ(pair.Limit, 1.30);
    EXPECT_TRUE(pair.IsOco());
    // The folded member's add is recorded under an empty symbol in the batch.
    EXPECT_EQ(batch.orderSymbols.count(""), 1u);  // the folded member's add

    // A change of the folded member moves the pair's limit; one of another
    // order of the group changes nothing.
    m_orders.Put(OrderCells("11", "S", 1, 7, 1.31, 0.0, kEur, 1.31));
    Api().HandleOrdersEvent(m_orders, PLYXRT::kEventChange, "11", batch);
    m_orders.Put(OrderCells("12", "S", 1, 7, 1.40, 0.0, kEur, 1.40));
    Api().HandleOrdersEvent(m_orders, PLYXRT::kEventChange, "12", batch);
    // Order 12 is in group 7 but is not a member of the pair. Its change leaves the limit at 1.31
    // and the limit member at "11".
    pair = Orders().at("10");
    EXPECT_DOUBLE_EQ(pair.Limit, 1.31);
    EXPECT_EQ(pair.OcoLimitOrderID, "11");

    // When the folded member goes, the pair goes.
    m_orders.Remove("11");
    // Removing the folded limit member removes the whole cached pair.
    Api().HandleOrdersEvent(m_orders, PLYXRT::kEventRemove, "11", batch);
    EXPECT_TRUE(Orders().empty());
}

TEST_F(PlyxOrderEventsTest, MembersGroupedAfterBothWereReportedFoldOnTheirChange) {
    Batch batch;
    batch.ordersEvents = 4;
    AddOrder(batch, OrderCells("20", "S", 1, 0, 0.0, 0.0, kEur, 1.30));
    AddOrder(batch, OrderCells("21", "S", -1, 0, 0.0, 0.0, kEur, 1.20));
    ASSERT_EQ(Orders().size(), 2u);
    // Both orders are re-reported with group 9. The "21" row carries -1 and rate 1.20 as the stop
    // member, and the "20" row carries 1.30 as the limit member.
    for (const char* id : {"20", "21"}) {
        const bool stop = std::string(id) == "21";
        m_orders.Put(OrderCells(id, "S", stop ? -1 : 1, 9, stop ? 1.20 : 1.30, 0.0, kEur, stop ? 1.20 : 1.30));
        Api().HandleOrdersEvent(m_orders, PLYXRT::kEventChange, id, batch);
    }
    // After the second change the two cached orders fold into one pair, whatever key it is stored
    // under.
    ASSERT_EQ(Orders().size(), 1u);
    const TRAPI::PLYX::PLYX_Order pair = Orders().begin()->second;
    EXPECT_EQ(pair.OcoLimitOrderID, "20");
    EXPECT_EQ(pair.OcoStopOrderID, "21");
    EXPECT_DOUBLE_EQ(pair.Stop, 1.20);
    EXPECT_DOUBLE_EQ(pair.Limit, 1.30);
}

TEST_F(PlyxOrderEventsTest, TradeChangesAloneAreToldWithFlagClearAnAddSetsIt) {
    Batch changes;
    // Two change events of one trade produce one post for EUR with flag 0, and one chart-list
    // message naming EUR.
    changes.tradesEvents = 2;
    m_trades.Put(TradeCells("B", "T1", kEur));
    Api().HandleTradesEvent(m_trades, PLYXRT::kEventChange, "T1", changes);
    Api().HandleTradesEvent(m_trades, PLYXRT::kEventChange, "T1", changes);
    Pump();
    EXPECT_EQ(NewOrderPosts(), (Posts{{kEur, 0}}));
    ASSERT_EQ(Received(m_symbolList, RWM_API_CHARTS_LIST).size(), 1u);
    EXPECT_EQ(TextOf(Received(m_symbolList, RWM_API_CHARTS_LIST).back()), kEur);
    // The trade row's amount caches as 3 lots.
    EXPECT_EQ(Trades().at("T1").Lot, 3);

    Batch changeThenAdd;
    changeThenAdd.tradesEvents = 2;
    m_trades.Put(TradeCells("S", "T2", kEur));
    // If the batch holds any add, the single EUR post carries flag 1.
    Api().HandleTradesEvent(m_trades, PLYXRT::kEventChange, "T1", changeThenAdd);
    Api().HandleTradesEvent(m_trades, PLYXRT::kEventAdd, "T2", changeThenAdd);
    Pump();
    EXPECT_EQ(NewOrderPosts(), (Posts{{kEur, 1}}));
}

TEST_F(PlyxOrderEventsTest, ATradeOfASymbolWithoutDataGetsADataSetAndAFillLineWhenAutoTraded) {
    // AUD/USD has no symbol data until a trade of it is reported.
    ASSERT_EQ(Api().FindSymbolData("AUD/USD", false), nullptr);
    Batch batch;
    batch.tradesEvents = 2;
    m_trades.Put(TradeCells("B", "T3", "AUD/USD"));
    Api().HandleTradesEvent(m_trades, PLYXRT::kEventAdd, "T3", batch);
    EXPECT_NE(Api().FindSymbolData("AUD/USD", false), nullptr);

    // Once EUR/USD is auto-traded, an added trade writes an "Order Filled" line to its trading
    // log.
    AutoTrade(kEur);
    m_trades.Put(TradeCells("B", "T4", kEur));
    Api().HandleTradesEvent(m_trades, PLYXRT::kEventAdd, "T4", batch);
    bool filled = false;
    for (const std::string& line : Api().GetTradingLogLines(kEur)) {
        filled = filled || line.find("Order Filled EUR/USD-T4: [Buy 3 @ ") != std::string::npos;
    }
    EXPECT_TRUE(filled);
}

TEST_F(PlyxOrderEventsTest, ARemovedClosedTradeStaysAndIsStillTold) {
    // The row has an AmountK of 10 and a Lot of 10000, so it caches as 1 lot.
    m_closed.Put({{"TradeID", std::string("C1")},        {"AccountID", std::string("1")},
                  {"AccountName", std::string("demo")},  {"OfferID", std::string("1")},
                  {"Instrument", std::string(kEur)},     {"Lot", std::int32_t{10000}},
                  {"AmountK", std::int32_t{10}},         {"BS", std::string("B")},
                  {"Open", 1.2},                         {"Close", 1.21},
                  {"PL", 10.0},                          {"GrossPL", 10.0},
                  {"OpenTime", plat::OleDate(2026, 12, 14, 8, 0, 0)},
                  {"CloseTime", plat::OleDate(2026, 12, 14, 9, 0, 0)},
                  {"Kind", std::string("M")},            {"OpenOrderID", std::string("O1")},
                  {"OpenOrderReqID", std::string("R1")}, {"CloseOrderID", std::string("O2")},
                  {"CloseOrderReqID", std::string("R2")}, {"OQTXT", std::string()},
                  {"CQTXT", std::string()}});
    Api().HandleClosedTradesEvent(m_closed, PLYXRT::kEventAdd, "C1");
    m_closed.Remove("C1");
    Api().HandleClosedTradesEvent(m_closed, PLYXRT::kEventRemove, "C1");
    Pump();
    // Both the add and the remove post EUR with 1, yet the closed trade stays cached.
    EXPECT_EQ(NewOrderPosts(), (Posts{{kEur, 1}, {kEur, 1}}));
    ASSERT_EQ(ClosedTrades().size(), 1u);
    EXPECT_EQ(ClosedTrades().at("C1").Lot, 1);

    // A row the runtime can no longer find is still told, as far as known.
    Api().HandleClosedTradesEvent(m_closed, PLYXRT::kEventChange, "C9");
    Pump();
    EXPECT_EQ(NewOrderPosts(), (Posts{{"", 1}}));
}

}  // namespace
}  // namespace plyx_test
