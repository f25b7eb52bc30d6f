// Changing working orders and open trades: stops, limits, entry prices and
// legs, the exit orders of a first-in-first-out trade, removing a stop or
// limit, brackets, and temporary local copies.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "trading/backends/plyx/tests/PlyxOrdersFixture.h"

namespace plyx_test {
namespace {

using TRAPI::DrawnOrder;
using TRAPI::OrderKind;
using TRAPI::PLYX::PLYX_Order;
using TRAPI::PLYX::PLYX_Trade;

using PlyxOrderChangesTest = PlyxOrdersFixture;

TEST_F(PlyxOrderChangesTest, AWorkingOrdersStopLimitAndEntryMove) {
    LogInAs("demo");
    const double entry = Runtime().Ask(kEur) - 0.0100;
    Send(kEur, true, OrderKind::Limit, entry, 1, entry - 0.0030, entry + 0.0050);
    ASSERT_TRUE(WaitUntil([&] { return Orders().size() == 1 && Orders().begin()->second.Limit > 0.0; }));
    const PLYX_Order order = OnlyOrder();

    // The edits move the limit to entry + 0.0070, the stop to entry - 0.0040, and the entry itself
    // 0.0010 lower, all in one change.
    const DrawnOrder drawn = Drawn(order, [&](DrawnOrder& d) {
        d.SetLimitPrice(entry + 0.0070);
        d.SetStopPrice(entry - 0.0040);
        TRAPI::OrderPoint point = order.GetEntryPoint();
        point.price = entry - 0.0010;
        d.SetEntryPoint(point);
    });
    // Drains earlier posts, so the later call sees only the notices caused by this change.
    NewOrderPosts();
    EXPECT_TRUE(Api().ChangeOrder(drawn, 0));
    // Stop and limit are cached at once; the entry follows the runtime.
    EXPECT_NEAR(OnlyOrder().Limit, entry + 0.0070, 1e-9);
    EXPECT_NEAR(OnlyOrder().Stop, entry - 0.0040, 1e-9);
    // The new entry rate shows up only after the runtime reports the changed order. Once it does,
    // the cached limit must still hold the new value.
    ASSERT_TRUE(WaitUntil([&] { return std::abs(OnlyOrder().Rate - (entry - 0.0010)) < 1e-9; }));
    EXPECT_NEAR(OnlyOrder().Limit, entry + 0.0070, 1e-9);
    const auto posts = NewOrderPosts();
    ASSERT_FALSE(posts.empty());
    // Only the first post is checked: it names the changed symbol with LPARAM 1.
    EXPECT_EQ(posts.front(), std::make_pair(std::string(kEur), LPARAM{1}));
    // No prompt appears, because the runtime accepted the change.
    EXPECT_TRUE(Prompts().empty());

    // The same limit, or a limit of 0, sends nothing and changes nothing.
    const PLYX_Order moved = OnlyOrder();
    // A limit of 0 counts as no change. ChangeOrder answers false and the cached limit stays at
    // entry + 0.0070.
    EXPECT_FALSE(Api().ChangeOrder(Drawn(moved, [&](DrawnOrder& d) { d.SetLimitPrice(0.0); }), 0));
    EXPECT_NEAR(OnlyOrder().Limit, entry + 0.0070, 1e-9);
}

// A working buy limit whose stop sits at entry - 0.0030.
TEST_F(PlyxOrderChangesTest, ARefusedStopChangeIsReportedAndTheCachedStopStays) {
    LogInAs("demo");
    const double entry = Runtime().Ask(kEur) - 0.0100;
    Send(kEur, true, OrderKind::Limit, entry, 1, entry - 0.0030);
    ASSERT_TRUE(WaitUntil([&] { return Orders().size() == 1 && Orders().begin()->second.Stop > 0.0; }));
    const PLYX_Order order = OnlyOrder();
    // FailCall makes the runtime refuse the next SetOrderStopLimit with this text, and ExpectBox
    // prepares for the message box that follows.
    Runtime().FailCall("SetOrderStopLimit", "Rate is out of range.");
    ExpectBox();
    EXPECT_FALSE(Api().ChangeOrder(Drawn(order, [&](DrawnOrder& d) { d.SetStopPrice(entry - 0.0060); }), 0));
    // Pump lets the GUI loop show the box. The cached stop must still be entry - 0.0030, not entry
    // - 0.0060.
    Pump();
    EXPECT_NEAR(OnlyOrder().Stop, entry - 0.0030, 1e-9);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Error Moving Order");
    EXPECT_EQ(Prompts()[0].text, "Rate is out of range.");
}

TEST_F(PlyxOrderChangesTest, LocalAndTemporaryOrdersNeverReachTheRuntime) {
    LogInAs("demo");
    TRAPI::OrderPoint entry;
    // The local order is made from this entry point and never reaches the runtime.
    entry.Set(plat::OleDate(), 1.0, 1, 1);
    const std::string local = Api().CreateLocalOrder(kEur, true, OrderKind::Limit, entry, 0, true);
    const auto locals = LocalOrders();
    ASSERT_EQ(locals.count(local), 1u);
    // The trading core applies it; the answer is false all the same.
    DrawnOrder drawn;
    drawn.SetOrder(locals.at(local), SharedApi());
    drawn.Activate();
    drawn.SetStopPrice(0.9);
    // The trading core applies the stop change to the local copy while the DrawnOrder is active.
    // The runtime is never called, so ChangeOrder still answers false, yet the local order's stop
    // reads 0.9 afterwards.
    drawn.Deactivate();
    EXPECT_FALSE(Api().ChangeOrder(drawn, 0));
    EXPECT_DOUBLE_EQ(LocalOrders().at(local)->GetStopPrice(), 0.9);

    PLYX_Order temp;
    temp.OrderID = "temp-77";
    temp.Instrument = kEur;
    // An ID of "temp-77" belongs to no runtime order. The change answers false, and Pump shows
    // that no prompt is raised for it.
    EXPECT_FALSE(Api().ChangeOrder(Drawn(temp, [](DrawnOrder& d) { d.SetStopPrice(1.1); }), 0));
    Pump();
    EXPECT_TRUE(Prompts().empty());
}

// A market buy of 1 lot becomes the only trade. Its stop goes to bid - 0.0050, its limit to bid +
// 0.0050, and leg 1 gets kind 3 with time frame 5.
TEST_F(PlyxOrderChangesTest, AnOpenTradesStopAndLimitAndItsTrailingLeg) {
    LogInAs("demo");
    Send(kEur, true, OrderKind::Market, 0.0, 1);
    ASSERT_TRUE(WaitForCounts(0, 1));
    const double bid = Runtime().Bid(kEur);
    const PLYX_Trade trade = OnlyTrade();
    EXPECT_TRUE(Api().ChangeOrder(Drawn(trade,
                                        [&](DrawnOrder& d) {
                                            d.SetStopPrice(bid - 0.0050);
                                            d.SetLimitPrice(bid + 0.0050);
                                            d.SetLegKind(1, 3);
                                            d.SetLegTimeFrame(1, 5);
                                        }),
                                  0));
    // The stop and the leg settings are cached at once.
    EXPECT_NEAR(OnlyTrade().Stop, bid - 0.0050, 1e-9);
    EXPECT_EQ(OnlyTrade().GetLegKind(1), 3);
    EXPECT_EQ(OnlyTrade().GetLegTimeFrame(1), 5);
    // The limit arrives only after the runtime steps and reports the trade again. The stop must
    // survive that report.
    Runtime().Step();
    ASSERT_TRUE(WaitUntil([&] { return std::abs(OnlyTrade().Limit - (bid + 0.0050)) < 1e-9; }));
    EXPECT_NEAR(OnlyTrade().Stop, bid - 0.0050, 1e-9);

    // Removing the stop ends its trailing; removing the limit (any which but
    // 1) leaves the legs alone.
    EXPECT_TRUE(Api().RemoveStopLimit(trade.TradeID, 2));
    EXPECT_EQ(OnlyTrade().Limit, 0.0);
    EXPECT_EQ(OnlyTrade().GetLegKind(1), 3);
    EXPECT_TRUE(Api().RemoveStopLimit(trade.TradeID, 1));
    EXPECT_EQ(OnlyTrade().Stop, 0.0);
    EXPECT_EQ(OnlyTrade().GetLegKind(1), 0);
    EXPECT_FALSE(Api().RemoveStopLimit("no-such-id", 1));
}

TEST_F(PlyxOrderChangesTest, ARefusedRemovalIsReportedAndAnswersFalse) {
    LogInAs("demo");
    const double bid = Runtime().Bid(kEur);
    // The market buy is sent with a stop at bid - 0.0050, and the wait ends once the trade carries
    // it.
    Send(kEur, true, OrderKind::Market, 0.0, 1, bid - 0.0050);
    ASSERT_TRUE(WaitUntil([&] { return Trades().size() == 1 && Trades().begin()->second.Stop > 0.0; }));
    Runtime().FailCall("RemoveTradeStopLimit", "Busy.");
    ExpectBox();
    EXPECT_FALSE(Api().RemoveStopLimit(OnlyTrade().TradeID, 1));
    Pump();
    ASSERT_EQ(Prompts().size(), 1u);
    // The caption names the stop. The text is the runtime's message followed by "Please try
    // again." The trade keeps its stop.
    EXPECT_EQ(Prompts()[0].caption, "Couldn't remove stop.");
    EXPECT_EQ(Prompts()[0].text, "Busy.\n\nPlease try again.");
    EXPECT_GT(OnlyTrade().Stop, 0.0);
}

// A FIFO market buy with a stop and a limit: the trade and its exit pair.
class PlyxFifoChangesTest : public PlyxOrdersFixture {
protected:
    // Logs in to the FIFO account and buys 2 lots with a stop at bid - 0.0040 and a limit at bid +
    // 0.0080. The wait ends once the exit pair is cached as one order holding both member IDs.
    // m_bid and m_pair keep the starting values for the tests to compare against.
    void SetUp() override {
        LogInAs("fifo");
        m_bid = Runtime().Bid(kEur);
        Send(kEur, true, OrderKind::Market, 0.0, 2, m_bid - 0.0040, m_bid + 0.0080);
        ASSERT_TRUE(WaitUntil([&] {
            const auto orders = Orders();
            return Trades().size() == 1 && orders.size() == 1 && !orders.begin()->second.OcoLimitOrderID.empty() &&
                   !orders.begin()->second.OcoStopOrderID.empty();
        }));
        m_pair = OnlyOrder();
    }

