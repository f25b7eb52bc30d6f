// Placing, changing, cancelling, closing and reversing orders and positions
// at the simulated broker, and exit-all.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "trading/DrawnOrder.h"
#include "trading/OrderCharts.h"
#include "trading/backends/gvx/tests/GvxOrdersFixture.h"

namespace gvx_test {
namespace {

using GVXAPICOM::kSideBuy;
using GVXAPICOM::kSideSell;
using TRAPI::Order;
using TRAPI::OrderKind;
using TRAPI::GVX::apiGVX;
using TRAPI::GVX::GVX_Order;

using GvxOrderOperationsTest = GvxOrdersFixture;

// Broker order ids are the decimal text of the order's number, the key used by Working(),
// DeleteOrder and CancelOrder below.
std::string Number(const std::shared_ptr<GVXAPICOM::GvxOrder>& order) {
    return std::to_string(order->Number());
}

TEST(GvxBrokerOrderNumber, OnlyAWholeDecimalNumberNamesAnOrder) {
    // Only plain non-negative decimals that fit an int32 name an order; a leading space, a sign, a
    // suffix, the TEMP- prefix of temp copies and 99999999999, beyond 2147483647, all give
    // nothing.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12},
        {"0", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"-1", std::nullopt},
        {"TEMP-12", std::nullopt},
        {"99999999999", std::nullopt},
        {"ESH9", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(apiGVX::BrokerOrderNumber(text), number) << '"' << text << '"';
    }
}

TEST(GvxRoundDownToMove, RoundsDownToTheMinimumMoveWithoutLosingExactPrices) {
    struct Case {
        double price;
        int decimals;
        double move;
        double rounded;
    };
    // 101.30 / 0.25 = 405.2, which floors to 405 and gives 405 × 0.25 = 101.25, while 101.25 must
    // stay 101.25 and not slip a move lower; 1.23456 keeps three decimals because the move is
    // finer than the two decimals asked.
    const Case cases[] = {
        {101.30, 2, 0.25, 101.25},      {101.25, 2, 0.25, 101.25},  {0.29, 2, 0.01, 0.29},
        {4499.99, 2, 0.25, 4499.75},    {1.23456, 2, 0.001, 1.234},  // a move finer than the decimals
        {118.70, -32, -32.0, 118.6875},                              // 1/32nds
        {55.5, 2, 0.0, 55.5},                                        // no usable move: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(apiGVX::RoundDownToMove(c.price, c.decimals, c.move), c.rounded, 1e-9) << c.price;
    }
}

// Each case sends a local order of two contracts and compares the broker orders appended after it,
// in order.
TEST_F(GvxOrderOperationsTest, EachShapeOfLocalOrderReachesTheBrokerAndLeavesNoLocalOrder) {
    struct Case {
        const char* name;
        bool buy;
        OrderKind kind;
        double price;
        double stop;
        double limit;
        bool trailing;
        // What the broker holds at once: type, side, quantity, price, tagged.
        struct Sent {
            int type;
            int side;
            int quantity;
            double price;
            bool tagged;
        };
        // Only the orders the broker holds right after the send; exits that wait for a fill are
        // not listed here.
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        {"plain market buy", true, OrderKind::Market, 0.0, 0, 0, false, {{0, kSideBuy, 2, 0.0, true}}},
        {"plain sell limit is tagged too",
         false,
         OrderKind::Limit,
         4510.00,
         0,
         0,
         false,
         {{1, kSideSell, 2, 4510.00, true}}},
        {"market entry with a stop goes as two orders",
         true,
         OrderKind::Market,
         0.0,
         4490.00,
         0,
         false,
         {{0, kSideBuy, 2, 0.0, false}, {2, kSideSell, 2, 4490.00, true}}},
        {"a trailing stop covers twice the entry",
         true,
         OrderKind::Market,
         0.0,
         4490.00,
         0,
         true,
         {{0, kSideBuy, 2, 0.0, false}, {2, kSideSell, 4, 4490.00, true}}},
        {"limit entry with a limit exit waits for its fill",
         true,
         OrderKind::Limit,
         4490.00,
         0,
         4520.00,
         false,
         {{1, kSideBuy, 2, 4490.00, false}}},
        {"stop entry with both exits is a bracket",
         true,
         OrderKind::Stop,
         4510.00,
         4495.00,
         4530.00,
         false,
         {{2, kSideBuy, 2, 4510.00, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order check refuses market orders while the market is closed, so those cases are
        // skipped then.
        if (c.kind == OrderKind::Market && !MarketOpen(kEs)) {
            continue;  // refused by the order check while the market is closed
        }
        const std::size_t before = BrokerOrders().size();
        Send(kEs, c.buy, c.kind, c.price, 2, c.stop, c.limit, c.trailing);
        // Collect(4) serves in these tests as the local orders; empty means the sent order left
        // none behind.
        EXPECT_TRUE(Collect(4).empty());
        const auto orders = BrokerOrders();
        ASSERT_EQ(orders.size(), before + c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            const auto& order = orders[before + i];
            EXPECT_EQ(order->Type(), c.sent[i].type) << i;
            EXPECT_EQ(order->Side(), c.sent[i].side) << i;
            EXPECT_EQ(order->Quantity(), c.sent[i].quantity) << i;
            if (c.sent[i].price != 0.0) {
                EXPECT_EQ(order->Price(), c.sent[i].price) << i;
            }
            EXPECT_EQ(!order->Comments().empty(), c.sent[i].tagged) << i;
            if (c.sent[i].tagged) {
                EXPECT_TRUE(Api().GetOrderTag(order->Comments()).has_value()) << i;
            }
        }
        // Clearing every symbol between cases keeps the next case's count of broker orders
        // starting from its own orders.
        Api().ExitAll(std::string(), 0);
        Pump();
    }
}

TEST_F(GvxOrderOperationsTest, TheExitsOfOneSendsOtherAndBracketEntriesFollowTheFill) {
    // A limit entry's limit exit carries no tag.
    Send(kEs, true, OrderKind::Limit, 4490.00, 1, 0.0, 4520.00);
    // A price just under the 4490 buy limit fills the entry, which releases the limit exit as the
    // second broker order.
    ASSERT_TRUE(Broker().SetPrice(kEs, 4489.75));
    Pump();
    auto orders = BrokerOrders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1]->Type(), GVXAPICOM::kTypeLimit);
    EXPECT_EQ(orders[1]->Side(), kSideSell);
    EXPECT_EQ(orders[1]->Comments(), "");
    Api().ExitAll(std::string(), 2);
    Pump();

    // A stop entry with both exits: two tags, the limit exit untagged and
    // good till cancelled whatever the order said.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 4510.00, 1, 1);
    const std::string id = Api().CreateLocalOrder(kEs, true, OrderKind::Stop, entry, 0, false);
    // Stop exit at 4495 and limit exit at 4530, then a second bracket call whose kind 2 and index
    // 5 the entry's tag carries as its first leg.
    Api().SetLocalOrderBracket(id, 0, -1, 4495.00, false, -1);
    Api().SetLocalOrderLimit(id, 4530.00);
    Api().SetLocalOrderBracket(id, 2, 5, 1.5, false, 0);
    Api().SendLocalOrder(id);
    Pump();
    const std::size_t before = BrokerOrders().size();
    const auto stopEntry = LastBrokerOrder();
    const std::optional<TRAPI::OrderRequestLeg> entryLegs = Api().GetOrderTag(stopEntry->Comments());
    ASSERT_TRUE(entryLegs.has_value());
    EXPECT_EQ(entryLegs->firstKind, 2);
    EXPECT_EQ(entryLegs->firstIndex, 5);
    // At 4510 the buy stop entry fills and both exits appear: the stop tagged and day, the limit
    // untagged and good till cancelled.
    ASSERT_TRUE(Broker().SetPrice(kEs, 4510.00));
    Pump();
    orders = BrokerOrders();
    ASSERT_EQ(orders.size(), before + 2);
    EXPECT_EQ(orders[before]->Type(), GVXAPICOM::kTypeStop);
    EXPECT_FALSE(orders[before]->Comments().empty());
    EXPECT_EQ(orders[before]->Duration(), GVXAPICOM::kDurationDay);
    EXPECT_EQ(orders[before + 1]->Type(), GVXAPICOM::kTypeLimit);
    EXPECT_EQ(orders[before + 1]->Comments(), "");
    EXPECT_EQ(orders[before + 1]->Duration(), GVXAPICOM::kDurationGoodTillCancelled);
}

TEST_F(GvxOrderOperationsTest, AnOrderTheBrokerCannotTakeIsReportedNotLostSilently) {
    const std::size_t before = BrokerOrders().size();
    // The answer for the error box is queued before the send that raises it.
    Prompter().Answer(IDOK);
    // The broker has no contract for this symbol, so nothing reaches it and the local order is not
    // kept.
    Send("ZZH9", true, OrderKind::Market, 0.0, 1);
    Pump();
    EXPECT_EQ(BrokerOrders().size(), before);
    EXPECT_TRUE(Collect(4).empty());
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Order Error!");
    EXPECT_EQ(Prompter().Prompts()[0].text.rfind("Cannot send order.", 0), 0u);

    // A failing broker call: the same, with the broker's reason.
    Broker().FailCall("SendOrder", "Gateway down");
    Prompter().Answer(IDOK);
    Send(kEs, true, OrderKind::Limit, 4490.00, 1);
    Pump();
    EXPECT_EQ(BrokerOrders().size(), before);
    ASSERT_EQ(Prompter().Prompts().size(), 2u);
    EXPECT_NE(Prompter().Prompts()[1].text.find("Gateway down"), std::string::npos);

    // A plain order the broker declines: its own message, word for word.
    Broker().DeclineNextSend();
    Prompter().Answer(IDOK);
    Send(kEs, true, OrderKind::Limit, 4490.00, 1);
    Pump();
    EXPECT_EQ(BrokerOrders().size(), before);
    EXPECT_TRUE(Collect(4).empty());
    ASSERT_EQ(Prompter().Prompts().size(), 3u);
    EXPECT_EQ(Prompter().Prompts()[2].text, "Cannot send order.");
    EXPECT_EQ(Prompter().Prompts()[2].caption, "Order Error!");
}

TEST_F(GvxOrderOperationsTest, ClosingSellsThePositionAtMarketAndReversingDoublesIt) {
    if (!MarketOpen(kCl)) {
        GTEST_SKIP() << "market orders are refused while the market is closed";
    }
    // A long of 3 is filled first, so there is exactly one position to close.
    Fill(kCl, true, 3);
    const std::string key = Positions().begin()->first;
    const std::size_t before = BrokerOrders().size();

    // An unknown key sends nothing.
    Api().ClosePosition("no such position");
    EXPECT_EQ(BrokerOrders().size(), before);

    Api().ClosePosition(key);
    Pump();
    const auto close = LastBrokerOrder();
    ASSERT_EQ(BrokerOrders().size(), before + 1);
    EXPECT_EQ(close->Side(), kSideSell);
    EXPECT_EQ(close->Quantity(), 3);
    EXPECT_EQ(close->Type(), GVXAPICOM::kTypeMarket);
    EXPECT_EQ(close->Duration(), GVXAPICOM::kDurationDay);
    EXPECT_TRUE(Positions().empty());
    EXPECT_TRUE(Collect(4).empty());

    // A short of 2 with a working order of the symbol: asked once; No keeps
    // the order, and the reversal buys 4, good till cancelled.
    Fill(kCl, false, 2);
    const auto resting = Place(kCl, kSideBuy, GVXAPICOM::kTypeLimit, 39.00, 1);
    // No leaves the resting limit working while the reversal still goes out.
    Prompter().Answer(IDNO);
    Api().ReversePosition(Positions().begin()->first);
    Pump();
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Working orders on chart");
    EXPECT_EQ(resting->State(), GVXAPICOM::kStateWorking);
    const auto reverse = LastBrokerOrder();
    EXPECT_EQ(reverse->Side(), kSideBuy);
    EXPECT_EQ(reverse->Quantity(), 4);
    EXPECT_EQ(reverse->Duration(), GVXAPICOM::kDurationGoodTillCancelled);
    const auto positions = Positions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_TRUE(positions.begin()->second->IsBuy());
    EXPECT_EQ(positions.begin()->second->GetEntryPoint().quantity, 2);

    // Yes deletes the working order before reversing.
    Prompter().Answer(IDYES);
    Api().ReversePositions({positions.begin()->first});
    Pump();
    EXPECT_EQ(resting->State(), GVXAPICOM::kStateCancelled);
    EXPECT_FALSE(Positions().begin()->second->IsBuy());
}

TEST_F(GvxOrderOperationsTest, DeletingAPairMemberTakesItsPartnerOnlyWhenAsked) {
    // Both answers run in one test: 1 cancels the partner as well, 0 leaves it working.
    for (const int alsoPartner : {1, 0}) {
        SCOPED_TRACE(alsoPartner);
        // The send leaves its stop exit and limit exit as the last two broker orders.
        Send(kEs, true, OrderKind::Limit, 4510.00, 1, 4490.00, 4510.00);
        const auto orders = BrokerOrders();
        const auto stop = orders[orders.size() - 2];
        const auto limit = orders.back();
        ASSERT_TRUE(Working().contains(Number(stop)));

        EXPECT_TRUE(Api().DeleteOrder(Number(stop), alsoPartner));
        EXPECT_EQ(stop->State(), GVXAPICOM::kStateCancelled);
        EXPECT_EQ(limit->State(), alsoPartner ? GVXAPICOM::kStateCancelled : GVXAPICOM::kStateWorking);
        // Everything left is cleared so the next round starts empty.
        Api().ExitAll(std::string(), 2);
        Pump();
    }
    // Unknown ids make both calls return false.
    EXPECT_FALSE(Api().DeleteOrder("no such order", 1));
    EXPECT_FALSE(Api().CancelOrder("no such order"));
}

TEST_F(GvxOrderOperationsTest, ALocalIdIsCancelledLocallyWithoutAskingTheBroker) {
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 4490.00, 1, 1);
    const std::string id = Api().CreateLocalOrder(kEs, true, OrderKind::Limit, entry, 0, true);
    // Any broker cancel would now throw, so success here can come only from the local path.
    Broker().FailCall("CancelOrder", "must not be called");
    EXPECT_TRUE(Api().CancelOrder(id));
    EXPECT_TRUE(Collect(4).at(id)->IsCanceled());
    // The armed failure still throws, proving the broker's cancel was never called.
    EXPECT_THROW(Broker().CancelOrder(nullptr), plat::ComError) << "the broker was asked";

    // A broker order: cancelled there, the change posted with its id.
    const auto order = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4480.00, 1);
    Settle();
    EXPECT_TRUE(Api().CancelOrder(Number(order)));
    EXPECT_EQ(order->State(), GVXAPICOM::kStateCancelled);
    Pump();
    // The cancelled order's number must appear among the posted order texts.
    const std::vector<std::string> texts = OrderPostTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Number(order)), texts.end());
}

