// Local orders made and sent on the GUI thread while the steps a new bar
// runs (trailing, held-order triggers, sending the waiting orders) walk the
// same orders on another thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "marketdata/DrawnData.h"
#include "marketdata/QuoteTick.h"
#include "platform/OleDate.h"
#include "trading/Order_Local.h"
#include "trading/TradingApi.h"
#include "trading/tests/OrdersTestSupport.h"

namespace {

using trading_testing::Entry;
using trading_testing::kSymbol;
using TRAPI::Order_Local;
using TRAPI::OrderKind;

constexpr int kOrders = 60;
constexpr int kBarRounds = 40;
constexpr int kSendEvery = 4;  // every fourth bar step also sends the waiting orders
constexpr int kBarDrivenTrail = 3;
constexpr double kBid = 1.2000;
constexpr double kAsk = 1.2001;
constexpr double kTrailedPrice = 1.2500;
constexpr double kStopPrice = 1.3000;
constexpr double kLimitDistance = 0.0100;
constexpr double kCrossedStop = 1.1990;

// What each order is made as; the kinds take turns.
enum class Role {
    kPlain,      // not held: sent at once
    kTouched,    // held, its price already touched: triggered when sent
    kWaiting,    // held, untouched: waits for a sending of the waiting orders
    kTrailing,   // held buy stop trailing once per bar, with an attached limit
    kConfirmed,  // held buy stop already crossed, waiting for a bar closing beyond it
    kUnsent,     // never sent: stays local
};
constexpr int kRoles = 6;

Role RoleOf(int index) {
    return static_cast<Role>(index % kRoles);
}

QuoteTick Tick(const plat::OleDate& time) {
    return QuoteTick(time, kBid, kAsk, 0.0, 0, 0, 0, 0.0);
}

class ConcurrentLocalOrdersTest : public trading_testing::OrdersFixture {
protected:
    ConcurrentLocalOrdersTest() {
        m_charts->shown.insert(kSymbol);
        m_charts->prices[kBarDrivenTrail] = kTrailedPrice;
        m_series = m_api->GetBarSeries(kSymbol, 60);
        m_series->SetTimeFrame(60);
        trading_testing::FillHourBars(*m_series, kFirstBar, {kBid, kBid});
        m_api->SetTick(kSymbol, Tick(kFirstBar));
    }