    double m_bid = 0.0;
    PLYX_Order m_pair;
};

// ClearDeskCalls empties the runtime's call record, so the counts below cover only these changes.
TEST_F(PlyxFifoChangesTest, ChangingTheTradesStopAndLimitMovesItsExitsInsteadOfAddingNewOnes) {
    const PLYX_Trade trade = OnlyTrade();
    Runtime().ClearDeskCalls();
    EXPECT_TRUE(Api().ChangeOrder(Drawn(trade,
                                        [&](DrawnOrder& d) {
                                            d.SetStopPrice(m_bid - 0.0060);
                                            d.SetLimitPrice(m_bid + 0.0100);
                                        }),
                                  0));
    ASSERT_TRUE(WaitUntil([&] {
        const auto orders = Orders();
        return orders.size() == 1 && std::abs(orders.begin()->second.Stop - (m_bid - 0.0060)) < 1e-9 &&
               std::abs(orders.begin()->second.Limit - (m_bid + 0.0100)) < 1e-9;
    }));
    const PLYX_Order moved = OnlyOrder();
    // The pair keeps both member IDs, so the exits were moved and not replaced.
    EXPECT_EQ(moved.OcoStopOrderID, m_pair.OcoStopOrderID);
    EXPECT_EQ(moved.OcoLimitOrderID, m_pair.OcoLimitOrderID);

    // A stop alone moves too.
    EXPECT_TRUE(Api().ChangeOrder(Drawn(trade, [&](DrawnOrder& d) { d.SetStopPrice(m_bid - 0.0070); }), 0));
    ASSERT_TRUE(WaitUntil([&] { return std::abs(OnlyOrder().Stop - (m_bid - 0.0070)) < 1e-9; }));
    EXPECT_EQ(Orders().size(), 1u);
    EXPECT_TRUE(DeskCalls("CreateOrder").empty());
    // Three rate changes and no CreateOrder: two from the first change (stop and limit) and one
    // from the stop-only change.
    EXPECT_EQ(DeskCalls("ChangeOrderRate").size(), 3u);
}

TEST_F(PlyxFifoChangesTest, ATradeWhoseExitsAreGonePlacesNewOnes) {
    const PLYX_Trade trade = OnlyTrade();
    // Deleting the pair leaves the trade with no exits, so WaitForCounts(0, 1) expects no orders
    // and one trade.
    ASSERT_TRUE(Api().DeleteOrder(m_pair.OrderID, 1));
    ASSERT_TRUE(WaitForCounts(0, 1));
    Runtime().ClearDeskCalls();
    EXPECT_TRUE(Api().ChangeOrder(Drawn(trade,
                                        [&](DrawnOrder& d) {
                                            d.SetStopPrice(m_bid - 0.0060);
                                            d.SetLimitPrice(m_bid + 0.0100);
                                        }),
                                  0));
    // With no exits to move, the change places two new exit orders and joins them in one OCO
    // group.
    EXPECT_EQ(DeskCalls("CreateOrder").size(), 2u);
    EXPECT_EQ(DeskCalls("CreateOcoGroup").size(), 1u);
    ASSERT_TRUE(WaitUntil([&] {
        const auto orders = Orders();
        return orders.size() == 1 && std::abs(orders.begin()->second.Stop - (m_bid - 0.0060)) < 1e-9 &&
               std::abs(orders.begin()->second.Limit - (m_bid + 0.0100)) < 1e-9;
    }));
}

TEST_F(PlyxFifoChangesTest, APairsLimitMovesItsLimitMember) {
    // Changing the pair's limit updates the cached limit before the runtime reports anything.
    EXPECT_TRUE(Api().ChangeOrder(Drawn(m_pair, [&](DrawnOrder& d) { d.SetLimitPrice(m_bid + 0.0120); }), 0));
    EXPECT_NEAR(OnlyOrder().Limit, m_bid + 0.0120, 1e-9);
    // The runtime's change of the member keeps the pair's record.
    Runtime().Step();
    ASSERT_TRUE(WaitUntil([&] { return std::abs(OnlyOrder().Limit - (m_bid + 0.0120)) < 1e-9; }));
    EXPECT_EQ(OnlyOrder().OcoLimitOrderID, m_pair.OcoLimitOrderID);
    EXPECT_EQ(Orders().size(), 1u);
}

TEST_F(PlyxFifoChangesTest, RemovingThePairsStopDeletesTheStopMember) {
    // Removing the stop (value 1) deletes the stop member. What stays is a single order that is no
    // longer in an OCO group, with stop 0.
    EXPECT_TRUE(Api().RemoveStopLimit(m_pair.OrderID, 1));
    EXPECT_EQ(OnlyOrder().Stop, 0.0);
    EXPECT_FALSE(OnlyOrder().InOcoGroup);
}

// SetLocalOrderBracket takes an ID, a leg kind, a time frame, a price, a break-even flag and a leg
// index. With a leg index of -1 it moves the stop. Otherwise it sets that leg, as the calls below
// show.
TEST_F(PlyxOrderChangesTest, BracketsApplyOnlyToTheLegsAStopOrderOrAStopHas) {
    LogInAs("demo");
    const double entry = Runtime().Ask(kEur) - 0.0100;
    Send(kEur, true, OrderKind::Limit, entry, 1);
    Send(kJpy, true, OrderKind::Market, 0.0, 1);
    ASSERT_TRUE(WaitForCounts(1, 1));
    const PLYX_Order limitOrder = OnlyOrder();
    const PLYX_Trade trade = OnlyTrade();
    // Leg 0 of a limit order, and the stop of a trade without one: nothing.
    EXPECT_FALSE(Api().SetLocalOrderBracket(limitOrder.OrderID, 2, 5, 10.0, false, 0));
    // The JPY trade has no stop yet, so moving its stop with leg -1 answers false and the stop
    // stays 0.
    EXPECT_FALSE(Api().SetLocalOrderBracket(trade.TradeID, 0, 0, Runtime().Bid(kJpy) - 0.5, false, -1));
    EXPECT_EQ(OnlyTrade().Stop, 0.0);

    // A trade with a stop: its stop and its trailing leg.
    const double stop = Runtime().Bid(kJpy) - 0.50;
    EXPECT_TRUE(Api().ChangeOrder(Drawn(trade, [&](DrawnOrder& d) { d.SetStopPrice(stop); }), 0));
    // Once a stop exists, leg -1 moves it 0.10 lower, to stop - 0.10.
    EXPECT_TRUE(Api().SetLocalOrderBracket(trade.TradeID, 0, 0, stop - 0.10, false, -1));
    EXPECT_NEAR(OnlyTrade().Stop, stop - 0.10, 1e-9);
    // Leg 1 takes kind 4, time frame 15 and break-even in a single call.
    EXPECT_TRUE(Api().SetLocalOrderBracket(trade.TradeID, 4, 15, 20.0, true, 1));
    EXPECT_EQ(OnlyTrade().GetLegKind(1), 4);
    EXPECT_EQ(OnlyTrade().GetLegTimeFrame(1), 15);
    EXPECT_TRUE(OnlyTrade().GetLegBreakEven(1));

    // A refused change is not reported as done.
    Runtime().FailCall("SetTradeStopLimit", "Busy.");
    ExpectBox();
    // The refused SetTradeStopLimit makes the bracket answer false. Pump lets the expected box
    // show.
    EXPECT_FALSE(Api().SetLocalOrderBracket(trade.TradeID, 0, 0, stop - 0.20, false, -1));
    Pump();
}

// With no orders or trades, updating trailing orders posts no notice and makes no runtime call.
TEST_F(PlyxOrderChangesTest, TrailingWithoutOrdersTellsNothing) {
    LogInAs("demo");
    Pump();
    NewOrderPosts();
    Api().UpdateTrailingOrders(true);
    Pump();
    EXPECT_TRUE(NewOrderPosts().empty());
    EXPECT_TRUE(Runtime().DeskCalls().empty());
}

TEST_F(PlyxOrderChangesTest, ATemporaryCopyOfAWorkingOrderIsNeverSent) {
    LogInAs("demo");
    const double entry = Runtime().Ask(kEur) - 0.0100;
    // A sell limit of 2 lots placed 0.0200 above the ask stays working.
    Send(kEur, false, OrderKind::Limit, entry + 0.0300, 2);
    ASSERT_TRUE(WaitForCounts(1, 0));
    const PLYX_Order order = OnlyOrder();
    const std::string temp = Api().MakeTempLocalOrder(order.OrderID);
    // The copy's ID is "TEMP-" followed by the order's ID. It keeps the side, the order kind and
    // the quantity, and it is not marked local.
    EXPECT_EQ(temp, "TEMP-" + order.OrderID);
    const auto locals = LocalOrders();
    ASSERT_EQ(locals.count(temp), 1u);
    const auto& copy = *locals.at(temp);
    EXPECT_FALSE(copy.IsBuy());
    EXPECT_FALSE(copy.IsLocal());
    EXPECT_EQ(copy.GetOrderKind(), order.GetOrderKind());
    EXPECT_EQ(copy.GetEntryPoint().quantity, 2);
    // An unknown order ID yields an empty string.
    EXPECT_TRUE(Api().MakeTempLocalOrder("no-such-order").empty());

    // A submission pass does not send it again.
    Api().SendLocalOrders(std::string());
    Runtime().Step();
    Pump();
    EXPECT_EQ(Orders().size(), 1u);
    EXPECT_TRUE(Trades().empty());
}

}  // namespace
}  // namespace plyx_test