TEST_F(GvxOrderOperationsTest, RemovingALegWithoutAnOrderNumberCancelsNothingAndSaysSo) {
    Fill(kEs, true, 1);
    const std::string key = Positions().begin()->first;
    // The position names no protecting order: no broker order, not even
    // order 0, may be looked up or cancelled.
    Broker().FailCall("Orders.ItemById", "looked up", 1);
    Settle();
    EXPECT_FALSE(Api().RemoveStopLimit(key, 1));
    Pump();
    // Even though nothing is cancelled, order and account refreshes are still posted.
    EXPECT_GT(NewOrderPosts(), 0);
    EXPECT_GT(NewAccountPosts(), 0);
    // The armed failure is still there, so no lookup happened.
    EXPECT_THROW(Broker().Orders()->ItemById(1), plat::ComError) << "the scripted failure must be unused";

    // The limit leg of a pair record is its limit exit: cancelled, true.
    Send(kEs, true, OrderKind::Limit, 4510.00, 1, 4490.00, 4510.00);
    const auto limit = LastBrokerOrder();
    const std::string pair = Working().begin()->first;
    // Leg 2 of the pair record is its limit exit; removing it cancels that broker order and zeroes
    // the record's limit price.
    EXPECT_TRUE(Api().RemoveStopLimit(pair, 2));
    EXPECT_EQ(limit->State(), GVXAPICOM::kStateCancelled);
    EXPECT_EQ(Working().at(pair)->GetLimitPrice(), 0.0);
}

