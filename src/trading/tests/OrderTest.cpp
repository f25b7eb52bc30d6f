/*
 * Tests the local order type, both through the Order interface and directly. Kind codes are
 * checked against their short and long texts, and OrderPoint against its equality rules for Null
 * and Invalid dates. Other tests confirm which setters really store a value and how any leg index
 * folds into two legs. They also show that stop and limit presence follow their prices, and that
 * copies keep id, execution count and legs. Last, ids made at once on several threads must stay
 * unique and shaped as LOCAL- followed by digits.
 */
#include "trading/Order_Local.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Formatting.h"

namespace {

using TRAPI::Order;
using TRAPI::Order_Local;
using TRAPI::OrderKind;
using TRAPI::OrderPoint;

TEST(OrderKindCodes, MatchTheirTexts) {
    const std::pair<OrderKind, const char*> kinds[] = {
        {OrderKind::Market, "MKT"},        {OrderKind::MarketOnOpen, "MOO"},
        {OrderKind::MarketOnClose, "MOC"}, {OrderKind::MarketIfTouched, "MIT"},
        {OrderKind::Limit, "LMT"},         {OrderKind::Stop, "STP"},
    };
    for (const auto& [kind, text] : kinds) {
        // The second argument picks the three-letter code here; true gives the spelled-out text
        // checked below.
        EXPECT_EQ(OrderKindText(static_cast<int>(kind), false), text);
    }
    EXPECT_EQ(OrderKindText(static_cast<int>(OrderKind::MarketOnOpen), true), "Market On Open");
}

TEST(OrderPoint, SetTakesQuantityBeforeFlagAndEqualityFollowsTheDateRules) {
    OrderPoint point;
    EXPECT_EQ(point, OrderPoint{});
    EXPECT_TRUE(point.dateTime.IsValid());
    // A default point holds a valid date whose raw value is zero and compares equal to another
    // default point.
    EXPECT_EQ(point.dateTime.Raw(), 0.0);

    // Argument order is date, price, quantity, flag; swapping the last two would store 3 as the
    // quantity without any error.
    point.Set(plat::OleDate(2024, 3, 1, 9, 30), 101.25, 7, 3);
    EXPECT_EQ(point.quantity, 7);
    EXPECT_EQ(point.flag, 3);
    EXPECT_EQ(point.price, 101.25);

    OrderPoint other = point;
    EXPECT_EQ(other, point);
    other.flag = 1;
    EXPECT_NE(other, point);

    // Null dates are equal, invalid ones never are.
    OrderPoint a;
    OrderPoint b;
    // Two Null dates compare equal, so the points match; two Invalid dates never do, so the points
    // differ although every other field matches.
    a.dateTime.SetStatus(plat::OleStatus::Null);
    b.dateTime.SetStatus(plat::OleStatus::Null);
    EXPECT_EQ(a, b);
    a.dateTime.SetStatus(plat::OleStatus::Invalid);
    b.dateTime.SetStatus(plat::OleStatus::Invalid);
    EXPECT_NE(a, b);
}

TEST(OrderLocal, Defaults) {
    // Defaults are read through the Order interface, as callers holding the base pointer see them.
    const std::shared_ptr<Order> order = std::make_shared<Order_Local>();
    EXPECT_EQ(order->GetOrderKind(), 0);
    EXPECT_EQ(order->GetSymbol(), "");
    EXPECT_FALSE(order->IsBuy());
    EXPECT_EQ(order->GetAccount(), "");
    EXPECT_EQ(order->GetEntryPoint(), OrderPoint{});
    EXPECT_TRUE(order->IsLocal());
    EXPECT_EQ(order->GetCommission(), 0.0);
    EXPECT_FALSE(order->IsClosed());
    EXPECT_EQ(order->GetDescription(), "");
    EXPECT_FALSE(order->IsCanceled());
    EXPECT_EQ(order->GetOrderTime(), plat::OleDate());
    // A fresh local order is good till cancel and held locally, and time frames start at -1 rather
    // than 0.
    EXPECT_TRUE(order->IsGoodTillCancel());
    EXPECT_FALSE(order->IsOcoMember(1));
    EXPECT_TRUE(order->IsHeldLocally());
    EXPECT_FALSE(order->IsPendingChange());
    EXPECT_EQ(order->GetTimeFrame(), -1);
    EXPECT_FALSE(order->IsWorking());
    EXPECT_FALSE(order->HasStop());
    EXPECT_FALSE(order->HasLimit());
    EXPECT_FALSE(order->IsOco());
    EXPECT_FALSE(order->IsTrailingStop());
    EXPECT_FALSE(order->GetCloseConfirm());
    EXPECT_FALSE(order->IsArmed());
    // Both legs start with kind 0, amount 0, time frame -1 and no break-even.
    for (int leg : {0, 1}) {
        EXPECT_EQ(order->GetLegKind(leg), 0);
        EXPECT_EQ(order->GetLegAmount(leg), 0.0);
        EXPECT_EQ(order->GetLegTimeFrame(leg), -1);
        EXPECT_FALSE(order->GetLegBreakEven(leg));
    }
    EXPECT_EQ(std::static_pointer_cast<Order_Local>(order)->GetExecutionCount(), 0);
}

TEST(OrderLocal, SettersStoreTheirFieldOnly) {
    Order_Local order;
    const OrderPoint entry = [] {
        OrderPoint p;
        p.Set(plat::OleDate(2024, 5, 2), 1.2345, 10, 1);
        return p;
    }();
    // Every setter is called, then each getter checked. Most store their value, but SetAccount and
    // SetDescription leave their getters empty, and the exit point mirrors the entry point.
    order.SetId("LOCAL-99");
    order.SetSymbol("EUR/USD");
    order.SetBuy(true);
    order.SetEntryPoint(entry);
    order.SetLocal(false);
    order.SetCanceled(true);
    order.SetOrderTime(plat::OleDate(2024, 5, 2, 10, 0));
    order.SetGoodTillCancel(false);
    order.SetTimeFrame(15);
    order.SetHeldLocally(false);
    order.SetPendingChange(true);
    order.SetCloseConfirm(true);
    order.SetArmed(true);
    // Stop reads back as kind 5, as the GetOrderKind check below shows.
    order.SetOrderKind(static_cast<int>(OrderKind::Stop));
    // A limit price alone makes HasLimit true while HasStop stays false.
    order.SetLimitPrice(1.3);
    order.SetAccount("ACC-1");
    order.SetDescription("ignored");

    EXPECT_EQ(order.GetId(), "LOCAL-99");
    EXPECT_EQ(order.GetSymbol(), "EUR/USD");
    EXPECT_TRUE(order.IsBuy());
    EXPECT_EQ(order.GetEntryPoint(), entry);
    EXPECT_EQ(order.GetExitPoint(), entry);
    EXPECT_FALSE(order.IsLocal());
    EXPECT_TRUE(order.IsCanceled());
    EXPECT_EQ(order.GetOrderTime(), plat::OleDate(2024, 5, 2, 10, 0));
    EXPECT_FALSE(order.IsGoodTillCancel());
    EXPECT_EQ(order.GetTimeFrame(), 15);
    EXPECT_FALSE(order.IsHeldLocally());
    EXPECT_TRUE(order.IsPendingChange());
    EXPECT_TRUE(order.GetCloseConfirm());
    EXPECT_TRUE(order.IsArmed());
    EXPECT_EQ(order.GetOrderKind(), 5);
    EXPECT_TRUE(order.HasLimit());
    EXPECT_EQ(order.GetLimitPrice(), 1.3);
    EXPECT_FALSE(order.HasStop());
    EXPECT_EQ(order.GetAccount(), "");
    EXPECT_EQ(order.GetDescription(), "");

    // The filled flag ignores both the setter's value and the asked date.
    EXPECT_FALSE(order.IsFilledAt(plat::OleDate()));
    order.SetFilled(0);
    EXPECT_TRUE(order.IsFilledAt(plat::OleDate()));
    EXPECT_TRUE(order.IsFilledAt(plat::OleDate(2030, 1, 1)));
}

TEST(OrderLocal, LegIndexZeroIsLegZeroAndAnyOtherIsLegOne) {
    // Any index other than 0, including negative and large ones, writes leg 1, and leg 0 keeps its
    // defaults.
    for (int index : {1, 7, -1}) {
        Order_Local order;
        order.SetLegKind(index, 4);
        order.SetLegAmount(index, 2.5);
        order.SetLegTimeFrame(index, 60);
        order.SetLegBreakEven(index, true);
        EXPECT_EQ(order.GetLegKind(1), 4) << index;
        EXPECT_EQ(order.GetLegAmount(1), 2.5) << index;
        EXPECT_EQ(order.GetLegTimeFrame(1), 60) << index;
        EXPECT_TRUE(order.GetLegBreakEven(1)) << index;
        EXPECT_EQ(order.GetLegKind(0), 0) << index;
        EXPECT_EQ(order.GetLegTimeFrame(0), -1) << index;
        EXPECT_FALSE(order.GetLegBreakEven(0)) << index;
    }
    Order_Local order;
    order.SetLegKind(0, 2);
    EXPECT_EQ(order.GetLegKind(0), 2);
    // Reads fold the same way: index 3 reads leg 1, still at its default kind 0.
    EXPECT_EQ(order.GetLegKind(3), 0);
}

TEST(OrderLocal, StopAndTrailingStopFollowTheStopPrice) {
    struct Case {
        double stop;
        bool trailing;
        bool hasStop;
        bool trailingStop;
    };
    // A stop price of 0 or -1 counts as no stop and 0.5 as a stop. IsTrailingStop needs both a
    // stop and the trailing flag, so trailing with no stop gives neither.
    const Case cases[] = {
        {0.0, true, false, false},
        {-1.0, true, false, false},
        {0.5, false, true, false},
        {0.5, true, true, true},
    };
    for (const Case& c : cases) {
        Order_Local order;
        order.SetStopPrice(c.stop);
        order.SetTrailing(c.trailing);
        EXPECT_EQ(order.HasStop(), c.hasStop) << c.stop;
        EXPECT_EQ(order.IsTrailingStop(), c.trailingStop) << c.stop << c.trailing;
    }
    Order_Local order;
    // A negative limit price likewise counts as no limit.
    order.SetLimitPrice(-2.0);
    EXPECT_FALSE(order.HasLimit());
}

TEST(OrderLocal, CopyKeepsIdExecutionCountAndLegs) {
    Order_Local order;
    order.SetLegKind(0, 3);
    order.SetLegAmount(1, 12.5);
    order.SetLegBreakEven(1, true);
    // Two executions are counted before copying, so a copy that reset the count would show 0
    // instead of 2.
    order.CountExecution();
    order.CountExecution();

    // The copy keeps the source id instead of drawing a fresh one, along with its legs and count.
    const Order_Local copy = order;
    EXPECT_EQ(copy.GetId(), order.GetId());
    EXPECT_EQ(copy.GetExecutionCount(), 2);
    EXPECT_EQ(copy.GetLegKind(0), 3);
    EXPECT_EQ(copy.GetLegAmount(1), 12.5);
    EXPECT_TRUE(copy.GetLegBreakEven(1));

    Order_Local assigned;
    // Assignment keeps id and count just as copy construction does.
    assigned = order;
    EXPECT_EQ(assigned.GetId(), order.GetId());
    EXPECT_EQ(assigned.GetExecutionCount(), 2);
}

// Ids are the map's keys: they must differ even for orders made at the same
// moment on several threads.
TEST(OrderLocal, IdsAreUniqueLocalNumbers) {
    constexpr int kThreads = 4;
    constexpr int kOrders = 1000;
    // Each thread writes only its own vector, so no lock is needed while collecting.
    std::vector<std::vector<std::string>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kOrders; ++i) {
                // Each temporary order draws a new id when it is built.
                ids[t].push_back(Order_Local().GetId());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> unique;
    for (const auto& list : ids) {
        for (const std::string& id : list) {
            // rfind at position 0 checks the prefix. The id must also be longer than the
            // six-character prefix and hold only digits after it.
            ASSERT_EQ(id.rfind("LOCAL-", 0), 0u) << id;
            ASSERT_GT(id.size(), 6u);
            ASSERT_EQ(id.find_first_not_of("0123456789", 6), std::string::npos) << id;
            unique.insert(id);
        }
    }
    // 4 threads times 1000 orders give 4000 ids; any duplicate would shrink the set below that.
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(kThreads * kOrders));
}

}  // namespace
