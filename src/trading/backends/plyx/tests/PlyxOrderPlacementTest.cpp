// Placing local orders with the forex runtime: market and entry orders, the
// stops and limits attached once the runtime reports the order or its trade,
// the opposite exit orders of a first-in-first-out account, and refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/Eventually.h"
#include "trading/backends/plyx/tests/PlyxOrdersFixture.h"

namespace plyx_test {
namespace {

using TRAPI::OrderKind;
using TRAPI::PLYX::PLYX_Order;
using TRAPI::PLYX::PLYX_Trade;

using PlyxOrderPlacementTest = PlyxOrdersFixture;

// A market buy of 2 lots becomes a trade of 2 lots, which is 20 thousand units. Once it fills, the
// local order is removed.
TEST_F(PlyxOrderPlacementTest, MarketBuyBecomesATradeOfItsLotsAndTheLocalOrderGoes) {
    LogInAs("demo");
    const std::string local = Send(kEur, true, OrderKind::Market, 0.0, 2);
    ASSERT_TRUE(WaitForCounts(0, 1));
    const PLYX_Trade trade = OnlyTrade();
    EXPECT_TRUE(trade.IsBuy());
    EXPECT_EQ(trade.Lot, 2);  // 20000 units of the runtime
    EXPECT_EQ(trade.AmountK, 20);
    EXPECT_EQ(trade.GetSymbol(), kEur);
    EXPECT_TRUE(WaitUntil([&] { return LocalOrders().empty(); }));
    EXPECT_TRUE(Prompts().empty());
    const auto created = DeskCalls("CreateOrder");
    ASSERT_EQ(created.size(), 1u);
    // A single CreateOrder for 20000 units at rate 0, with the flag set. Its ID becomes the
    // trade's OpenOrderID.
    EXPECT_EQ(created[0].amount, 20000);
    EXPECT_TRUE(created[0].flag);
    EXPECT_EQ(created[0].rate, 0.0);
    EXPECT_EQ(created[0].id, trade.OpenOrderID);
}

TEST_F(PlyxOrderPlacementTest, EntryOrderGetsItsLimitAndStopOnceTheRuntimeReportsIt) {
    LogInAs("demo");
    const double ask = Runtime().Ask(kEur);
    // A buy stop 0.0050 above the ask stays working. Its stop sits 0.0030 below and its limit
    // 0.0060 above the entry.
    const double entry = ask + 0.0050;
    Send(kEur, true, OrderKind::Stop, entry, 1, entry - 0.0030, entry + 0.0060);
    ASSERT_TRUE(WaitUntil([&] {
        const auto orders = Orders();
        return orders.size() == 1 && orders.begin()->second.Stop > 0.0 && orders.begin()->second.Limit > 0.0;
    }));
    const PLYX_Order order = OnlyOrder();
    EXPECT_EQ(order.GetOrderKind(), static_cast<int>(OrderKind::Stop));
    EXPECT_NEAR(order.Rate, entry, 1e-9);
    EXPECT_NEAR(order.Stop, entry - 0.0030, 1e-9);
    EXPECT_NEAR(order.Limit, entry + 0.0060, 1e-9);
    EXPECT_FALSE(order.InOcoGroup);
    EXPECT_TRUE(LocalOrders().empty());
    // One order, then its limit and its stop.
    EXPECT_EQ(DeskCalls("CreateOrder").size(), 1u);
    // The limit is attached first (flag clear), then the stop (flag set).
    const auto attached = DeskCalls("SetOrderStopLimit");
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_FALSE(attached[0].flag);
    EXPECT_TRUE(attached[1].flag);

    // When the price reaches it the trade takes the stop and limit over.
    ASSERT_TRUE(Runtime().SetPrice(kEur, entry + 0.0005));
    ASSERT_TRUE(WaitForCounts(0, 1));
    ASSERT_TRUE(WaitUntil([&] { return Trades().begin()->second.Stop > 0.0; }));
    const PLYX_Trade trade = OnlyTrade();
    EXPECT_NEAR(trade.Stop, entry - 0.0030, 1e-9);
    EXPECT_NEAR(trade.Limit, entry + 0.0060, 1e-9);
}

TEST_F(PlyxOrderPlacementTest, MarketOrderStopAndLimitAttachToItsTrade) {
    LogInAs("demo");
    const double bid = Runtime().Bid(kJpy);
    // A sell of 3 lots of USD/JPY with its stop 0.50 above and its limit 0.80 below the bid.
    Send(kJpy, false, OrderKind::Market, 0.0, 3, bid + 0.50, bid - 0.80);
    ASSERT_TRUE(WaitUntil([&] {
        const auto trades = Trades();
        return trades.size() == 1 && trades.begin()->second.Stop > 0.0 && trades.begin()->second.Limit > 0.0;
    }));
    const PLYX_Trade trade = OnlyTrade();
    EXPECT_FALSE(trade.IsBuy());
    EXPECT_EQ(trade.Lot, 3);
    EXPECT_NEAR(trade.Stop, bid + 0.50, 1e-9);
    EXPECT_NEAR(trade.Limit, bid - 0.80, 1e-9);
    EXPECT_TRUE(Orders().empty());
    // A trade takes its stop first.
    const auto attached = DeskCalls("SetTradeStopLimit");
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_TRUE(attached[0].flag);
    EXPECT_FALSE(attached[1].flag);
}

TEST_F(PlyxOrderPlacementTest, OnAFifoAccountStopAndLimitAreAnOcoPairOfOppositeEntryOrders) {
    LogInAs("fifo");
    ASSERT_TRUE(Api().IsFifo());
    const double bid = Runtime().Bid(kEur);
    // A FIFO buy of 2 lots with a stop at bid - 0.0040 and a limit at bid + 0.0080.
    Send(kEur, true, OrderKind::Market, 0.0, 2, bid - 0.0040, bid + 0.0080);
    ASSERT_TRUE(WaitUntil([&] {
        const auto orders = Orders();
        return Trades().size() == 1 && orders.size() == 1 && !orders.begin()->second.OcoStopOrderID.empty() &&
               !orders.begin()->second.OcoLimitOrderID.empty();
    }));
    const PLYX_Trade trade = OnlyTrade();
    // The pair is cached as one order carrying both prices.
    const PLYX_Order pair = OnlyOrder();
    EXPECT_TRUE(pair.InOcoGroup);
    // The exit pair sells the 2 lots bought, and it holds both prices.
    EXPECT_FALSE(pair.IsBuy());
    EXPECT_EQ(pair.Lot, 2);
    EXPECT_NEAR(pair.Stop, bid - 0.0040, 1e-9);
    EXPECT_NEAR(pair.Limit, bid + 0.0080, 1e-9);
    EXPECT_NE(pair.OcoStopOrderID, pair.OcoLimitOrderID);
    // The trade keeps no stop of its own; its exits are remembered by the
    // order that opened it.
    EXPECT_EQ(trade.Stop, 0.0);
    const TRAPI::PLYX::apiPLYX::FifoExits exits = Api().GetFifoExits(trade.OpenOrderID);
    EXPECT_EQ(exits.stopId, pair.OcoStopOrderID);
    EXPECT_EQ(exits.limitId, pair.OcoLimitOrderID);
    // The market order, then a limit and a stop on the other side for the
    // same amount, joined in one group.
    const auto created = DeskCalls("CreateOrder");
    // Three CreateOrder calls: the market order (flag set), then the limit and the stop (flag
    // clear), each for 20000 units. The two exits are grouped limit first.
    ASSERT_EQ(created.size(), 3u);
    EXPECT_TRUE(created[0].flag);
    for (const std::size_t exit : {1u, 2u}) {
        EXPECT_FALSE(created[exit].flag);
        EXPECT_EQ(created[exit].amount, 20000);
    }
    EXPECT_EQ(created[1].id, pair.OcoLimitOrderID);
    EXPECT_EQ(created[2].id, pair.OcoStopOrderID);
    const auto groups = DeskCalls("CreateOcoGroup");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].members, (std::vector<std::string>{pair.OcoLimitOrderID, pair.OcoStopOrderID}));
}