TEST_F(GvxOrderOperationsTest, BracketChangesOfBrokerOrdersGoThroughTheChangeAndAnswerItsResult) {
    const auto limit = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4480.00, 1);
    // A limit entry's stop bracket is refused with false.
    EXPECT_FALSE(Api().SetLocalOrderBracket(Number(limit), 0, -1, 4470.00, false, -1));

    // A working stop order: its protective stop goes out as a new order.
    const auto stop = Place(kEs, kSideBuy, GVXAPICOM::kTypeStop, 4520.00, 1);
    const std::size_t before = BrokerOrders().size();
    // The stop entry's protective stop goes out as a new sell stop at 4490.
    EXPECT_TRUE(Api().SetLocalOrderBracket(Number(stop), 0, -1, 4490.00, false, -1));
    Pump();
    ASSERT_EQ(BrokerOrders().size(), before + 1);
    const auto protective = LastBrokerOrder();
    EXPECT_EQ(protective->Type(), GVXAPICOM::kTypeStop);
    EXPECT_EQ(protective->Price(), 4490.00);
    EXPECT_EQ(protective->Side(), kSideSell);

    // A refused broker answers false, not success.
    Broker().FailCall("SendOrder", "Gateway down");
    Prompter().Answer(IDOK);
    // The failing send makes the bracket change return false instead of success.
    EXPECT_FALSE(Api().SetLocalOrderBracket(Number(stop), 0, -1, 4485.00, false, -1));
    Pump();

    // A position without a stop price refuses every leg.
    Fill(kEs, true, 1);
    const std::string key = Positions().begin()->first;
    // Every leg value tried, -1, 0 and 1, is refused for a position without a stop price.
    for (const int leg : {-1, 0, 1}) {
        EXPECT_FALSE(Api().SetLocalOrderBracket(key, 1, 5, 4470.00, false, leg)) << leg;
    }
}

