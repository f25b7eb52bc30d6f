#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/tests/SeriesFakes.h"
#include "platform/EventLoop.h"
#include "platform/OleDate.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"
#include "trading/Order.h"
#include "trading/OrderCharts.h"
#include "trading/tests/FakeBackEnd.h"

namespace trading_testing {

// The symbol the order tests trade.
inline constexpr const char* kSymbol = "EUR/USD";

// An entry of one unit at the price, on a Monday at 9:00.
inline TRAPI::OrderPoint Entry(double price) {
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(2024, 3, 4, 9, 0, 0), price, 1, 0);
    return entry;
}

// A back-end whose symbols have the ticks and data sets a test gives them,
// and which records every execution with the kind the order had then.
class OrdersBackEnd : public FakeBackEnd {
public:
    using FakeBackEnd::FakeBackEnd;

    struct Execution {
        std::string id;
        int kind = -1;
    };

    void SetTick(const std::string& symbol, const QuoteTick& tick) { m_ticks[symbol] = tick; }

    // The symbol's data set, made on first use; its drawn series are the
    // ones GetBarSeries answers.
    std::shared_ptr<TRAPI::BaseData> DataSet(const std::string& symbol) {
        std::lock_guard lock(m_setsLock);
        auto& set = m_sets[symbol];
        if (!set) {
            set = std::make_shared<TRAPI::BaseData>();
        }
        return set;
    }

    std::vector<Execution> Executions() const {
        std::lock_guard lock(LocalOrders().Mutex());
        return m_executions;
    }

    // Copies of the stored orders, for checks outside the lock.
    TRAPI::Order_Local Stored(const std::string& id) { return LocalOrders().Copy(id).value(); }
    bool IsStored(const std::string& id) { return LocalOrders().Copy(id).has_value(); }
    std::size_t StoredCount() { return LocalOrders().Size(); }

    bool GetLastPrice(const std::string& symbol, QuoteTick& tick) override {
        const auto found = m_ticks.find(symbol);
        if (found == m_ticks.end()) {
            return false;
        }
        tick = found->second;
        return true;
    }

    std::shared_ptr<TRAPI::DrawnData> GetBarSeries(const std::string& symbol, int minutes) override {
        std::shared_ptr<TRAPI::BaseData> set = DataSet(symbol);
        TRAPI::DrawnData* series = set->FindOrAddDrawnSeries(minutes).first;
        return std::shared_ptr<TRAPI::DrawnData>(set, series);
    }

    std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol, bool create) override {
        if (create) {
            return DataSet(symbol);
        }
        std::lock_guard lock(m_setsLock);
        const auto found = m_sets.find(symbol);
        return found == m_sets.end() ? nullptr : found->second;
    }

    void ExecuteOrder(TRAPI::Order_Local& order) override {
        m_executions.push_back({order.GetId(), order.GetOrderKind()});
        TradingApi::ExecuteOrder(order);
    }

    // The ids of the orders handed to the trailing step, in turn.
    std::vector<std::string> Trailed() const {
        std::lock_guard lock(LocalOrders().Mutex());
        return m_trailed;
    }
    void MoveTrailingOrders(std::shared_ptr<TRAPI::Order> order, bool force) override {
        {
            std::lock_guard lock(LocalOrders().Mutex());
            m_trailed.push_back(order->GetId());
        }
        TradingApi::MoveTrailingOrders(std::move(order), force);
    }

    // Changes a stored order the way a back-end's own bookkeeping would.
    template <typename Change>
    void Edit(const std::string& id, Change change) {
        ASSERT_TRUE(LocalOrders().Update(id, change));
    }

private:
    std::map<std::string, QuoteTick> m_ticks;
    std::mutex m_setsLock;
    std::map<std::string, std::shared_ptr<TRAPI::BaseData>> m_sets;
    std::vector<Execution> m_executions;
    std::vector<std::string> m_trailed;
};

// The charts of an open document: the symbols it shows, and a trailing price
// per trail kind; records every price it is asked for.
class FakeCharts : public TRAPI::OrderCharts {
public:
    struct Request {
        std::string symbol;
        int trailKind = 0;
        double amount = 0.0;
        bool buy = false;
        double reference = 0.0;
        int minutes = 0;
        bool operator==(const Request&) const = default;
    };

    std::set<std::string> shown;
    std::map<int, double> prices;  // by trail kind; 0 when missing
    std::vector<Request> requests;

    bool HasChart(const std::string& symbol) override { return shown.contains(symbol); }
    double CalcStopPrice(const std::string& symbol, int trailKind, double amount, bool buy, double reference,
                         int minutes) override {
        requests.push_back({symbol, trailKind, amount, buy, reference, minutes});
        const auto found = prices.find(trailKind);
        return found == prices.end() ? 0.0 : found->second;
    }
};

// A back-end with the charts of an open document, a bound series owner for
// the bar intake, and recording main and account windows.
class OrdersFixture : public ::testing::Test {
protected:
    OrdersFixture() {
        m_api->SetMainWindow(m_main.Handle());
        m_api->SetAccountWindow(m_account.Handle());
        m_api->SetOrderCharts(m_charts);
    }

    std::vector<testing_support::RecordingSink::Received> MainMessages() {
        m_loop.PumpPending();
        return m_main.Messages();
    }
    std::vector<testing_support::RecordingSink::Received> AccountMessages() {
        m_loop.PumpPending();
        return m_account.Messages();
    }
    // The texts of the orders-changed notices the main window got.
    std::vector<std::string> OrderNoticeTexts() {
        std::vector<std::string> texts;
        for (const auto& message : MainMessages()) {
            if (message.message == RWM_API_ORDERS_CHANGED && message.payload) {
                const auto* text = message.payload->Get<foundation::MessageText>();
                texts.push_back(text ? text->text : "?");
            }
        }
        return texts;
    }

    testing_support::TestEnvironment m_environment;
    series_test::OwnerBinding m_owner;
    std::shared_ptr<FakeCharts> m_charts = std::make_shared<FakeCharts>();
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_main{m_loop};
    testing_support::RecordingSink m_account{m_loop};
    std::shared_ptr<OrdersBackEnd> m_api = std::make_shared<OrdersBackEnd>();
};

// An hourly bar with bid and ask rows, the ask one pip above the bid.
inline PriceRecord HourBar(const plat::OleDate& start, double bidClose) {
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(start.Raw());
    bar.ApplyQuote(bidClose, bidClose + 0.0001);
    return bar;
}

// Fills the series of the minutes with one bar per hour from the start,
// closing at the given bid closes; the bound series owner must exist.
inline void FillHourBars(TRAPI::DrawnData& series, const plat::OleDate& start,
                         const std::vector<double>& bidCloses) {
    TRAPI::PriceSeries source;
    for (std::size_t i = 0; i < bidCloses.size(); ++i) {
        const plat::OleDate time = start + plat::OleDateSpan(0, static_cast<int>(i), 0, 0);
        source[time.Raw()] = HourBar(time, bidCloses[i]);
    }
    series.InsertBar(60, 60, source, "EUR/USD", start);
    series.ClearChangeFlags(0);
    series.ClearChangeFlags(1);
    series.ClearChangeFlags(2);
}

}  // namespace trading_testing
