// The assembly every quick order goes through: the panel's, the ladder's and
// the chart's.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marketdata/DrawnData.h"
#include "marketdata/SeriesOwner.h"
#include "trading/QuickOrderRules.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using TRAPI::OrderKind;

// Legs a hundredth per step from the price (none while legs is false), and
// the order calls it gets.
class LegBackEnd : public trading_testing::FakeBackEnd {
public:
    double OffsetStopPrice(const std::string&, double price, int steps, bool buy) override {
        return legs ? price + (buy ? -steps : steps) * 0.01 : 0.0;
    }
    double OffsetLimitPrice(const std::string&, double price, int steps, bool buy) override {
        return legs ? price + (buy ? steps : -steps) * 0.01 : 0.0;
    }
    std::string CreateLocalOrder(const std::string& symbol, bool buy, OrderKind kind,
                                 const TRAPI::OrderPoint& entry, int timeFrame,
                                 bool goodTillCancel) override {
        calls.push_back("create " + symbol + (buy ? " buy " : " sell ") +
                        std::to_string(static_cast<int>(kind)) + " x" + std::to_string(entry.quantity) +
                        " tf " + std::to_string(timeFrame) + (goodTillCancel ? " gtc" : ""));
        return refuse ? std::string() : "o1";
    }
    bool SetLocalOrderLimit(const std::string& id, double price) override {
        calls.push_back("limit " + id + " " + std::to_string(price));
        return true;
    }
    bool SetLocalOrderBracket(const std::string& id, int code, int timeFrame, double amount, bool,
                              int leg) override {
        calls.push_back("stop " + id + " " + std::to_string(code) + " tf " + std::to_string(timeFrame) + " " +
                        std::to_string(amount) + " leg " + std::to_string(leg));
        return true;
    }

    bool legs = true;
    bool refuse = false;
    std::vector<std::string> calls;
};

TEST(QuickOrderRulesTest, TheEntryTakesTheBoxQuantityNeverBelowOneAtFlagOne) {
    LegBackEnd api;
    const plat::OleDate time(2024, 1, 8, 10, 30, 0);
    const struct {
        int box;
        int quantity;
    } cases[] = {{5, 5}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        const TRAPI::QuickOrder order = TRAPI::AssembleQuickOrder(api, {.symbol = "ES",
                                                                        .buy = false,
                                                                        .kind = OrderKind::Limit,
                                                                        .price = 100.25,
                                                                        .boxQuantity = c.box,
                                                                        .time = time,
                                                                        .timeFrame = 15,
                                                                        .goodTillCancel = true});
        EXPECT_EQ(order.entry.quantity, c.quantity) << c.box;
        EXPECT_EQ(order.entry.flag, 1);
        EXPECT_EQ(order.entry.price, 100.25);
        EXPECT_EQ(order.entry.dateTime, time);
        EXPECT_EQ(order.kind, OrderKind::Limit);
        EXPECT_FALSE(order.buy);
        EXPECT_TRUE(order.goodTillCancel);
        EXPECT_EQ(order.stopPrice, 0.0);
        EXPECT_EQ(order.limitPrice, 0.0);
    }
}

TEST(QuickOrderRulesTest, LegsAreTheBackEndsStepsAwayAndGoInAfterTheOrderIsMade) {
    const struct {
        const char* name;
        bool buy;
        int stopSteps;
        int limitSteps;
        bool legs;
        bool refuse;
        std::vector<std::string> calls;
    } cases[] = {
        {"a buy with both legs",
         true,
         25,
         45,
         true,
         false,
         {"create EURUSD buy 0 x2 tf 60", "limit o1 1.450000", "stop o1 0 tf 60 0.750000 leg -1"}},
        {"a sell with its stop only",
         false,
         25,
         0,
         true,
         false,
         {"create EURUSD sell 0 x2 tf 60", "stop o1 0 tf 60 1.250000 leg -1"}},
        {"a back-end without leg prices", true, 25, 45, false, false, {"create EURUSD buy 0 x2 tf 60"}},
        {"an order the back-end does not make", true, 25, 45, true, true, {"create EURUSD buy 0 x2 tf 60"}},
    };
    for (const auto& c : cases) {
        LegBackEnd api;
        api.legs = c.legs;
        api.refuse = c.refuse;
        const TRAPI::QuickOrder order = TRAPI::AssembleQuickOrder(api, {.symbol = "EURUSD",
                                                                        .buy = c.buy,
                                                                        .price = 1.0,
                                                                        .boxQuantity = 2,
                                                                        .timeFrame = 60,
                                                                        .stopSteps = c.stopSteps,
                                                                        .limitSteps = c.limitSteps});
        EXPECT_EQ(TRAPI::CreateQuickOrder(api, order), c.refuse ? "" : "o1") << c.name;
        EXPECT_EQ(api.calls, c.calls) << c.name;
    }
}

TEST(QuickOrderRulesTest, AMarketOrderGoesInAtTheLastAskOrBid) {
    EXPECT_EQ(TRAPI::QuickMarketPrice(nullptr, true), 0.0);
    // The series takes bars only while a trading interface owns it.
    const auto api = std::make_shared<LegBackEnd>();
    const std::shared_ptr<marketdata::SeriesOwner> previous = marketdata::BindSeriesOwner(api);
    TRAPI::DrawnData series;
    EXPECT_EQ(TRAPI::QuickMarketPrice(&series, true), 0.0);
    PriceRecord bar;
    bar.SetDate(plat::OleDate(2024, 1, 8).Raw());
    bar.SetField(PriceField::kTradeClose, 100.0).SetField(PriceField::kBidClose, 99.75);
    bar.SetField(PriceField::kAskClose, 100.25);
    EXPECT_TRUE(series.InsertBar(1440, 1440, TRAPI::PriceSeries{{bar.GetDate(), bar}}, "ES",
                                 plat::OleDate(2000, 1, 1)));
    EXPECT_EQ(TRAPI::QuickMarketPrice(&series, true), 100.25);
    EXPECT_EQ(TRAPI::QuickMarketPrice(&series, false), 99.75);
    marketdata::BindSeriesOwner(previous);
}

}  // namespace