TEST_F(GvxOrderOperationsTest, ChangesModifyTheEntryAndPlaceMissingExitsButNeverALimitAtZero) {
    // A local order is the trading core's.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 4490.00, 1, 1);
    const std::string local = Api().CreateLocalOrder(kEs, true, OrderKind::Limit, entry, 0, true);
    std::size_t before = BrokerOrders().size();
    {
        TRAPI::DrawnOrder drawn;
        drawn.SetOrder(Collect(4).at(local), SharedApi());
        drawn.Activate();
        drawn.SetOrderKind(static_cast<int>(OrderKind::Stop));
        drawn.Deactivate();
        // The local order's kind changes in the core with no broker order made.
        EXPECT_TRUE(Api().ChangeOrder(drawn, 0));
        EXPECT_EQ(BrokerOrders().size(), before);
    }

    // The kind of a broker order alone.
    const auto edit = [&](const std::shared_ptr<Order>& edited,
                          const std::function<void(TRAPI::DrawnOrder&)>& change) {
        TRAPI::DrawnOrder drawn;
        drawn.SetOrder(edited, SharedApi());
        drawn.Activate();
        change(drawn);
        drawn.Deactivate();
        const bool result = Api().ChangeOrder(drawn, 0);
        Pump();
        return result;
    };
    const auto order = Place(kEs, kSideSell, GVXAPICOM::kTypeLimit, 4510.00, 1);
    // Only the type is modified in place; the side stays sell.
    EXPECT_TRUE(edit(Working().at(Number(order)), [](TRAPI::DrawnOrder& d) {
        d.SetOrderKind(static_cast<int>(OrderKind::MarketOnClose));
    }));
    EXPECT_EQ(order->Type(), GVXAPICOM::kTypeMarketOnClose);
    EXPECT_EQ(order->Side(), kSideSell);

    // A stop price with no stop order yet: a new stop on the exit side, with
    // a plain tag.
    const auto resting = Place(kEs, kSideSell, GVXAPICOM::kTypeLimit, 4515.00, 1);
    before = BrokerOrders().size();
    // A stop on a sell limit protects with a buy stop at 4530, whose tag holds no ';' separator.
    EXPECT_TRUE(edit(Working().at(Number(resting)), [](TRAPI::DrawnOrder& d) { d.SetStopPrice(4530.00); }));
    ASSERT_EQ(BrokerOrders().size(), before + 1);
    const auto placed = LastBrokerOrder();
    EXPECT_EQ(placed->Type(), GVXAPICOM::kTypeStop);
    EXPECT_EQ(placed->Side(), kSideBuy);
    EXPECT_EQ(placed->Price(), 4530.00);
    EXPECT_EQ(placed->Comments().find(';'), std::string::npos);
    EXPECT_TRUE(Api().GetOrderTag(placed->Comments()).has_value());

    // Stop and entry moved with no limit price: the entry moves and the stop
    // goes out alone, no limit order at 0.
    const auto moving = Place(kEs, kSideSell, GVXAPICOM::kTypeLimit, 4520.00, 1);
    before = BrokerOrders().size();
    // The entry is modified to 4521 and only the stop is placed; no limit order at 0 is sent.
    EXPECT_TRUE(edit(Working().at(Number(moving)), [](TRAPI::DrawnOrder& d) {
        TRAPI::OrderPoint moved = d.GetDrawnEntryPoint();
        moved.price = 4521.00;
        d.SetEntryPoint(moved);
        d.SetStopPrice(4530.00);
    }));
    EXPECT_EQ(moving->Price(), 4521.00);
    const auto orders = BrokerOrders();
    ASSERT_EQ(orders.size(), before + 1);
    EXPECT_EQ(orders.back()->Type(), GVXAPICOM::kTypeStop);
    EXPECT_EQ(orders.back()->Price(), 4530.00);

    // A failing broker call ends the change with its own message.
    Broker().FailCall("ModifyOrder", "Gateway down");
    Prompter().Answer(IDOK);
    // The failed modify leaves the price at 4521 and returns false with its own message.
    EXPECT_FALSE(edit(Working().at(Number(moving)), [](TRAPI::DrawnOrder& d) {
        TRAPI::OrderPoint moved = d.GetDrawnEntryPoint();
        moved.price = 4522.00;
        d.SetEntryPoint(moved);
    }));
    EXPECT_EQ(moving->Price(), 4521.00);
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].text, "Cannot modify order.");
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Order Error!");
}