    // Makes (and, but for the unsent role, sends) order index as the GUI does.
    std::string Place(int index) {
        switch (RoleOf(index)) {
            case Role::kPlain: {
                const std::string id =
                    m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(1.1000), 60, true);
                m_api->SendLocalOrder(id);
                return id;
            }
            case Role::kTouched:
            case Role::kWaiting: {
                const double price = RoleOf(index) == Role::kTouched ? 1.2100 : 1.1000;
                const std::string id =
                    m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(price), 60, true);
                m_api->SetLocalOrderHeld(id, true);
                m_api->SendLocalOrder(id);
                return id;
            }
            case Role::kTrailing: {
                const std::string id =
                    m_api->CreateLocalOrder(kSymbol, true, OrderKind::Stop, Entry(kStopPrice), 60, true);
                m_api->SetLocalOrderLimit(id, kStopPrice + kLimitDistance);
                m_api->SetLocalOrderHeld(id, true);
                m_api->SetLocalOrderBracket(id, kBarDrivenTrail, 60, 2.0, false, 0);
                m_api->SendLocalOrder(id);
                return id;
            }
            case Role::kConfirmed: {
                const std::string id =
                    m_api->CreateLocalOrder(kSymbol, true, OrderKind::Stop, Entry(kCrossedStop), 60, true);
                m_api->SetLocalOrderHeld(id, true);
                m_api->Edit(id, [](Order_Local& order) {
                    order.SetCloseConfirm(true);
                    order.SetTimeFrame(60);
                });
                m_api->SendLocalOrder(id);
                return id;
            }
            case Role::kUnsent:
                return m_api->CreateLocalOrder(kSymbol, true, OrderKind::Limit, Entry(1.1000), 60, true);
        }
        return {};
    }

    // What a new bar of the chart runs: the bar itself, then trailing,
    // triggers and, now and then, sending every waiting order.
    void NewBar(int round) {
        m_series->AddQuote(Tick(kFirstBar + plat::OleDateSpan(0, 2 + round, 0, 0)), kSymbol);
        m_api->UpdateTrailingOrders(false);
        m_api->SubmitLocalOrder("");
        if (round % kSendEvery == kSendEvery - 1) {
            m_api->SendLocalOrders(kSymbol);
        }
    }

    // Runs the GUI thread's work against every round of new bars on a
    // thread of their own, both started together.
    void RaceWithBars(const std::function<void()>& gui) {
        std::latch start(2);
        std::thread guiThread([&] {
            start.arrive_and_wait();
            gui();
        });
        std::thread bars([&] {
            start.arrive_and_wait();
            for (int round = 0; round < kBarRounds; ++round) {
                NewBar(round);
            }
        });
        guiThread.join();
        bars.join();
    }

    const plat::OleDate kFirstBar{2024, 3, 4, 10, 0, 0};
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(ConcurrentLocalOrdersTest, EveryOrderIsKeptOnceAndEndsExecutedOnceOrStillLocal) {
    std::vector<std::string> ids;
    RaceWithBars([&] {
        for (int index = 0; index < kOrders; ++index) {
            ids.push_back(Place(index));
        }
    });
    m_api->SendLocalOrders(kSymbol);  // the orders still waiting after the last bar

    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kOrders));
    EXPECT_EQ(m_api->StoredCount(), static_cast<std::size_t>(kOrders));
    std::map<std::string, int> executions;
    for (const auto& execution : m_api->Executions()) {
        ++executions[execution.id];
        EXPECT_EQ(execution.kind, m_api->Stored(execution.id).GetOrderKind()) << execution.id;
    }
    for (int index = 0; index < kOrders; ++index) {
        const std::string& id = ids[static_cast<std::size_t>(index)];
        SCOPED_TRACE(id);
        ASSERT_TRUE(m_api->IsStored(id));
        const Order_Local order = m_api->Stored(id);
        const Role role = RoleOf(index);
        if (role == Role::kUnsent) {
            EXPECT_TRUE(order.IsLocal());
            EXPECT_EQ(order.GetExecutionCount(), 0);
            EXPECT_FALSE(executions.contains(id));
            continue;
        }
        EXPECT_FALSE(order.IsLocal());
        EXPECT_EQ(order.GetExecutionCount(), 1);
        EXPECT_EQ(executions[id], 1);
        switch (role) {
            case Role::kTouched:
                EXPECT_EQ(order.GetOrderKind(), static_cast<int>(OrderKind::Market));
                break;
            case Role::kConfirmed:
                // Triggered by a closing bar, or sent with the waiting orders first.
                EXPECT_TRUE(order.GetOrderKind() == static_cast<int>(OrderKind::Market) ||
                            order.GetOrderKind() == static_cast<int>(OrderKind::Stop))
                    << order.GetOrderKind();
                EXPECT_EQ(order.GetEntryPoint().price, kCrossedStop);
                break;
            case Role::kTrailing: {
                EXPECT_EQ(order.GetOrderKind(), static_cast<int>(OrderKind::Stop));
                const double entry = order.GetEntryPoint().price;
                EXPECT_TRUE(entry == kStopPrice || entry == kTrailedPrice) << entry;
                EXPECT_NEAR(order.GetLimitPrice() - entry, kLimitDistance, 1e-9)
                    << "the attached limit moved apart from its entry";
                break;
            }
            default:
                EXPECT_EQ(order.GetOrderKind(), static_cast<int>(OrderKind::Limit));
                break;
        }
    }
    EXPECT_EQ(executions.size(), static_cast<std::size_t>(kOrders - kOrders / kRoles));
}

TEST_F(ConcurrentLocalOrdersTest, TheDocumentsChartsComeAndGoWhileBarsRun) {
    std::vector<std::string> trailing;
    for (int index = 0; index < kOrders; ++index) {
        if (RoleOf(index) == Role::kTrailing) {
            trailing.push_back(Place(index));
        }
    }
    // The document closes and opens again on the GUI thread while each new
    // bar's steps ask the interface for its charts.
    RaceWithBars([&] {
        for (int round = 0; round < kBarRounds; ++round) {
            EXPECT_EQ(m_api->SetOrderCharts(nullptr), m_charts);
            EXPECT_EQ(m_api->SetOrderCharts(m_charts), nullptr);
        }
    });

    EXPECT_EQ(m_api->GetOrderCharts(), m_charts);
    for (const std::string& id : trailing) {
        SCOPED_TRACE(id);
        const Order_Local order = m_api->Stored(id);
        const double entry = order.GetEntryPoint().price;
        EXPECT_TRUE(entry == kStopPrice || entry == kTrailedPrice) << entry;
        EXPECT_NEAR(order.GetLimitPrice() - entry, kLimitDistance, 1e-9);
    }
}

}  // namespace
