// Closing and reversing trades, cancelling orders with and without their OCO
// partner or only their stop or limit, and exit-all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trading/backends/plyx/tests/PlyxOrdersFixture.h"

namespace plyx_test {
namespace {

using TRAPI::OrderKind;
using TRAPI::PLYX::PLYX_Order;
using TRAPI::PLYX::PLYX_Trade;

using PlyxClosingTest = PlyxOrdersFixture;

// On a non-FIFO account, closing takes the trade out of the cache before the runtime answers. The
// closed-trade row arrives later with the same id and lots.
TEST_F(PlyxClosingTest, ClosingATradeRemovesItAtOnceAndTheRuntimeReportsItClosed) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Market, 0.0, 2);
    ASSERT_TRUE(WaitForCounts(0, 1));
    const PLYX_Trade trade = OnlyTrade();
    Api().ClosePosition(trade.TradeID);
    EXPECT_TRUE(Trades().empty());
    ASSERT_TRUE(WaitUntil([&] { return ClosedTrades().size() == 1; }));
    const auto closed = ClosedTrades().begin()->second;
    EXPECT_EQ(closed.TradeID, trade.TradeID);
    EXPECT_EQ(closed.Lot, 2);
    EXPECT_TRUE(Prompts().empty());

    // An unknown trade does nothing.
    Api().ClosePosition("no-such-trade");
    Pump();
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(PlyxClosingTest, OnAFifoAccountClosingSendsAnOppositeMarketOrderOfTheTradesLots) {
    LogInAs("fifo");
    Send(kEur, true, OrderKind::Market, 0.0, 3);
    ASSERT_TRUE(WaitForCounts(0, 1));
    const PLYX_Trade trade = OnlyTrade();
    Runtime().ClearDeskCalls();
    Api().ClosePosition(trade.TradeID);
    // Not closed directly: a sell at market of the trade's lots, whose fill
    // the runtime matches against the oldest trade.
    EXPECT_TRUE(DeskCalls("CloseTrade").empty());
    const auto created = DeskCalls("CreateOrder");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_FALSE(created[0].flag);
    // Three lots go out as 30000 units, 10000 per lot, and flag false marks the sell side,
    // opposite the buy.
    EXPECT_EQ(created[0].amount, 30000);
    ASSERT_TRUE(WaitUntil([&] { return Trades().empty() && ClosedTrades().size() == 1; }));
    EXPECT_EQ(ClosedTrades().begin()->second.Lot, 3);
    // The order used for the exit is also cleared once it has filled.
    EXPECT_TRUE(WaitUntil([&] { return LocalOrders().empty(); }));
}

TEST_F(PlyxClosingTest, ReversingABuyOfThreeLotsSellsSix) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Market, 0.0, 3);
    ASSERT_TRUE(WaitForCounts(0, 1));
    // Reversing sends one opposite order of twice the lots, so the buy stays and a six-lot sell
    // joins it, giving two trades.
    Api().ReversePosition(OnlyTrade().TradeID);
    ASSERT_TRUE(WaitForCounts(0, 2));
    int sells = 0;
    for (const auto& [id, trade] : Trades()) {
        if (!trade.IsBuy()) {
            ++sells;
            EXPECT_EQ(trade.Lot, 6);
        }
    }
    EXPECT_EQ(sells, 1);
}