TEST_F(GvxOrderOperationsTest, CountAndCollectSeeBrokerRecordsBySymbolIgnoringCase) {
    int total = 0;
    int legs = 0;
    // Nothing trailing gives false and leaves total at 0.
    EXPECT_FALSE(Api().CountOrders(total, legs));
    EXPECT_EQ(total, 0);

    Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4480.00, 1);
    Fill(kCl, true, 1);
    // A plain limit order and a position do not make it true.
    EXPECT_FALSE(Api().CountOrders(total, legs));
    // A working order with a trailing leg counts.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 4470.00, 1, 1);
    const std::string id = Api().CreateLocalOrder(kEs, false, OrderKind::Stop, entry, 0, true);
    Api().SetLocalOrderBracket(id, 3, 5, 2.0, false, 0);
    Api().SendLocalOrder(id);
    Pump();
    legs = 10;
    // legs starts at 10 and ends at 11, so the count adds to what the caller passes in rather than
    // resetting it.
    EXPECT_TRUE(Api().CountOrders(total, legs));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(legs, 11);

    // Three records exist now: the ES limit, the CL position and the trailing stop.
    EXPECT_EQ(Collect(1).size(), 3u);
    // Lower-case symbols still match the records.
    EXPECT_EQ(Collect(16, "clh9").size(), 1u);
    EXPECT_EQ(Collect(16, "esh9").size(), 0u);
    EXPECT_EQ(Collect(8, "esh9").size(), 2u);
    EXPECT_EQ(Collect(2).size(), 0u);
}

