#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "testing/RecordingSink.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerConfig.h"
#include "trading/backends/gvx/tests/GvxFixture.h"

namespace gvx_test {

// The futures back-end logged in to the simulated broker on 10 February 2009
// (ES trades ESH9, ESM9, ESU9 with a minimum move of 0.25; bid = last, ask =
// last + one move), with an account window and the program's hooks recorded,
// and the order helpers the order tests share.
class GvxOrdersFixture : public GvxFixture {
protected:
    static constexpr char kEs[] = "ESH9";
    static constexpr char kCl[] = "CLH9";

    void SetUp() override {
        BrokerConfig().today = plat::OleDate(2009, 2, 10);
        // Markets that trade around the clock, so that market orders pass
        // the open-market check at any hour the tests run.
        BrokerConfig().baseContracts = GVXAPICOM::sim::DefaultBaseContracts();
        for (GVXAPICOM::sim::GvxBaseContractSetup& base : BrokerConfig().baseContracts) {
            base.sessionStartMinutes = 0;
            base.sessionEndMinutes = 24 * 60 - 1;
        }
        ASSERT_EQ(LogIn(), 0);
        Api().SetAccountWindow(m_accountWindow.Handle());
        TRAPI::GVX::apiGVX::BindProgramHooks(
            {[this](int event) { m_sounds.push_back(event); }, [] { return std::optional<int>(); }});
        ASSERT_TRUE(Broker().SetPrice(kEs, 4500.00));
        ASSERT_TRUE(Broker().SetPrice(kCl, 40.00));
        Settle();
    }

    void TearDown() override { TRAPI::GVX::apiGVX::BindProgramHooks({}); }

    // Runs the events and what they post, and forgets what the windows got.
    void Settle() {
        Pump();
        m_mainBefore = MainWindowCount(RWM_API_ORDERS_CHANGED);
        m_accountBefore = AccountWindowCount();
    }

    // A local order of the program, sent as the trading core sends it.
    std::string Send(const std::string& symbol, bool buy, TRAPI::OrderKind kind, double price, int quantity,
                     double stop = 0.0, double limit = 0.0, bool trailing = false) {
        TRAPI::OrderPoint entry;
        entry.Set(plat::OleDate(), price, quantity, 1);
        const std::string id = Api().CreateLocalOrder(symbol, buy, kind, entry, 0, true);
        Api().SetLocalOrderBracket(id, 0, -1, stop, false, -1);
        Api().SetLocalOrderLimit(id, limit);
        Api().SetLocalOrderTrailing(id, trailing);
        Api().SendLocalOrder(id);
        Pump();
        return id;
    }

    // Market orders (closing, reversing, exit-all) pass the order check only
    // while the market is open; the symbol's market hours come from its
    // contract and a few fixed rules of the exchange (Sundays, the ES
    // maintenance half hour).
    bool MarketOpen(const std::string& symbol) { return Api().IsMarketOpen(symbol); }

    // A marketable limit order that fills at once, as a market order would.
    std::string Fill(const std::string& symbol, bool buy, int quantity) {
        const double last = Broker().LastPrice(symbol);
        return Send(symbol, buy, TRAPI::OrderKind::Limit, buy ? last + 10.0 : last - 10.0, quantity);
    }

    // The broker's orders, oldest first.
    std::vector<std::shared_ptr<GVXAPICOM::GvxOrder>> BrokerOrders() {
        std::vector<std::shared_ptr<GVXAPICOM::GvxOrder>> orders;
        const auto all = Broker().Orders();
        for (int i = 0; i < all->Count(); ++i) {
            orders.push_back(all->Item(i));
        }
        return orders;
    }

    std::shared_ptr<GVXAPICOM::GvxOrder> LastBrokerOrder() {
        const std::vector<std::shared_ptr<GVXAPICOM::GvxOrder>> orders = BrokerOrders();
        return orders.empty() ? nullptr : orders.back();
    }

    // An order placed at the broker directly, as another program would.
    std::shared_ptr<GVXAPICOM::GvxOrder> Place(const std::string& symbol, int side, int type, double price,
                                               int quantity, const std::string& tag = std::string()) {
        GVXAPICOM::GvxApi& api = Broker();
        const auto draft = api.CreateOrderDraft();
        draft->SetAccount(api.Accounts()->First());
        draft->SetContract(api.Contracts()->Item(symbol));
        draft->SetSide(side);
        draft->SetQuantity(quantity);
        draft->SetType(type);
        draft->SetPrice(price);
        draft->SetGoodTillCancelled(1);
        draft->SetComments(tag);
        const auto order = api.SendOrder(draft);
        Pump();
        return order;
    }

    std::map<std::string, std::shared_ptr<TRAPI::Order>> Collect(int mask, const std::string& symbol = {}) {
        std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
        Api().CollectOrders(orders, symbol, mask);
        return orders;
    }
    std::map<std::string, std::shared_ptr<TRAPI::Order>> Working() { return Collect(8); }
    std::map<std::string, std::shared_ptr<TRAPI::Order>> Positions() { return Collect(16); }

    // Makes Auto Pilot trade the symbol on its 5-minute series.
    void AutoTrade(const std::string& symbol) {
        const std::shared_ptr<TRAPI::BaseData> set = Api().FindSymbolData(symbol, true);
        set->FindOrAddDrawnSeries(5).first->SetAutoTradedFlag(true);
    }

    int AccountWindowCount() const {
        int count = 0;
        for (const auto& received : m_accountWindow.Messages()) {
            count += received.message == RWM_QMDAPI_ACCOUNTING_TABLE_MSG ? 1 : 0;
        }
        return count;
    }
    // Posts since the last Settle.
    int NewOrderPosts() const { return MainWindowCount(RWM_API_ORDERS_CHANGED) - m_mainBefore; }
    int NewAccountPosts() const { return AccountWindowCount() - m_accountBefore; }

    // The texts of the orders-changed posts, in order.
    std::vector<std::string> OrderPostTexts() const {
        std::vector<std::string> texts;
        for (const auto& received : m_mainWindow.Messages()) {
            if (received.message == RWM_API_ORDERS_CHANGED && received.payload) {
                if (const auto* text = received.payload->Get<foundation::MessageText>()) {
                    texts.push_back(text->text);
                }
            }
        }
        return texts;
    }

    testing_support::ScriptedPrompter& Prompter() { return m_services.Prompter(); }

    testing_support::RecordingSink m_accountWindow{m_loop};
    std::vector<int> m_sounds;

private:
    int m_mainBefore = 0;
    int m_accountBefore = 0;
};

}  // namespace gvx_test