TEST_F(PlyxOrderPlacementTest, AnOrderOfASymbolWithoutOfferIsReportedAndKept) {
    LogInAs("demo");
    ExpectBox();
    // XAU/ZZZ has no runtime offer. The box quotes the runtime's error and the local order's ID,
    // and the local order is kept.
    const std::string local = Send("XAU/ZZZ", true, OrderKind::Market, 0.0, 1);
    Pump();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Order Error");
    EXPECT_NE(Prompts()[0].text.find("No offer exists for specified instrument."), std::string::npos);
    EXPECT_NE(Prompts()[0].text.find(local), std::string::npos);
    EXPECT_EQ(LocalOrders().count(local), 1u);
}

TEST_F(PlyxOrderPlacementTest, AnAmountBeyondTheRuntimesRangeIsRefusedBeforeAnythingIsPlaced) {
    LogInAs("demo");
    // 300,000 lots of 10,000 units do not fit the runtime's 32-bit amount.
    ExpectBox();
    const std::string local = Send(kEur, true, OrderKind::Market, 0.0, 300000);
    Pump();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Order Error");
    EXPECT_EQ(LocalOrders().count(local), 1u);
    // Even after a runtime step, no trade appears.
    Runtime().Step();
    Pump();
    EXPECT_TRUE(Trades().empty());
}