TEST_F(GvxOrderOperationsTest, EditCopiesAndTheirPointsKeepToTheMoveAndTheReferencePrices) {
    const auto limit = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4490.00, 2);
    TRAPI::OrderPoint point;
    point.price = 4480.00;
    int mode = 1;
    // Mode 1 turns the buy limit into a sell stop copy at 4480 whose stop price is the original's
    // 4490, with the same quantity of 2, pending change and not local.
    const std::string temp = Api().CreateTempOrder(Number(limit), point, mode);
    ASSERT_EQ(temp, "TEMP-" + Number(limit));
    const auto copy = Collect(4).at(temp);
    EXPECT_EQ(copy->GetOrderKind(), static_cast<int>(OrderKind::Stop));
    EXPECT_FALSE(copy->IsBuy());
    EXPECT_EQ(copy->GetEntryPoint().price, 4480.00);
    EXPECT_EQ(copy->GetEntryPoint().quantity, 2);
    EXPECT_EQ(copy->GetStopPrice(), 4490.00);
    EXPECT_TRUE(copy->IsPendingChange());
    EXPECT_FALSE(copy->IsLocal());
    EXPECT_TRUE(Working().at(Number(limit))->IsWorking());
    // A temp copy cannot itself be copied; the call gives an empty id.
    EXPECT_EQ(Api().CreateTempOrder(temp, point, mode), "");

    // A position is copied only for a stop or limit exit.
    Fill(kEs, true, 1);
    const auto position = *Positions().begin();
    mode = 0;
    // Mode 0 copies no position, so the call gives an empty id.
    EXPECT_EQ(Api().CreateTempOrder(position.first, point, mode), "");

    // The exit copy of a long position compares against its entry price on
    // both sides: above it a sell stop becomes a limit, below it stays.
    const double entered = position.second->GetEntryPoint().price;
    mode = 1;
    const std::string exit = Api().CreateTempOrder(position.first, point, mode);
    ASSERT_FALSE(exit.empty());
    // entered + 0.80 rounds down to entered + 0.75 on the 0.25 move, above the entry price, so the
    // sell stop becomes a limit and mode is set to 2.
    point.price = entered + 0.80;
    EXPECT_TRUE(Api().SetLocalOrderPoint(exit, point, mode));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(Collect(4).at(exit)->GetOrderKind(), static_cast<int>(OrderKind::Limit));
    EXPECT_EQ(Collect(4).at(exit)->GetEntryPoint().price, entered + 0.75);

    // Against the market: a buy limit above the bid is pulled to it.
    ASSERT_TRUE(Broker().SetPrice(kEs, 4501.00));
    TRAPI::OrderPoint at;
    at.Set(plat::OleDate(), 4400.00, 1, 1);
    const std::string local = Api().CreateLocalOrder(kEs, true, OrderKind::Limit, at, 0, true);
    // 4501.30 lies above the 4501.00 market, so the buy limit is pulled down to it and mode stays
    // 0.
    point.price = 4501.30;
    mode = 0;
    EXPECT_TRUE(Api().SetLocalOrderPoint(local, point, mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(Collect(4).at(local)->GetEntryPoint().price, 4501.00);

    // With a mode but no stop price there is no reference price: the order
    // keeps its kind at the rounded price, never a stop below the market.
    mode = 1;
    // 4495.30 rounds down to 4495.25 and the order stays a limit.
    point.price = 4495.30;
    EXPECT_TRUE(Api().SetLocalOrderPoint(local, point, mode));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(Collect(4).at(local)->GetOrderKind(), static_cast<int>(OrderKind::Limit));
    EXPECT_EQ(Collect(4).at(local)->GetEntryPoint().price, 4495.25);
    // An unknown id changes nothing and returns false.
    EXPECT_FALSE(Api().SetLocalOrderPoint("no such order", point, mode));
}

TEST_F(GvxOrderOperationsTest, ExitAllClosesAndDeletesBySymbolAndMode) {
    if (!MarketOpen(kEs) || !MarketOpen(kCl)) {
        GTEST_SKIP() << "market orders are refused while the market is closed";
    }
    AutoTrade(kEs);
    Fill(kEs, true, 1);
    Fill(kCl, false, 2);
    const auto esOrder = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4480.00, 1);
    const auto clOrder = Place(kCl, kSideSell, GVXAPICOM::kTypeLimit, 41.00, 1);
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 4470.00, 1, 1);
    const std::string local = Api().CreateLocalOrder(kEs, true, OrderKind::Limit, entry, 0, true);

    // Positions only: the orders and the local order stay.
    Api().ExitAll(kEs, 3);
    EXPECT_EQ(Api().GetPendingExit(), (std::pair<int, std::string>{2, kEs}));
    Pump();
    EXPECT_EQ(Positions().size(), 1u);
    EXPECT_EQ(esOrder->State(), GVXAPICOM::kStateWorking);
    EXPECT_TRUE(Collect(4).contains(local));

    // Everything of the symbol: its orders and local orders too, with a
    // line in its Auto Pilot log.
    Api().ExitAll(kEs, 0);
    Pump();
    EXPECT_EQ(esOrder->State(), GVXAPICOM::kStateCancelled);
    EXPECT_EQ(clOrder->State(), GVXAPICOM::kStateWorking);
    EXPECT_FALSE(Collect(4).contains(local));
    const std::vector<std::string> log = Api().GetTradingLogLines(kEs);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) {
                               return line.find("Exit All(0 filled, 1 entry) Orders.") != std::string::npos;
                           }),
              log.end());

    // Every symbol.
    Api().ExitAll(std::string(), 0);
    EXPECT_EQ(Api().GetPendingExit(), (std::pair<int, std::string>{1, ""}));
    Pump();
    EXPECT_TRUE(Positions().empty());
    EXPECT_TRUE(Working().empty());
    EXPECT_EQ(Api().GetPendingExit().first, 0);
}