TEST_F(PlyxClosingTest, ACloseTheRuntimeRefusesIsReportedAndTheTradeStays) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Market, 0.0, 1);
    ASSERT_TRUE(WaitForCounts(0, 1));
    const std::string id = OnlyTrade().TradeID;
    Runtime().FailCall("CloseTrade", "Price moved.");
    ExpectBox();
    Api().ClosePosition(id);
    Pump();
    // The refused close leaves the trade cached and raises one box whose text quotes the runtime's
    // message after the trade id.
    EXPECT_EQ(Trades().count(id), 1u);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Error closing trade");
    EXPECT_EQ(Prompts()[0].text, "There was an error closing trade " + id +
                                     ".  The message returned from PLYX was:\n\n\tPrice moved.");

    // Auto Pilot gets the line instead of the box.
    AutoTrade(kEur);
    Runtime().FailCall("CloseTrade", "Price moved.");
    Api().ClosePosition(id);
    Pump();
    // There is no second box, because the auto-traded symbol's error goes to its trading log
    // instead.
    EXPECT_EQ(Prompts().size(), 1u);
    bool logged = false;
    for (const std::string& line : Api().GetTradingLogLines(kEur)) {
        logged = logged || line.find("Error Closing Trade... Price moved.!") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(PlyxClosingTest, ExitAllWithoutSymbolClosesEveryTradeAndCancelsEveryOrder) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Market, 0.0, 1);
    Send(kJpy, false, OrderKind::Market, 0.0, 1);
    // A limit 100 pips below the ask stays pending, so one order and two trades exist before the
    // exit.
    Send(kEur, true, OrderKind::Limit, Runtime().Ask(kEur) - 0.0100, 1);
    ASSERT_TRUE(WaitForCounts(1, 2));
    AutoTrade(kEur);
    // With an empty symbol every trade and order ends, and even the auto-traded EUR/USD gets no
    // Exit All log line. The account window is told to refresh its accounting table.
    Api().ExitAll(std::string(), 0);
    ASSERT_TRUE(WaitForCounts(0, 0));
    EXPECT_TRUE(WaitUntil([&] { return ClosedTrades().size() == 2; }));
    for (const std::string& line : Api().GetTradingLogLines(kEur)) {
        EXPECT_EQ(line.find("Exit All("), std::string::npos) << line;
    }
    EXPECT_GE(Count(m_accountWindow, RWM_QMDAPI_ACCOUNTING_TABLE_MSG), 1);
}

