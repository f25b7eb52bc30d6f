/*
 * Tests how trailing orders move, both through the rules alone and through a back-end whose orders
 * follow prices supplied by a fake chart set. TargetOf decides whether a step moves an order's
 * entry or its protective stop, on which side and from what reference price. HoldAtBreakEven
 * clamps a step at a break-even price. The fixture shows the symbol's hourly chart with two bars,
 * and helpers create held stop orders or filled positions with trailing legs. The back-end asks
 * the charts for a price per trailing style; bar-driven styles step only on a new bar unless
 * forced. A move is stored, notified and, while autopilot trades the series, logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QuoteTick.h"
#include "platform/OleDate.h"
#include "trading/Conn.h"
#include "trading/Order_Local.h"
#include "trading/TradingApi.h"
#include "trading/TrailingRules.h"
#include "trading/tests/OrdersTestSupport.h"

namespace {

using trading_testing::Entry;
using trading_testing::FakeCharts;
using trading_testing::kSymbol;
using trading_testing::OrdersBackEnd;
using TRAPI::Order_Local;
using TRAPI::OrderKind;

// --- The rules on their own.

// A side of an OCO pair, which a local order never is.
class OcoSide : public Order_Local {
public:
    // Overriding IsOco alone is enough to steer TargetOf onto its OCO branch.
    bool IsOco() const override { return true; }
};

// An unfilled stop order moves its entry on its own side from the entry price (1.25). An order
// with a stop price moves that stop on the opposite side from the stop price. For example, a long
// Limit order with a 1.20 stop gives movesStop true, the sell side and reference 1.20. With no
// stop (0.0), the order falls back to its entry.
TEST(TrailingRulesTest, TheStepMovesTheStopOnTheExitSideOrTheEntryOnTheOrdersSide) {
    const struct {
        const char* name;
        OrderKind kind;
        bool buy;
        bool oco;
        double stop;
        bool movesStop;
        bool buySide;
        double reference;
    } cases[] = {
        {"buy stop order", OrderKind::Stop, true, false, 1.10, false, true, 1.25},
        {"sell stop order", OrderKind::Stop, false, false, 0.0, false, false, 1.25},
        {"long with a stop", OrderKind::Limit, true, false, 1.20, true, false, 1.20},
        {"short with a stop", OrderKind::Market, false, false, 1.30, true, true, 1.30},
        {"long without a stop", OrderKind::Limit, true, false, 0.0, false, true, 1.25},
        {"limit side of an OCO pair", OrderKind::Limit, false, true, 1.30, true, false, 1.30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Order_Local> order =
            c.oco ? std::make_unique<OcoSide>() : std::make_unique<Order_Local>();
        order->SetOrderKind(static_cast<int>(c.kind));
        order->SetBuy(c.buy);
        order->SetEntryPoint(Entry(1.25));
        order->SetStopPrice(c.stop);
        const TRAPI::trailing::Target target = TRAPI::trailing::TargetOf(*order);
        EXPECT_EQ(target.movesStop, c.movesStop);
        EXPECT_EQ(target.buySide, c.buySide);
        EXPECT_EQ(target.reference, c.reference);
    }
}

// A sell-side target holds once the price reaches or passes break-even from above (1.21 against
// 1.20 becomes 1.20); a buy-side target holds at or below it. A break-even of zero or less never
// holds, and the price is left unchanged.
TEST(TrailingRulesTest, BreakEvenHoldsThePriceOnceReachedOnTheTargetsSide) {
    const struct {
        bool buySide;
        double breakEven;
        double price;
        bool held;
        double result;
    } cases[] = {
        {false, 1.20, 1.21, true, 1.20}, {false, 1.20, 1.20, true, 1.20}, {false, 1.20, 1.19, false, 1.19},
        {true, 1.20, 1.19, true, 1.20},  {true, 1.20, 1.21, false, 1.21}, {false, 0.0, 1.21, false, 1.21},
        {true, -1.0, 1.19, false, 1.19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.buySide) + " " + std::to_string(c.price));
        double price = c.price;
        EXPECT_EQ(TRAPI::trailing::HoldAtBreakEven(c.buySide, c.breakEven, price), c.held);
        EXPECT_EQ(price, c.result);
    }
}

// Orders on an hourly chart of the symbol that an open document shows; the
// series has bars and no new bar yet.
class TrailingOrdersTest : public trading_testing::OrdersFixture {
protected:
    // The symbol must be among the shown charts for a move to apply, and its 60-minute series gets
    // two hourly bars from 10:00.
    void SetUp() override {
        m_charts->shown.insert(kSymbol);
        m_series = m_api->GetBarSeries(kSymbol, 60);
        m_series->SetTimeFrame(60);
        trading_testing::FillHourBars(*m_series, plat::OleDate(2024, 3, 4, 10, 0, 0), {1.2000, 1.2010});
    }

    FakeCharts& Charts() { return *m_charts; }

    // A held stop order, submitted and waiting for its price (no tick yet).
    std::string HeldStop(bool buy, double price, int trailKind, double amount) {
        // Sending runs one trailing step at once, so the tests below can check the order straight
        // after this helper.
        const std::string id = m_api->CreateLocalOrder(kSymbol, buy, OrderKind::Stop, Entry(price), 60, true);
        m_api->SetLocalOrderHeld(id, true);
        m_api->SetLocalOrderBracket(id, trailKind, 60, amount, false, 0);
        m_api->SendLocalOrder(id);
        return id;
    }

    // A filled position whose protective stop trails by leg 1.
    std::string Position(bool buy, double entry, double stop, int trailKind, bool breakEven) {
        // Leg -1 with kind 0 sets the plain stop at `stop`, and leg 1 trails by 1.0 with the given
        // break-even flag; filling the order makes it a position.
        const std::string id =
            m_api->CreateLocalOrder(kSymbol, buy, OrderKind::Limit, Entry(entry), 60, true);
        m_api->SetLocalOrderBracket(id, 0, 0, stop, false, -1);
        m_api->SetLocalOrderBracket(id, trailKind, 60, 1.0, breakEven, 1);
        m_api->Edit(id, [](Order_Local& order) { order.SetFilled(1); });
        return id;
    }

    std::vector<FakeCharts::Request> RequestsOfKind(int trailKind) const {
        std::vector<FakeCharts::Request> found;
        for (const auto& request : m_charts->requests) {
            if (request.trailKind == trailKind) {
                found.push_back(request);
            }
        }
        return found;
    }

    std::shared_ptr<TRAPI::DrawnData> m_series;
};

// Every style with its own amount and price: the bar-driven ones wait for a
// new bar of their series (or a forced step), the others follow at once.
TEST_F(TrailingOrdersTest, EachStyleMovesByItsOwnRuleAndBarDrivenOnesOncePerBar) {
    // Kind k gets price 1.21 + k * 0.001 and amount k * 1.5; for example, kind 2 gets 1.2120 and
    // an amount of 3.0.
    std::map<int, std::string> ids;
    for (int kind = 1; kind <= 9; ++kind) {
        Charts().prices[kind] = 1.2100 + kind * 0.001;
        ids[kind] = HeldStop(true, 1.2000, kind, kind * 1.5);
    }
    // The array is indexed by kind, so entry 0 is unused; kinds 3, 4, 5, 7 and 9 are bar-driven.
    const bool barDriven[] = {false, false, false, true, true, true, false, true, false, true};

    // Sending each order ran one step already, before any new bar.
    for (int kind = 1; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        const Order_Local order = m_api->Stored(ids[kind]);
        const auto requests = RequestsOfKind(kind);
        if (barDriven[kind]) {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(order.GetEntryPoint().price, 1.2000);
        } else {
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests[0], (FakeCharts::Request{kSymbol, kind, kind * 1.5, true, 1.2000, 60}));
            EXPECT_EQ(order.GetEntryPoint().price, Charts().prices[kind]);
        }
    }

    // A new bar lets every style step once. HasNewBar(1) then reports false, so a second unforced
    // update makes no request for any bar-driven style.
    m_series->SetNewBarFlags(true);
    m_api->UpdateTrailingOrders(false);
    for (int kind = 1; kind <= 9; ++kind) {
        EXPECT_EQ(m_api->Stored(ids[kind]).GetEntryPoint().price, Charts().prices[kind]) << kind;
    }
    EXPECT_FALSE(m_series->HasNewBar(1));  // this bar is handled

    Charts().requests.clear();
    m_api->UpdateTrailingOrders(false);
    for (int kind = 1; kind <= 9; ++kind) {
        EXPECT_EQ(RequestsOfKind(kind).empty(), barDriven[kind]) << kind;
    }

    Charts().requests.clear();
    m_api->UpdateTrailingOrders(true);  // forced: every style steps
    for (int kind = 1; kind <= 9; ++kind) {
        EXPECT_EQ(RequestsOfKind(kind).size(), 1u) << kind;
    }
}

TEST_F(TrailingOrdersTest, AStopOrdersEntryMovesWithTheServerTimeAndCarriesItsBracket) {
    struct Case {
        std::uint32_t profile;
        double limitAfter;
    };
    // Each style-2 step raises the entry from 1.2000 to 1.2050 (+0.005), and the stop moves by the
    // same 0.005, from 1.1990 to 1.2040. The 0x10001 profile also moves the limit from 1.2100 to
    // 1.2150; 0x30001 keeps it at 1.2100.
    const Case cases[] = {{0x10001, 1.2150}, {0x30001, 1.2100}};  // forex moves the limit, futures keeps it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        auto api = std::make_shared<OrdersBackEnd>(TRAPI::CreateConn(static_cast<std::int32_t>(c.profile)));
        api->SetOrderCharts(m_charts);
        Charts().prices[2] = 1.2050;
        const std::string id = api->CreateLocalOrder(kSymbol, true, OrderKind::Stop, Entry(1.2000), 60, true);
        api->SetLocalOrderHeld(id, true);
        api->SetLocalOrderBracket(id, 2, 60, 50.0, false, 0);
        api->Edit(id, [](Order_Local& order) { order.SetStopPrice(1.1990); });
        api->SetLocalOrderLimit(id, 1.2100);
        api->SetTick(kSymbol, QuoteTick(plat::OleDate(2024, 3, 4, 11, 0, 0), 1.1980, 1.1981, 0, 0, 0, 0, 0));

        const plat::OleDate before = api->GetServerTime();
        api->SendLocalOrder(id);  // the ask is below the stop: a trailing step
        const plat::OleDate after = api->GetServerTime();

        const Order_Local order = api->Stored(id);
        EXPECT_TRUE(api->Executions().empty());
        EXPECT_DOUBLE_EQ(order.GetEntryPoint().price, 1.2050);
        // The new entry is stamped with the server time at the moment of the step.
        EXPECT_GE(order.GetEntryPoint().dateTime, before);
        EXPECT_LE(order.GetEntryPoint().dateTime, after);
        EXPECT_DOUBLE_EQ(order.GetStopPrice(), 1.2040);  // still 10 below
        EXPECT_DOUBLE_EQ(order.GetLimitPrice(), c.limitAfter);
        EXPECT_EQ(order.GetLegKind(0), 2);
    }
}

// A long position's stop trails on the sell side from its 1.1950 stop and moves to 1.1970, while
// the entry stays at 1.2000.
TEST_F(TrailingOrdersTest, APositionsProtectiveStopTrailsOnTheExitSide) {
    Charts().prices[8] = 1.1970;
    const std::string id = Position(true, 1.2000, 1.1950, 8, false);
    m_api->UpdateTrailingOrders(false);

    ASSERT_EQ(Charts().requests.size(), 1u);
    EXPECT_EQ(Charts().requests[0], (FakeCharts::Request{kSymbol, 8, 1.0, false, 1.1950, 60}));
    const Order_Local order = m_api->Stored(id);
    EXPECT_EQ(order.GetStopPrice(), 1.1970);
    EXPECT_EQ(order.GetEntryPoint().price, 1.2000);
    EXPECT_EQ(order.GetLegKind(1), 8);
}

// Even a forced update makes no request for an unfilled limit order, a canceled stop, or a stop
// without a trailing style.
TEST_F(TrailingOrdersTest, OnlyFilledStopAndOcoLimitOrdersTrail) {
    const std::string working =
        m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(1.2000), 60, true);
    m_api->SetLocalOrderBracket(working, 0, 0, 1.1900, false, -1);
    m_api->SetLocalOrderBracket(working, 2, 60, 1.0, false, 1);
    m_api->SetLocalOrderBracket(working, 2, 60, 1.0, false, 0);
    const std::string canceled = HeldStop(true, 1.2000, 2, 1.0);
    m_api->CancelOrder(canceled);
    const std::string notTrailing = HeldStop(true, 1.2000, 0, 0.0);
    Charts().prices[2] = 1.2300;
    Charts().requests.clear();

    m_api->UpdateTrailingOrders(true);
    EXPECT_TRUE(Charts().requests.empty());
    EXPECT_EQ(m_api->Stored(working).GetStopPrice(), 1.1900);
    EXPECT_EQ(m_api->Stored(canceled).GetEntryPoint().price, 1.2000);
    EXPECT_EQ(m_api->Stored(notTrailing).GetEntryPoint().price, 1.2000);
}

// A chart price of 0 for an unset style leaves the entry in place. A hidden chart still gets asked
// but moves nothing, and with no charts at all there is no move and no notice.
TEST_F(TrailingOrdersTest, NothingMovesWithoutAChartOrAPrice) {
    const std::string id = HeldStop(true, 1.2000, 2, 1.0);  // no price for kind 2: 0
    EXPECT_EQ(m_api->Stored(id).GetEntryPoint().price, 1.2000);

    Charts().prices[2] = 1.2050;
    Charts().shown.clear();
    m_api->UpdateTrailingOrders(true);
    EXPECT_EQ(m_api->Stored(id).GetEntryPoint().price, 1.2000);
    EXPECT_EQ(Charts().requests.size(), 1u);

    m_api->SetOrderCharts(nullptr);  // no document open
    m_api->UpdateTrailingOrders(true);
    EXPECT_EQ(m_api->Stored(id).GetEntryPoint().price, 1.2000);
    const auto texts = OrderNoticeTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kSymbol), 0);
}

// The request is made, but a step that lands on the current 1.1950 stop gives no notice and no log
// line, even while the series is autotraded.
TEST_F(TrailingOrdersTest, AStepToTheCurrentStopIsNotReported) {
    Charts().prices[8] = 1.1950;
    m_series->SetAutoTradedFlag(true);
    const std::string id = Position(true, 1.2000, 1.1950, 8, false);
    m_api->UpdateTrailingOrders(false);
    EXPECT_EQ(Charts().requests.size(), 1u);
    EXPECT_TRUE(OrderNoticeTexts().empty());
    EXPECT_TRUE(m_api->GetTradingLogLines(kSymbol).empty());
    EXPECT_EQ(m_api->Stored(id).GetStopPrice(), 1.1950);
}

// A sell stop protecting a long position stops at the position's average
// price; with both sides open the short one's average counts.
TEST_F(TrailingOrdersTest, BreakEvenClampsAtThePositionsAverageAndEndsTheTrail) {
    struct Case {
        const char* name;
        double longAverage;
        double shortAverage;  // 0: no short position
        double price;
        double expected;
        int legKindAfter;
    };
    // A sell stop with a long average of 1.2000 and a price of 1.2010 is clamped to 1.2000, and
    // the leg kind drops to 0, ending the trail. With a short average of 1.2050, the price 1.2010
    // has not reached it, so it is kept and the kind stays 5. At 1.2060 the order clamps to
    // 1.2050.
    const Case cases[] = {
        {"passes the long average", 1.2000, 0.0, 1.2010, 1.2000, 0},
        {"short average wins", 1.1900, 1.2050, 1.2010, 1.2010, 5},
        {"short average reached", 1.1900, 1.2050, 1.2060, 1.2050, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& totals = m_api->GetAnswers().positionTotals;
        totals = {};
        totals.SetLong(1.0, c.longAverage, 0.0);
        if (c.shortAverage > 0) {
            totals.SetShort(1.0, c.shortAverage, 0.0);
        }
        Charts().prices[5] = c.price;
        const std::string id = HeldStop(false, 1.1950, 5, 0.0);
        m_api->Edit(id, [](Order_Local& order) { order.SetLegBreakEven(0, true); });
        m_api->UpdateTrailingOrders(true);

        const Order_Local order = m_api->Stored(id);
        EXPECT_EQ(order.GetEntryPoint().price, c.expected);
        EXPECT_EQ(order.GetLegKind(0), c.legKindAfter);
        // Deleting the order keeps each case's order as the only one the next update sees.
        m_api->DeleteOrder(id, 0);
    }
}

// With break-even on, a position's break-even is its 1.2000 entry: the 1.2020 price is clamped
// there, and leg 1's kind becomes 0.
TEST_F(TrailingOrdersTest, BreakEvenOfAPositionIsItsEntry) {
    Charts().prices[1] = 1.2020;
    const std::string id = Position(true, 1.2000, 1.1950, 1, true);
    m_api->UpdateTrailingOrders(false);
    EXPECT_EQ(m_api->Stored(id).GetStopPrice(), 1.2000);
    EXPECT_EQ(m_api->Stored(id).GetLegKind(1), 0);
}

// Without autopilot trading, a move is stored but not logged. Once the series is autotraded, the
// line ends with the price formatted by FormatPrice at 5 decimals. Each of the two moves sends one
// order notice for the symbol.
TEST_F(TrailingOrdersTest, AMoveIsLoggedWhileAutoPilotTradesAndAlwaysNotified) {
    Charts().prices[2] = 1.2050;
    m_api->GetAnswers().formattedPrice = "1.20500";
    m_api->GetAnswers().priceDecimals = 5;
    const std::string quiet = HeldStop(true, 1.2000, 2, 1.0);
    EXPECT_DOUBLE_EQ(m_api->Stored(quiet).GetEntryPoint().price, 1.2050);  // moved, not logged
    EXPECT_TRUE(m_api->GetTradingLogLines(kSymbol).empty());

    m_series->SetAutoTradedFlag(true);
    const std::string logged = HeldStop(true, 1.2000, 2, 1.0);
    const auto lines = m_api->GetTradingLogLines(kSymbol);
    ASSERT_EQ(lines.size(), 1u);
    const std::string expected = "Trailing Order Moved " + logged + ": New Price @ 1.20500";
    EXPECT_EQ(lines[0].substr(lines[0].size() - expected.size()), expected);
    const auto calls = m_api->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "FormatPrice(EUR/USD,1.205,5)"), calls.end());

    const auto texts = OrderNoticeTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kSymbol), 2);
}

// An order the back-end does not store still causes a chart request, but it produces no log line
// and no notice.
TEST_F(TrailingOrdersTest, AnOrderTheBackEndDoesNotHoldIsNotMoved) {
    Charts().prices[2] = 1.2050;
    auto stranger = std::make_shared<Order_Local>();
    stranger->SetSymbol(kSymbol);
    stranger->SetOrderKind(static_cast<int>(OrderKind::Stop));
    stranger->SetEntryPoint(Entry(1.2000));
    stranger->SetLegKind(0, 2);
    stranger->SetLegTimeFrame(0, 60);
    m_series->SetAutoTradedFlag(true);

    m_api->MoveTrailingOrders(stranger, true);
    EXPECT_EQ(Charts().requests.size(), 1u);
    EXPECT_EQ(stranger->GetEntryPoint().price, 1.2000);  // never written into the record passed
    EXPECT_TRUE(m_api->GetTradingLogLines(kSymbol).empty());
    EXPECT_TRUE(OrderNoticeTexts().empty());
}

}  // namespace