// The charts of an open document that shows the listed symbols.
class ShownCharts final : public TRAPI::OrderCharts {
public:
    // The symbols are matched exactly in HasChart, and CalcStopPrice always returns 0.
    explicit ShownCharts(std::vector<std::string> symbols) : m_symbols(std::move(symbols)) {}
    bool HasChart(const std::string& symbol) override {
        return std::find(m_symbols.begin(), m_symbols.end(), symbol) != m_symbols.end();
    }
    double CalcStopPrice(const std::string&, int, double, bool, double, int) override { return 0.0; }

private:
    std::vector<std::string> m_symbols;
};

TEST_F(GvxOrderOperationsTest, WatchCellsShowTheSymbolsPositionProfitAndPrices) {
    // No chart list is set yet, so there is no cell text.
    EXPECT_EQ(Api().GetPositionCellText(0, 0), "") << "no document";
    Api().SetOrderCharts(std::make_shared<ShownCharts>(std::vector<std::string>{kEs}));
    // Adding the ES watch item gives a watch list of one row.
    Api().FindSymbolData(kEs, true);
    ASSERT_EQ(Api().GetWatchItemCount(), 1);

    Fill(kEs, false, 2);
    ASSERT_TRUE(Broker().SetPrice(kEs, 4510.00));
    Pump();
    const auto contract = Broker().Contracts()->Item(kEs);
    EXPECT_EQ(Api().GetPositionCellText(0, 0), contract->Description() + ": " + kEs);
    // The short of 2 shows its side and size; the price column shows 4510.00 with two decimals;
    // row 1 and column 8 are empty.
    EXPECT_EQ(Api().GetPositionCellText(0, 1), "~io<i~Short 2");
    EXPECT_EQ(Api().GetPositionCellText(0, 2).rfind("~io<i~$ -", 0), 0u);
    EXPECT_EQ(Api().GetPositionCellText(0, 7), "4510.00");
    EXPECT_FALSE(Api().GetPositionCellText(0, 3).empty());
    EXPECT_EQ(Api().GetPositionCellText(1, 0), "");
    EXPECT_EQ(Api().GetPositionCellText(0, 8), "");
}