TEST_F(PlyxClosingTest, ExitAllOfAnAutoTradedSymbolLogsWhatItEnded) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Market, 0.0, 1);
    Send(kEur, true, OrderKind::Limit, Runtime().Ask(kEur) - 0.0100, 1);
    Send(kJpy, true, OrderKind::Market, 0.0, 1);
    ASSERT_TRUE(WaitForCounts(1, 2));
    AutoTrade(kEur);
    // Only EUR/USD's trade and limit end, and the log counts them as 1 filled and 1 entry; the
    // USD/JPY trade stays.
    Api().ExitAll(kEur, 0);
    ASSERT_TRUE(WaitForCounts(0, 1));
    EXPECT_EQ(OnlyTrade().GetSymbol(), kJpy);
    bool logged = false;
    for (const std::string& line : Api().GetTradingLogLines(kEur)) {
        logged = logged || line.find("Exit All(1 filled, 1 entry) Orders.") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// A FIFO market buy with a stop and a limit: the trade and its exit pair.
class PlyxOcoCancelTest : public PlyxOrdersFixture {
protected:
    // The stop is 40 pips below the bid and the limit 80 pips above it. On a FIFO account they
    // come back as one OCO order, which is awaited until both partner ids are set.
    void SetUp() override {
        LogInAs("fifo");
        const double bid = Runtime().Bid(kEur);
        Send(kEur, true, OrderKind::Market, 0.0, 1, bid - 0.0040, bid + 0.0080);
        ASSERT_TRUE(WaitUntil([&] {
            const auto orders = Orders();
            return orders.size() == 1 && !orders.begin()->second.OcoLimitOrderID.empty() &&
                   !orders.begin()->second.OcoStopOrderID.empty();
        }));
        m_pair = OnlyOrder();
    }

    PLYX_Order m_pair;
};

TEST_F(PlyxOcoCancelTest, CancellingOneMemberAloneLeavesThePartnerAsAnOrderOfItsOwnKind) {
    // The pair is cached under its first member, the limit.
    ASSERT_EQ(m_pair.GetOrderKind(), static_cast<int>(OrderKind::Limit));
    // Passing 0 cancels only the named limit member. The stop partner then stands alone under its
    // own id, at the pair's stop rate, and no longer counts as OCO.
    EXPECT_TRUE(Api().DeleteOrder(m_pair.OrderID, 0));
    ASSERT_TRUE(WaitUntil([&] {
        const auto orders = Orders();
        return orders.size() == 1 && orders.begin()->first == m_pair.OcoStopOrderID;
    }));
    const PLYX_Order stop = OnlyOrder();
    EXPECT_EQ(stop.GetOrderKind(), static_cast<int>(OrderKind::Stop));
    EXPECT_NEAR(stop.Rate, m_pair.Stop, 1e-9);
    EXPECT_FALSE(stop.IsOco());
    // It still protects the trade on its own.
    EXPECT_EQ(Trades().size(), 1u);
}

TEST_F(PlyxOcoCancelTest, CancellingWithThePartnerEndsBoth) {
    // Passing 1 cancels the partner too, leaving no orders and one trade.
    EXPECT_TRUE(Api().DeleteOrder(m_pair.OrderID, 1));
    ASSERT_TRUE(WaitForCounts(0, 1));
}

TEST_F(PlyxOcoCancelTest, AStopOrLimitIdIsNotRecognisedOnAFifoAccount) {
    // On a FIFO account the stop and limit are orders, so a trade id with -L names nothing and the
    // call answers false.
    EXPECT_FALSE(Api().DeleteOrder(OnlyTrade().TradeID + "-L", 1));
}

TEST_F(PlyxClosingTest, AnIdWithLimitSuffixRemovesThatLimit) {
    LogInAs("demo");
    const double bid = Runtime().Bid(kEur);
    // On a non-FIFO account the stop and limit live on the trade row itself.
    Send(kEur, true, OrderKind::Market, 0.0, 1, bid - 0.0040, bid + 0.0080);
    ASSERT_TRUE(WaitUntil([&] {
        const auto trades = Trades();
        return trades.size() == 1 && trades.begin()->second.Limit > 0.0 && trades.begin()->second.Stop > 0.0;
    }));
    const std::string id = OnlyTrade().TradeID;
    EXPECT_TRUE(Api().DeleteOrder(id + "-L", 1));
    // The limit is cleared in the cache before the runtime steps, and it stays cleared after the
    // runtime's update, while the stop is untouched.
    EXPECT_EQ(OnlyTrade().Limit, 0.0);
    EXPECT_GT(OnlyTrade().Stop, 0.0);
    Runtime().Step();
    ASSERT_TRUE(WaitUntil([&] { return OnlyTrade().Limit == 0.0; }));
    EXPECT_GT(OnlyTrade().Stop, 0.0);
    EXPECT_FALSE(Api().DeleteOrder(id, 1));  // a trade id names no order
}

TEST_F(PlyxClosingTest, ACancelTheRuntimeRefusesAnswersFalseAndIsReported) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Limit, Runtime().Ask(kEur) - 0.0100, 1);
    ASSERT_TRUE(WaitForCounts(1, 0));
    const std::string id = OnlyOrder().OrderID;
    Runtime().FailCall("DeleteOrder", "Order is being executed.");
    ExpectBox();
    // A refused cancel answers false, keeps the order cached and shows the runtime's message in a
    // box.
    EXPECT_FALSE(Api().DeleteOrder(id, 1));
    Pump();
    EXPECT_EQ(Orders().count(id), 1u);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_NE(Prompts()[0].text.find("Order is being executed."), std::string::npos);

    // A local order is the trading core's to cancel.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 1.0, 1, 1);
    // A local order exists only in the trading core, so deleting it succeeds without the runtime.
    const std::string local = Api().CreateLocalOrder(kEur, true, OrderKind::Limit, entry, 0, true);
    EXPECT_TRUE(Api().DeleteOrder(local, 1));
    EXPECT_TRUE(LocalOrders().empty());
}

}  // namespace
}  // namespace plyx_test