TEST_F(PlyxOrderPlacementTest, ARefusedOrderIsRemovedAndReported) {
    LogInAs("demo");
    // The refused CreateOrder deletes the local order and shows the runtime's message inside a
    // fixed text.
    Runtime().FailCall("CreateOrder", "Not enough margin.");
    ExpectBox();
    const std::string local = Send(kEur, true, OrderKind::Market, 0.0, 1);
    Pump();
    EXPECT_TRUE(LocalOrders().empty());
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Order could not be placed");
    EXPECT_EQ(Prompts()[0].text,
              "The order you were trying to place was not accepted by PLYX. The error was:\n\nNot enough "
              "margin.\n\nThe order has been deleted. Please try again.");
}

TEST_F(PlyxOrderPlacementTest, ARefusedAutoPilotOrderIsLoggedAndExitsTheSymbol) {
    LogInAs("demo");
    // The first buy opens a trade before auto-trading begins on EUR/USD.
    Send(kEur, true, OrderKind::Market, 0.0, 1);
    ASSERT_TRUE(WaitForCounts(0, 1));
    AutoTrade(kEur);
    Runtime().FailCall("CreateOrder", "Trading is disabled.");
    // The refused auto-pilot buy shows no box. Instead it logs a rejection, and the symbol's exit
    // closes the open trade, leaving one closed trade.
    Send(kEur, true, OrderKind::Market, 0.0, 1);
    // The exit runs on the GUI thread once the sender's locks are released.
    ASSERT_TRUE(WaitForCounts(0, 0));
    EXPECT_TRUE(Prompts().empty());
    const std::vector<std::string> lines = Api().GetTradingLogLines(kEur);
    bool rejected = false;
    for (const std::string& line : lines) {
        rejected = rejected || line.find("Rejected Order... Trading is disabled. Exit All!") != std::string::npos;
    }
    EXPECT_TRUE(rejected);
    EXPECT_TRUE(WaitUntil([&] { return ClosedTrades().size() == 1; }));
}

TEST_F(PlyxOrderPlacementTest, ARefusedAttachedStopIsShownOnTheGuiThreadNotTheEventThread) {
    LogInAs("demo");
    Runtime().FailCall("SetOrderStopLimit", "Stop is too close to the market.");
    ExpectBox();
    const double entry = Runtime().Ask(kEur) + 0.0050;
    // A buy stop with an attached stop that the runtime refuses.
    Send(kEur, true, OrderKind::Stop, entry, 1, entry - 0.0030);
    // The event thread reports the order and tries the stop; the box waits
    // for the GUI thread's loop.
    ASSERT_TRUE(testing_support::Eventually([&] { return Api().CopyOrders().size() == 1; }));
    EXPECT_TRUE(Prompts().empty());
    ASSERT_TRUE(WaitUntil([&] { return Prompts().size() == 1; }));
    EXPECT_EQ(Prompts()[0].caption, "Order could not be placed");
    EXPECT_EQ(Prompts()[0].text,
              "Could not add attached stop while placing PLYX order. The PLYX error was:\n\nStop is too close "
              "to the market.\n\nThe attached stop has not been placed.");
    // The order stands without its stop.
    EXPECT_EQ(OnlyOrder().Stop, 0.0);
}

TEST_F(PlyxOrderPlacementTest, WhenTheOcoPartsCannotBeMadeTheExitsStandAloneAndTheUserIsTold) {
    LogInAs("fifo");
    // The OCO parts cannot be made, so the FIFO exits are placed as two standalone orders next to
    // the trade. Neither is in a group, and one prompt tells the user.
    Runtime().FailCall("CreateOcoParts", "no class");
    ExpectBox();
    const double bid = Runtime().Bid(kEur);
    Send(kEur, true, OrderKind::Market, 0.0, 1, bid - 0.0040, bid + 0.0080);
    ASSERT_TRUE(WaitForCounts(2, 1));
    for (const auto& [id, order] : Orders()) {
        EXPECT_FALSE(order.InOcoGroup) << id;
    }
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, "Cannot initialize OCO parts.");
}

}  // namespace
}  // namespace plyx_test