TEST_F(GvxOrderOperationsTest, AChartOpenedSinceTheLastCountHasItsWatchCells) {
    Api().SetOrderCharts(std::make_shared<ShownCharts>(std::vector<std::string>{kEs}));
    Api().FindSymbolData(kEs, true);
    // Nobody counted the list since the chart came: the cell is there all the same.
    const auto contract = Broker().Contracts()->Item(kEs);
    // The cell is read by symbol without GetWatchItemCount being called first.
    EXPECT_EQ(Api().GetWatchItemCell(kEs, 0), contract->Description() + ": " + kEs);
    EXPECT_EQ(Api().GetWatchItemCell("NOSUCH", 0), "");
}

TEST_F(GvxOrderOperationsTest, EndingTrailingClearsTheStopLegOfTheTagAndRefreshesOnlyThen) {
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 4470.00, 1, 1);
    const std::string id = Api().CreateLocalOrder(kEs, false, OrderKind::Stop, entry, 0, true);
    // Kind 3 is the trailing leg the stop order's record shows as leg 0.
    Api().SetLocalOrderBracket(id, 3, 5, 2.0, false, 0);
    Api().SendLocalOrder(id);
    Pump();
    const auto stop = LastBrokerOrder();
    ASSERT_EQ(Working().at(Number(stop))->GetLegKind(0), 3);

    Settle();
    Api().StopTrailingOrders(kEs);
    Pump();
    // Ending trailing sets leg 0 to kind 0 in both the record and the broker order's tag, and
    // posts an order refresh.
    EXPECT_EQ(Working().at(Number(stop))->GetLegKind(0), 0);
    EXPECT_EQ(Api().GetOrderTag(stop->Comments())->firstKind, 0);
    EXPECT_GT(NewOrderPosts(), 0);

    // Nothing trails any more: no refresh, no post.
    Settle();
    Api().SelectAcctTable(1);
    Settle();
    // With nothing trailing, this call posts no order refresh.
    Api().StopTrailingOrders(kEs);
    Pump();
    EXPECT_EQ(NewOrderPosts(), 0);
}

}  // namespace
}  // namespace gvx_test
