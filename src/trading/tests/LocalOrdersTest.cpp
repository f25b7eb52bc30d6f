/*
 * Tests the local-order operations of the trading interface through the OrdersBackEnd fixture:
 * creating, sending, editing, canceling, deleting and counting orders. It also checks what each
 * operation posts to the main and account windows, the price and session rules that turn a held
 * order into a market execution, close confirmation against chart bars, and id uniqueness across
 * threads. As the tests show, an order that is not held executes as soon as it is sent. A held
 * order goes through a submission pass that either executes it as a market order or takes a
 * trailing step. Executions, Trailed and the message lists record what happened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QuoteTick.h"
#include "platform/OleDate.h"
#include "trading/DrawnOrder.h"
#include "trading/HeldOrderTriggers.h"
#include "trading/Order_Local.h"
#include "trading/TradingApi.h"
#include "trading/tests/OrdersTestSupport.h"

namespace {

using trading_testing::kSymbol;
using trading_testing::OrdersBackEnd;
using TRAPI::Order_Local;
using TRAPI::OrderKind;
using TRAPI::OrderPoint;

// The fourth argument of Set is always 0 in these tests.
OrderPoint Entry(const plat::OleDate& time, double price, int quantity = 1) {
    OrderPoint entry;
    entry.Set(time, price, quantity, 0);
    return entry;
}

// Only the time, bid and ask vary. A bid or ask of 0.0 stands for a missing price, and the trigger
// cases expect no firing on that side.
QuoteTick Tick(const plat::OleDate& time, double bid, double ask) {
    return QuoteTick(time, bid, ask, 0.0, 0, 0, 0, 0.0);
}

const plat::OleDate kDay(2024, 3, 4);  // a Monday

// Gives times on the fixed day used by every test, shifted by days: At(9, 30, 1) is 09:30 on the
// next day.
plat::OleDate At(int hour, int minute, int days = 0) {
    return plat::OleDate(2024, 3, 4 + days, hour, minute, 0);
}

// A held order sent to the back-end: the submission pass runs at once.
std::string SendHeld(OrdersBackEnd& api, OrderKind kind, bool buy, const OrderPoint& entry,
                     const std::string& symbol = kSymbol) {
    // The 60 becomes the legs' time frame and the true makes the order good till cancel, as the
    // creation test shows with 15 and false. Held must be set before sending; an order that is not
    // held executes on the send itself.
    const std::string id = api.CreateLocalOrder(symbol, buy, kind, entry, 60, true);
    api.SetLocalOrderHeld(id, true);
    api.SendLocalOrder(id);
    return id;
}

class LocalOrdersTest : public trading_testing::OrdersFixture {};

TEST_F(LocalOrdersTest, CreatedOrderIsPreparedAndNoPassSubmitsIt) {
    const OrderPoint entry = Entry(At(10, 0), 1.2345, 3);
    // The 15 goes to both legs' time frames, and false makes the order not good till cancel.
    const std::string id = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 15, false);

    const Order_Local order = m_api->Stored(id);
    // rfind with position 0 only matches at the start, so this checks that the id begins with the
    // prefix.
    EXPECT_EQ(id.rfind(Order_Local::kIdPrefix, 0), 0u);
    EXPECT_TRUE(order.IsLocal());
    EXPECT_TRUE(order.IsBuy());
    EXPECT_EQ(order.GetEntryPoint(), entry);
    EXPECT_EQ(order.GetSymbol(), kSymbol);
    EXPECT_EQ(order.GetOrderKind(), static_cast<int>(OrderKind::Limit));
    EXPECT_FALSE(order.IsHeldLocally());
    EXPECT_FALSE(order.IsGoodTillCancel());
    EXPECT_EQ(order.GetTimeFrame(), -1);  // the legs get the time frame, not the order
    for (const int leg : {0, 1}) {
        EXPECT_EQ(order.GetLegTimeFrame(leg), 15);
        EXPECT_EQ(order.GetLegKind(leg), 0);
        EXPECT_EQ(order.GetLegAmount(leg), 0.0);
    }

    // An empty start makes the pass cover every order, yet an order that was never sent is not
    // submitted.
    m_api->SubmitLocalOrder("");
    EXPECT_TRUE(m_api->Executions().empty());
    EXPECT_TRUE(MainMessages().empty());  // creating posts nothing
}

TEST_F(LocalOrdersTest, SendingExecutesAnOrderNotHeldOnceAndAlwaysNotifies) {
    const std::string id =
        m_api->CreateLocalOrder(kSymbol, false, OrderKind::Limit, Entry(At(10, 0), 1.3), 60, true);
    // The first send executes the order. The repeat send and the unknown id execute nothing, yet
    // all three sends post a notice with empty text and an account message, three of each.
    m_api->SendLocalOrder(id);
    m_api->SendLocalOrder(id);
    m_api->SendLocalOrder("LOCAL-unknown");

    const auto executions = m_api->Executions();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].id, id);
    EXPECT_EQ(executions[0].kind, static_cast<int>(OrderKind::Limit));  // not held: sent as it is
    // Executing takes the order out of the local state and records one execution.
    EXPECT_FALSE(m_api->Stored(id).IsLocal());
    EXPECT_EQ(m_api->Stored(id).GetExecutionCount(), 1);
    EXPECT_EQ(OrderNoticeTexts(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(AccountMessages().size(), 3u);
}

TEST_F(LocalOrdersTest, SettersChangeOnlyTheirFieldsAndRefuseUnknownIds) {
    const std::string id =
        m_api->CreateLocalOrder(kSymbol, true, OrderKind::Stop, Entry(At(10, 0), 1.25), 60, true);

    EXPECT_TRUE(m_api->SetLocalOrderHeld(id, true));
    EXPECT_TRUE(m_api->SetLocalOrderLimit(id, 1.31));
    // With leg -1 only leg 0's kind and the stop price are applied. The 15 and the break-even flag
    // are dropped, so leg 0 keeps time frame 60 and break-even false.
    EXPECT_TRUE(m_api->SetLocalOrderBracket(id, 3, 15, 1.21, true, -1));  // leg 0's kind and the stop
    // A real leg index applies everything: kind 8, time frame 240, amount 25 and break-even.
    EXPECT_TRUE(m_api->SetLocalOrderBracket(id, 8, 240, 25.0, true, 1));
    EXPECT_TRUE(m_api->SetLocalOrderTrailing(id, true));
    const OrderPoint moved = Entry(At(11, 30), 1.26, 2);
    EXPECT_TRUE(m_api->SetLocalOrderEntry(id, moved, 0));

    Order_Local order = m_api->Stored(id);
    EXPECT_TRUE(order.IsHeldLocally());
    EXPECT_EQ(order.GetLimitPrice(), 1.31);
    EXPECT_EQ(order.GetStopPrice(), 1.21);
    EXPECT_EQ(order.GetLegKind(0), 3);
    EXPECT_EQ(order.GetLegTimeFrame(0), 60);  // leg -1 sets only the kind and the stop
    EXPECT_FALSE(order.GetLegBreakEven(0));
    EXPECT_EQ(order.GetLegKind(1), 8);
    EXPECT_EQ(order.GetLegTimeFrame(1), 240);
    EXPECT_EQ(order.GetLegAmount(1), 25.0);
    EXPECT_TRUE(order.GetLegBreakEven(1));
    EXPECT_TRUE(order.IsTrailingStop());
    EXPECT_EQ(order.GetEntryPoint(), moved);

    const auto main = MainMessages();
    ASSERT_EQ(main.size(), 1u);  // only the entry change notifies, with no text
    EXPECT_EQ(main[0].message, RWM_API_ORDERS_CHANGED);
    EXPECT_EQ(main[0].wParam, 0u);
    EXPECT_EQ(main[0].lParam, 0);
    // The notice either has no payload or a payload without message text.
    EXPECT_TRUE(!main[0].payload || !main[0].payload->Get<foundation::MessageText>());

    const std::string unknown = "LOCAL-none";
    EXPECT_FALSE(m_api->SetLocalOrderHeld(unknown, true));
    EXPECT_FALSE(m_api->SetLocalOrderLimit(unknown, 1.0));
    EXPECT_FALSE(m_api->SetLocalOrderBracket(unknown, 1, 1, 1.0, true, 0));
    EXPECT_FALSE(m_api->SetLocalOrderTrailing(unknown, false));
    EXPECT_FALSE(m_api->SetLocalOrderEntry(unknown, moved, 0));
    // Every operation refuses an unknown id with false. No order is added and no message is
    // posted, so the main-window count stays at 1.
    EXPECT_FALSE(m_api->RemoveStopLimit(unknown, 1));
    EXPECT_FALSE(m_api->CancelOrder(unknown));
    EXPECT_FALSE(m_api->DeleteOrder(unknown, 0));
    EXPECT_EQ(m_api->StoredCount(), 1u);
    EXPECT_EQ(MainMessages().size(), 1u);
}

TEST_F(LocalOrdersTest, RemoveStopLimitRemovesTheStopOnlyForOne) {
    struct Case {
        int which;
        double stop;
        double limit;
    };
    // Each order has stop 1.2 and limit 1.4. Choice 1 clears the stop and keeps the limit, while 0
    // and 2 keep the stop and clear the limit. Each removal posts a notice carrying the order id
    // and one account message; the setters before it post none, which gives 3 in total.
    const Case cases[] = {{0, 1.2, 0.0}, {1, 0.0, 1.4}, {2, 1.2, 0.0}};
    for (const Case& c : cases) {
        const std::string id =
            m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(At(9, 0), 1.3), 60, true);
        m_api->SetLocalOrderBracket(id, 0, 0, 1.2, false, -1);
        m_api->SetLocalOrderLimit(id, 1.4);
        EXPECT_TRUE(m_api->RemoveStopLimit(id, c.which));
        EXPECT_EQ(m_api->Stored(id).GetStopPrice(), c.stop) << c.which;
        EXPECT_EQ(m_api->Stored(id).GetLimitPrice(), c.limit) << c.which;
        EXPECT_EQ(OrderNoticeTexts().back(), id);
    }
    EXPECT_EQ(AccountMessages().size(), 3u);
}

TEST_F(LocalOrdersTest, CancelMarksWithTheServerTimeAndDeleteRemoves) {
    const std::string first =
        m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(At(9, 0), 1.3), 60, true);
    const std::string second =
        m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(At(9, 0), 1.3), 60, true);
    const std::string third =
        m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(At(9, 0), 1.3), 60, true);

    // The unknown id in the middle is skipped and the ones after it are still canceled. Canceled
    // orders stay stored, stamped with the server time, and each posts a notice with its id.
    m_api->CancelOrders({first, "LOCAL-none", second});
    EXPECT_TRUE(m_api->Stored(first).IsCanceled());
    EXPECT_TRUE(m_api->Stored(second).IsCanceled());
    EXPECT_FALSE(m_api->Stored(third).IsCanceled());
    EXPECT_EQ(m_api->Stored(first).GetOrderTime(), m_api->GetServerTime());
    EXPECT_EQ(OrderNoticeTexts(), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(AccountMessages().empty());  // canceling leaves the tables alone

    // Deleting adds a notice per order and one account message per order, which is why canceling
    // left that list empty and now it holds 2.
    m_api->DeleteOrders({second, third}, 0);
    EXPECT_TRUE(m_api->IsStored(first));
    EXPECT_EQ(m_api->StoredCount(), 1u);
    EXPECT_EQ(OrderNoticeTexts(), (std::vector<std::string>{first, second, second, third}));
    EXPECT_EQ(AccountMessages().size(), 2u);
}

// The held-order triggers, each kind with a tick on both sides of its rule.
// The session runs 09:30 to 16:05.
TEST(HeldOrderTriggers, EachKindFiresOnlyOnItsSideOfThePrice) {
    struct Case {
        const char* name;
        OrderKind kind;
        bool buy;
        double price;
        plat::OleDate entryTime;
        QuoteTick tick;
        bool fires;
    };
    // These are the rules the cases pin down. A limit buy fires when the ask is below the price, a
    // limit sell when the bid is at or above it. A stop buy fires when the ask is at or above, a
    // stop sell when the bid is at or below. A zero price on the side a rule reads never fires.
    // Market-on-open fires from 09:30 when entered before the open, and otherwise the next day.
    // Market-on-close fires from 15:50, which is 16:05 minus 15 minutes, but never on a tick older
    // than the entry.
    const Case cases[] = {
        {"market at once", OrderKind::Market, true, 1.2, At(10, 0), Tick(At(10, 1), 1.3, 1.31), true},
        {"limit buy ask below", OrderKind::Limit, true, 1.2, At(10, 0), Tick(At(10, 1), 1.1998, 1.1999),
         true},
        {"limit buy ask above", OrderKind::Limit, true, 1.2, At(10, 0), Tick(At(10, 1), 1.2, 1.2001), false},
        {"limit buy no ask", OrderKind::Limit, true, 1.2, At(10, 0), Tick(At(10, 1), 1.1, 0.0), false},
        {"limit sell bid at", OrderKind::Limit, false, 1.2, At(10, 0), Tick(At(10, 1), 1.2, 1.2001), true},
        {"limit sell bid below", OrderKind::Limit, false, 1.2, At(10, 0), Tick(At(10, 1), 1.1999, 1.2),
         false},
        {"touched sell bid above", OrderKind::MarketIfTouched, false, 1.2, At(10, 0),
         Tick(At(10, 1), 1.21, 1.22), true},
        {"touched buy ask above", OrderKind::MarketIfTouched, true, 1.2, At(10, 0),
         Tick(At(10, 1), 1.21, 1.22), false},
        {"stop buy ask at", OrderKind::Stop, true, 1.2, At(10, 0), Tick(At(10, 1), 1.1999, 1.2), true},
        {"stop buy ask below", OrderKind::Stop, true, 1.2, At(10, 0), Tick(At(10, 1), 1.1998, 1.1999), false},
        {"stop sell bid below", OrderKind::Stop, false, 1.2, At(10, 0), Tick(At(10, 1), 1.1999, 1.2), true},
        {"stop sell no bid", OrderKind::Stop, false, 1.2, At(10, 0), Tick(At(10, 1), 0.0, 1.25), false},
        {"open before the start", OrderKind::MarketOnOpen, true, 0, At(8, 0), Tick(At(9, 29), 1.2, 1.3),
         false},
        {"open at the start", OrderKind::MarketOnOpen, true, 0, At(8, 0), Tick(At(9, 30), 1.2, 1.3), true},
        {"open after entry in session", OrderKind::MarketOnOpen, true, 0, At(10, 0),
         Tick(At(10, 5), 1.2, 1.3), false},
        {"open next day", OrderKind::MarketOnOpen, true, 0, At(10, 0), Tick(At(9, 30, 1), 1.2, 1.3), true},
        {"close 16 minutes before", OrderKind::MarketOnClose, true, 0, At(10, 0), Tick(At(15, 49), 1.2, 1.3),
         false},
        {"close 15 minutes before", OrderKind::MarketOnClose, true, 0, At(10, 0), Tick(At(15, 50), 1.2, 1.3),
         true},
        // 10 minutes before the end across the hour: hhmm numbers would say 50.
        {"close across the hour", OrderKind::MarketOnClose, true, 0, At(10, 0), Tick(At(15, 55), 1.2, 1.3),
         true},
        {"close tick before the entry", OrderKind::MarketOnClose, true, 0, At(15, 58),
         Tick(At(15, 56), 1.2, 1.3), false},
        {"unknown kind", static_cast<OrderKind>(7), true, 1.2, At(10, 0), Tick(At(10, 1), 1.0, 1.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh back-end per case, so the executions, the trailing steps and the recorded calls
        // start empty.
        auto api = std::make_shared<OrdersBackEnd>();
        // These are hhmm numbers: 09:30 and 16:05.
        api->GetAnswers().sessionStart = 930;
        api->GetAnswers().sessionEnd = 1605;
        api->SetTick(kSymbol, c.tick);
        const std::string id = SendHeld(*api, c.kind, c.buy, Entry(c.entryTime, c.price));

        const auto executions = api->Executions();
        ASSERT_EQ(executions.size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(executions[0].kind, static_cast<int>(OrderKind::Market));  // turned to market
        } else {
            EXPECT_EQ(api->Trailed(), std::vector<std::string>{id});  // untriggered: a trailing step
        }
        if (c.kind == OrderKind::MarketOnOpen || c.kind == OrderKind::MarketOnClose) {
            const auto calls = api->Calls();
            // The open and close kinds must ask the back-end for the symbol's session hours rather
            // than assume them.
            EXPECT_NE(std::find(calls.begin(), calls.end(), "GetSessionHours(EUR/USD)"), calls.end());
        }
    }
}

TEST(HeldOrderTriggers, WithoutATickNothingFires) {
    OrdersBackEnd api;
    // Even a market order needs a last tick for its symbol; with none set, sending executes
    // nothing.
    SendHeld(api, OrderKind::Market, true, Entry(At(10, 0), 1.2));
    EXPECT_TRUE(api.Executions().empty());
}

// Only submitted, held, unexecuted and uncanceled orders are tested: each
// case is a held buy limit whose price the ask is below.
TEST_F(LocalOrdersTest, OnlyWaitingOrdersTrigger) {
    // Ask 1.1901 is below every order's limit of 1.2, so any order the pass tests would fire. An
    // empty list of executions therefore means it was skipped.
    m_api->SetTick(kSymbol, Tick(At(10, 1), 1.19, 1.1901));
    const OrderPoint entry = Entry(At(10, 0), 1.2);

    const std::string canceled = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 60, true);
    m_api->SetLocalOrderHeld(canceled, true);
    // Canceled before it is sent, so the send does not execute it.
    m_api->CancelOrder(canceled);
    m_api->SendLocalOrder(canceled);

    const std::string prepared = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 60, true);
    m_api->SetLocalOrderHeld(prepared, true);
    m_api->SubmitLocalOrder("");

    const std::string pending = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 60, true);
    m_api->SetLocalOrderHeld(pending, true);
    // The pending-change flag set directly on the stored order keeps the order out of the pass.
    m_api->Edit(pending, [](Order_Local& order) { order.SetPendingChange(true); });
    m_api->SendLocalOrder(pending);

    EXPECT_TRUE(m_api->Executions().empty());
    // Skipped orders also get no trailing step, unlike untriggered ones.
    EXPECT_TRUE(m_api->Trailed().empty());

    const std::string executed = SendHeld(*m_api, OrderKind::Limit, true, entry);
    // The repeat send and the full pass must not execute an order twice; its execution count stays
    // at 1.
    m_api->SendLocalOrder(executed);
    m_api->SubmitLocalOrder("");
    ASSERT_EQ(m_api->Executions().size(), 1u);
    EXPECT_EQ(m_api->Executions()[0].id, executed);
    EXPECT_EQ(m_api->Stored(executed).GetExecutionCount(), 1);
}

// A held buy stop at 1.2050 with close confirmation on an hourly chart.
class CloseConfirmationTest : public LocalOrdersTest {
protected:
    void SetUp() override {
        // The symbol must be among the shown charts for close confirmation to read its bars.
        m_charts->shown.insert(kSymbol);
        m_series = m_api->GetBarSeries(kSymbol, 60);
        // Matches the time frame of 60 that HeldStop gives the order.
        m_series->SetTimeFrame(60);
    }

    // Held, close confirmation and time frame are set directly on the stored order. Nothing is
    // sent here, so each test decides when the first pass runs.
    std::string HeldStop(bool buy, double price) {
        const std::string id =
            m_api->CreateLocalOrder(kSymbol, buy, OrderKind::Stop, Entry(At(9, 0), price), 60, true);
        m_api->Edit(id, [](Order_Local& order) {
            order.SetHeldLocally(true);
            order.SetCloseConfirm(true);
            order.SetTimeFrame(60);
        });
        return id;
    }

    // A quote into the series and the same one as the symbol's last tick.
    void Quote(const plat::OleDate& time, double bid) {
        // The ask is always bid + 0.0001. For example, bid 1.2055 gives ask 1.2056, which crosses
        // a buy stop at 1.2050.
        m_series->AddQuote(Tick(time, bid, bid + 0.0001), kSymbol);
        m_api->SetTick(kSymbol, Tick(time, bid, bid + 0.0001));
    }

    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(CloseConfirmationTest, CrossingArmsAndOnlyACompletedBarBeyondThePriceFires) {
    // Two hourly bars from 10:00, both below the stop.
    trading_testing::FillHourBars(*m_series, At(10, 0), {1.2000, 1.2010});
    const std::string id = HeldStop(true, 1.2050);

    Quote(At(11, 10), 1.2055);  // the ask crosses: armed, not fired
    m_api->SendLocalOrder(id);
    EXPECT_TRUE(m_api->Stored(id).IsArmed());

    Quote(At(11, 30), 1.2039);  // same bar: no new bar, nothing happens
    m_api->SubmitLocalOrder("");
    EXPECT_TRUE(m_api->Stored(id).IsArmed());

    Quote(At(12, 0), 1.2060);  // the 11:00 bar closed with ask 1.2040, below: disarmed
    m_api->SubmitLocalOrder("");
    EXPECT_FALSE(m_api->Stored(id).IsArmed());
    EXPECT_TRUE(m_api->Executions().empty());

    m_api->SubmitLocalOrder("");  // ask 1.2061 crosses again: armed
    EXPECT_TRUE(m_api->Stored(id).IsArmed());
    Quote(At(12, 40), 1.2070);
    Quote(At(13, 0), 1.2030);  // the 12:00 bar closed with ask 1.2071, beyond: fires
    m_api->SubmitLocalOrder("");

    const auto executions = m_api->Executions();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].id, id);
    EXPECT_EQ(executions[0].kind, static_cast<int>(OrderKind::Market));
}

TEST_F(CloseConfirmationTest, AOneBarSeriesHasNoCloseToConfirm) {
    trading_testing::FillHourBars(*m_series, At(10, 0), {1.1990});
    const std::string id = HeldStop(false, 1.2000);
    m_api->SetTick(kSymbol, Tick(At(10, 5), 1.1990, 1.1991));
    m_api->SendLocalOrder(id);  // the bid crosses: armed
    ASSERT_TRUE(m_api->Stored(id).IsArmed());

    m_series->SetNewBarFlags(true);  // the only bar is new: nothing completed yet
    m_api->SubmitLocalOrder("");
    EXPECT_TRUE(m_api->Executions().empty());
    EXPECT_TRUE(m_api->Stored(id).IsArmed());
}

TEST_F(CloseConfirmationTest, WithoutAChartAnArmedStopWaits) {
    trading_testing::FillHourBars(*m_series, At(10, 0), {1.2000, 1.2010});
    const std::string id = HeldStop(true, 1.2050);
    Quote(At(11, 10), 1.2055);
    m_api->SendLocalOrder(id);
    ASSERT_TRUE(m_api->Stored(id).IsArmed());

    // With the symbol's chart no longer shown, the armed stop neither fires nor disarms, and the
    // series' new-bar flag is left set.
    m_charts->shown.clear();
    Quote(At(12, 0), 1.2080);  // a new bar that would confirm
    m_api->SubmitLocalOrder("");
    EXPECT_TRUE(m_api->Executions().empty());
    EXPECT_TRUE(m_series->HasNewBar(2));  // not consumed either
}

TEST_F(LocalOrdersTest, SendLocalOrdersSendsOnlyWaitingOrdersOfTheSymbol) {
    const OrderPoint entry = Entry(At(10, 0), 1.2);  // no ticks: held orders wait
    const std::string waiting = SendHeld(*m_api, OrderKind::Limit, true, entry);
    const std::string other = SendHeld(*m_api, OrderKind::Limit, true, entry, "GBP/USD");
    const std::string canceled = SendHeld(*m_api, OrderKind::Limit, true, entry);
    m_api->CancelOrder(canceled);
    const std::string prepared = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 60, true);
    m_api->SetLocalOrderHeld(prepared, true);
    const std::string sent = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 60, true);
    m_api->SendLocalOrder(sent);  // not held: executed now
    ASSERT_EQ(m_api->Executions().size(), 1u);

    // The symbol matches regardless of case and, unlike a pass, this executes waiting orders with
    // no tick present. Only the waiting EUR/USD order goes: the canceled, never-sent and already
    // executed ones stay. An empty symbol then sends the rest, here the GBP/USD order, and the
    // notice text is empty.
    m_api->SendLocalOrders("eur/usd");
    auto executions = m_api->Executions();
    ASSERT_EQ(executions.size(), 2u);
    EXPECT_EQ(executions[1].id, waiting);

    m_api->SendLocalOrders("");
    executions = m_api->Executions();
    ASSERT_EQ(executions.size(), 3u);
    EXPECT_EQ(executions[2].id, other);
    EXPECT_EQ(OrderNoticeTexts().back(), "");
}

TEST_F(LocalOrdersTest, CountOrdersCountsWaitingOrdersAndTheirTrailingLegs) {
    int total = -1;
    int count = 7;
    // With no waiting orders the call returns false and sets total to 0, but it leaves count
    // untouched at 7.
    EXPECT_FALSE(m_api->CountOrders(total, count));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(count, 7);

    const OrderPoint entry = Entry(At(10, 0), 1.2);
    const std::string plain = SendHeld(*m_api, OrderKind::Limit, true, entry);
    const std::string trailing = SendHeld(*m_api, OrderKind::Limit, true, entry);
    m_api->SetLocalOrderBracket(trailing, 3, 60, 2.0, false, 1);
    const std::string canceled = SendHeld(*m_api, OrderKind::Stop, true, entry);
    m_api->SetLocalOrderBracket(canceled, 3, 60, 2.0, false, 0);
    m_api->CancelOrder(canceled);
    const std::string prepared = m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, entry, 60, true);
    m_api->SetLocalOrderHeld(prepared, true);

    // Only the two sent, held orders count toward the total. count is added to rather than reset:
    // 7 plus the one trailing leg of a waiting order gives 8. The canceled order's leg and the
    // never-sent order add nothing.
    EXPECT_TRUE(m_api->CountOrders(total, count));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(count, 8);
}

TEST_F(LocalOrdersTest, ExitAllMatchesExactlyAndDeleteLocalOrdersIgnoringCase) {
    const OrderPoint entry = Entry(At(10, 0), 1.2);
    m_api->CreateLocalOrder("EUR/USD", true, OrderKind::Limit, entry, 60, true);
    m_api->CreateLocalOrder("eur/usd", true, OrderKind::Limit, entry, 60, true);
    m_api->CreateLocalOrder("GBP/USD", true, OrderKind::Limit, entry, 60, true);

    // ExitAll matches the symbol exactly, so the order spelled "eur/usd" survives the 0 call. Both
    // calls post a notice with empty text.
    m_api->ExitAll("EUR/USD", 1);  // keeps every order but still notifies
    EXPECT_EQ(m_api->StoredCount(), 3u);
    m_api->ExitAll("EUR/USD", 0);
    EXPECT_EQ(m_api->StoredCount(), 2u);
    EXPECT_EQ(OrderNoticeTexts(), (std::vector<std::string>{"", ""}));

    // Ignores case, so it removes the "eur/usd" order that ExitAll left, but not GBP/USD.
    m_api->DeleteLocalOrders("EUR/USD");
    EXPECT_EQ(m_api->StoredCount(), 1u);
    m_api->ExitAll("", 2);
    EXPECT_EQ(m_api->StoredCount(), 0u);
}

TEST_F(LocalOrdersTest, StopTrailingOrdersEndsOnlyTheSymbolsTrailingStops) {
    const OrderPoint entry = Entry(At(10, 0), 1.2);
    const std::string stop = m_api->CreateLocalOrder("EUR/USD", true, OrderKind::Stop, entry, 60, true);
    const std::string limit = m_api->CreateLocalOrder("EUR/USD", true, OrderKind::Limit, entry, 60, true);
    const std::string otherStop = m_api->CreateLocalOrder("GBP/USD", true, OrderKind::Stop, entry, 60, true);
    for (const std::string& id : {stop, limit, otherStop}) {
        // Every order gets leg 0 kind 5 and leg 1 kind 4.
        m_api->SetLocalOrderBracket(id, 5, 60, 0.0, false, 0);
        m_api->SetLocalOrderBracket(id, 4, 60, 0.0, false, 1);
    }

    // Only leg 0 of the EUR/USD stop order is reset to 0. Its leg 1, the limit order and the other
    // symbol's stop keep their kinds.
    m_api->StopTrailingOrders("eur/usd");
    EXPECT_EQ(m_api->Stored(stop).GetLegKind(0), 0);
    EXPECT_EQ(m_api->Stored(stop).GetLegKind(1), 4);
    EXPECT_EQ(m_api->Stored(limit).GetLegKind(0), 5);
    EXPECT_EQ(m_api->Stored(otherStop).GetLegKind(0), 5);
}

TEST_F(LocalOrdersTest, HasTrailingOrdersAsksTheBackEndsCollection) {
    struct Case {
        const char* name;
        bool filled;
        OrderKind kind;
        double stop;
        int leg0Kind;
        bool trails;
    };
    // These are the answers expected from one collected order each. A filled order trails when it
    // has a stop price and leg 0 kind 2. An unfilled stop order trails with leg 0 kind 3 even
    // without a stop price. A limit order and a stop order whose leg 0 kind is 0 do not trail.
    const Case cases[] = {
        {"filled with a trailing stop", true, OrderKind::Limit, 1.1, 2, true},
        {"filled without a stop", true, OrderKind::Limit, 0.0, 2, false},
        {"stop order trailing", false, OrderKind::Stop, 0.0, 3, true},
        {"limit order", false, OrderKind::Limit, 1.1, 3, false},
        {"stop order not trailing", false, OrderKind::Stop, 1.1, 0, false},
    };
    for (const Case& c : cases) {
        auto order = std::make_shared<Order_Local>();
        order->SetOrderKind(static_cast<int>(c.kind));
        order->SetStopPrice(c.stop);
        order->SetLegKind(0, c.leg0Kind);
        if (c.filled) {
            order->SetFilled(1);
        }
        // Replaces the previous case's map, so exactly one order is collected each time.
        m_api->GetAnswers().collectedOrders = {{order->GetId(), order}};
        m_api->ClearCalls();
        EXPECT_EQ(m_api->HasTrailingOrders(kSymbol), c.trails) << c.name;
        // One collection call per question, with the symbol and mask as recorded.
        EXPECT_EQ(m_api->Calls(), std::vector<std::string>{"CollectOrders(EUR/USD,28)"});
    }

    m_api->ClearCalls();
    EXPECT_TRUE(m_api->HasLocalOrders(kSymbol));
    m_api->GetAnswers().collectedOrders.clear();
    EXPECT_FALSE(m_api->HasLocalOrders(kSymbol));
    // HasLocalOrders asks with a different mask and answers from whether anything was collected.
    EXPECT_EQ(m_api->Calls(),
              (std::vector<std::string>{"CollectOrders(EUR/USD,4)", "CollectOrders(EUR/USD,4)"}));
}

TEST_F(LocalOrdersTest, ChangeOrderAppliesOnlyTheFlaggedFields) {
    const std::string id =
        m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(At(10, 0), 1.2), 60, true);
    TRAPI::DrawnOrder drawn;
    // The drawn order holds its own copy of the stored order, taken before the limit change below.
    drawn.SetOrder(std::make_shared<Order_Local>(m_api->Stored(id)), m_api);
    ASSERT_TRUE(drawn.Activate());
    const OrderPoint entry = Entry(At(10, 30), 1.22, 4);
    drawn.SetBuy(false);
    drawn.SetEntryPoint(entry);
    drawn.SetOrderKind(static_cast<int>(OrderKind::Stop));
    drawn.SetStopPrice(1.25);
    drawn.SetLegKind(0, 2);
    drawn.SetLegTimeFrame(0, 5);
    drawn.SetLegPrice(0, 30.0);
    drawn.SetLegFlag(0, true);
    drawn.SetLegKind(1, 8);
    drawn.SetLegTimeFrame(1, 240);
    drawn.SetLegPrice(1, 15.0);
    drawn.SetHeldLocally(true);
    drawn.SetGoodTillCancel(false);
    drawn.SetTimeFrame(30);
    drawn.Deactivate();
    m_api->SetLocalOrderLimit(id, 1.31);  // meanwhile; the edit did not touch the limit

    // Only the fields the drawn order changed are applied. So the limit of 1.31, set on the stored
    // order after the copy, survives, while the kind, stop, legs, hold, good-till-cancel and time
    // frame take the drawn values.
    EXPECT_TRUE(m_api->ChangeOrder(drawn, 0));
    const Order_Local order = m_api->Stored(id);
    EXPECT_FALSE(order.IsBuy());
    EXPECT_EQ(order.GetEntryPoint(), entry);
    EXPECT_EQ(order.GetOrderKind(), static_cast<int>(OrderKind::Stop));
    EXPECT_EQ(order.GetStopPrice(), 1.25);
    EXPECT_EQ(order.GetLimitPrice(), 1.31);
    EXPECT_EQ(order.GetLegKind(0), 2);
    EXPECT_EQ(order.GetLegTimeFrame(0), 5);
    EXPECT_EQ(order.GetLegAmount(0), 30.0);
    EXPECT_TRUE(order.GetLegBreakEven(0));
    EXPECT_EQ(order.GetLegKind(1), 8);
    EXPECT_EQ(order.GetLegTimeFrame(1), 240);
    EXPECT_EQ(order.GetLegAmount(1), 15.0);
    EXPECT_FALSE(order.GetLegBreakEven(1));
    EXPECT_TRUE(order.IsHeldLocally());
    EXPECT_FALSE(order.IsGoodTillCancel());
    EXPECT_EQ(order.GetTimeFrame(), 30);
    EXPECT_TRUE(order.IsLocal());  // a change never submits
    EXPECT_EQ(AccountMessages().size(), 1u);

    m_api->DeleteOrder(id, 0);
    // Once the order is deleted, the change finds no stored order and fails without posting.
    EXPECT_FALSE(m_api->ChangeOrder(drawn, 0));
    EXPECT_EQ(AccountMessages().size(), 2u);  // the delete's, none for the unknown order
}

TEST(LocalOrderIds, StayUniqueWhenCreatedFromManyThreads) {
    OrdersBackEnd api;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::vector<std::string>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes only its own ids[t], so the vectors need no lock. All 8 × 200 = 1600
        // ids must differ, and the store must hold exactly that many orders.
        threads.emplace_back([&api, &ids, t] {
            for (int i = 0; i < kPerThread; ++i) {
                ids[t].push_back(
                    api.CreateLocalOrder(kSymbol, true, OrderKind::Market, OrderPoint{}, 60, true));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> distinct;
    for (const auto& list : ids) {
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(api.StoredCount(), distinct.size());  // no order overwrote another
}

}  // namespace
