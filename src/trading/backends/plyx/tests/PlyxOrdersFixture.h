#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "trading/DrawnOrder.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {

// The forex back-end logged in to the simulated runtime as the program has
// it, with the order helpers the order
// tests share. Orders go in as the trading core sends them: a local order,
// its stop and limit, then SendLocalOrder.
class PlyxOrdersFixture : public PlyxFixture {
protected:
    static constexpr char kEur[] = "EUR/USD";
    static constexpr char kJpy[] = "USD/JPY";

    // Logs in as the user ("demo", or "fifo" for a first-in-first-out
    // account).
    void LogInAs(const std::string& user) {
        SetProfile(user, user, "Demo");
        LogInOk();
    }

    // A local order sent as the trading core sends it; its id.
    std::string Send(const std::string& symbol, bool buy, TRAPI::OrderKind kind, double price, int lots,
                     double stop = 0.0, double limit = 0.0) {
        TRAPI::OrderPoint entry;
        entry.Set(plat::OleDate(), price, lots, 1);
        const std::string id = Api().CreateLocalOrder(symbol, buy, kind, entry, 0, true);
        Api().SetLocalOrderBracket(id, 0, -1, stop, false, -1);
        Api().SetLocalOrderLimit(id, limit);
        Api().SendLocalOrder(id);
        return id;
    }

    std::map<std::string, TRAPI::PLYX::PLYX_Order> Orders() { return Api().CopyOrders(); }
    std::map<std::string, TRAPI::PLYX::PLYX_Trade> Trades() { return Api().CopyOpenTrades(); }
    std::map<std::string, TRAPI::PLYX::PLYX_CTrade> ClosedTrades() { return Api().CopyClosedTrades(); }
    std::map<std::string, std::shared_ptr<TRAPI::Order>> LocalOrders() {
        std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
        Api().CollectOrders(orders, std::string(), 4);
        return orders;
    }

    // Waits until the caches hold that many working orders and open trades.
    bool WaitForCounts(std::size_t orders, std::size_t trades) {
        return WaitUntil([&] { return Orders().size() == orders && Trades().size() == trades; });
    }

    // The only open trade (or working order); fails the test without one.
    TRAPI::PLYX::PLYX_Trade OnlyTrade() {
        const auto trades = Trades();
        EXPECT_EQ(trades.size(), 1u);
        return trades.empty() ? TRAPI::PLYX::PLYX_Trade() : trades.begin()->second;
    }
    TRAPI::PLYX::PLYX_Order OnlyOrder() {
        const auto orders = Orders();
        EXPECT_EQ(orders.size(), 1u);
        return orders.empty() ? TRAPI::PLYX::PLYX_Order() : orders.begin()->second;
    }

    // A drawn order of a copy of the record with the edit applied, as a
    // chart hands it to ChangeOrder.
    template <class Record, class Edit>
    TRAPI::DrawnOrder Drawn(const Record& record, Edit edit) {
        TRAPI::DrawnOrder drawn;
        drawn.SetOrder(std::make_shared<Record>(record), SharedApi());
        drawn.Activate();
        edit(drawn);
        drawn.Deactivate();
        return drawn;
    }

    // Makes Auto Pilot trade the symbol on its 5-minute series.
    void AutoTrade(const std::string& symbol) {
        const std::shared_ptr<TRAPI::BaseData> set = Api().FindSymbolData(symbol, true);
        set->FindOrAddDrawnSeries(5).first->SetAutoTradedFlag(true);
    }

    // The calls of one name the runtime's desk received, oldest first.
    std::vector<PLYXRT::sim::PlyxDeskCall> DeskCalls(const std::string& call) {
        std::vector<PLYXRT::sim::PlyxDeskCall> calls;
        for (const PLYXRT::sim::PlyxDeskCall& received : Runtime().DeskCalls()) {
            if (received.call == call) {
                calls.push_back(received);
            }
        }
        return calls;
    }

    // The next message box is expected (and answered OK).
    void ExpectBox() { m_services.Prompter().Answer(IDOK); }

    const std::vector<testing_support::ScriptedPrompter::Prompt>& Prompts() {
        return m_services.Prompter().Prompts();
    }

    // The texts and flags of the orders-changed posts since the last call.
    std::vector<std::pair<std::string, LPARAM>> NewOrderPosts() {
        std::vector<std::pair<std::string, LPARAM>> posts;
        const auto all = Received(m_mainWindow, RWM_API_ORDERS_CHANGED);
        for (std::size_t i = m_postsSeen; i < all.size(); ++i) {
            posts.emplace_back(TextOf(all[i]), all[i].lParam);
        }
        m_postsSeen = all.size();
        return posts;
    }

private:
    std::size_t m_postsSeen = 0;
};

}  // namespace plyx_test
