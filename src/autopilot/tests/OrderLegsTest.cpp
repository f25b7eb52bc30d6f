// The stop and limit legs of live orders.
#include <gtest/gtest.h>

#include "autopilot/OrderLegs.h"
#include "autopilot/tests/AutoPilotTestSupport.h"
#include "marketdata/DrawnData.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

class OrderLegsTest : public autopilot_test::EngineFixture {
protected:
    // Five daily bars, each with open and close 1.3000 and spread 0.0002. The highs rise by a pip
    // from 1.3020, so the newest bar's high is 1.3024.
    OrderLegsTest() {
        m_api->pipSize = 0.0001;
        std::vector<PriceRecord> bars;
        // The newest bar has just opened below every earlier low.
        const double lows[] = {1.2990, 1.2970, 1.2985, 1.2980, 1.2965};
        for (int i = 0; i < 5; ++i) {
            bars.push_back(autopilot_test::Bar(chart_test::TradingDay(i).Raw(), 1.3000, 1.3020 + i * 0.0001,
                                               lows[i], 1.3000, 0.0002));
        }
        m_chart = AddChart();
        m_series = Fill(*m_chart, bars);
    }
    double Stop(const Auto_Pilot_Strategy& s, bool isLong) {
        // Every stop here is for an entry at 1.3000, with pip 0.0001 and a spread of 0.0002.
        autopilot::OrderLegs legs(*m_api, *m_series, "EURUSD", 1440, s, 0.0001);
        return legs.StopPrice(isLong, 1.3000, 0.0002);
    }

    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(OrderLegsTest, StopsByStyle) {
    Auto_Pilot_Strategy s;
    const struct {
        const char* name;
        std::int32_t style;
        double amount;
        bool isLong;
        double stop;
    } cases[] = {
        {"pips, long: the spread below too", autopilot::kStopPips, 30, true, 1.2968},
        {"pips, short", autopilot::kStopPips, 30, false, 1.3032},
        {"money style, whole pips", autopilot::kStopMoney, 25.4, true, 1.2973},
        // The newest bar and the N before it, N + 1 bars in all.
        {"three bars back", autopilot::kStopBars, 3.0, true, 1.2965},
        {"two bars back and two pips", autopilot::kStopBars, 2.2, true, 1.2963},
        {"two bars back, short", autopilot::kStopBars, 2.0, false, 1.3024 + 0.0002},
    };
    // The cases fall out of the bars. Thirty pips for a long is 1.3000 − 0.0030 − 0.0002 = 1.2968.
    // Money 25.4 keeps 25 whole pips, giving 1.2973. Three bars back is the lowest low of bars 1
    // to 4, which is 1.2965. Amount 2.2 takes two bars back (low 1.2965) less two pips, giving
    // 1.2963.
    for (const auto& c : cases) {
        s.stopStyle = c.style;
        s.stopAmount = c.amount;
        EXPECT_NEAR(Stop(s, c.isLong), c.stop, 1e-9) << c.name;
    }
    // With the stop leg off, no stop price is given.
    s.stop = false;
    EXPECT_EQ(Stop(s, true), 0.0);
}

TEST_F(OrderLegsTest, TrailingCodesByKindAndStyle) {
    const struct {
        std::int32_t kind;
        std::int32_t style;
        bool filter;
        int code;
    } cases[] = {{0, 0, false, 0}, {1, 0, false, 8}, {1, 1, false, 3}, {1, 1, true, 9},  {1, 2, false, 2},
                 {2, 0, false, 0}, {3, 0, false, 5}, {4, 0, false, 7}, {5, 1, false, 4}, {9, 0, false, 0}};
    // Each kind, style and bar-stop filter must give the listed code. The cases expect 0 for kinds
    // 0, 2 and 9 with style 0.
    for (const auto& c : cases) {
        Auto_Pilot_Strategy s;
        s.trailingKind = c.kind;
        s.stopStyle = c.style;
        s.barStopFilter = c.filter;
        autopilot::OrderLegs legs(*m_api, *m_series, "EURUSD", 1440, s, 0.0001);
        EXPECT_EQ(legs.TrailingCode(), c.code) << c.kind << " " << c.style << " " << c.filter;
    }
}

TEST_F(OrderLegsTest, TheLogLineSaysTrailingForEveryTrailingKind) {
    const struct {
        std::int32_t kind;
        const char* stopText;
    } cases[] = {{autopilot::kNoTrailing, " with stop @ "},
                 {autopilot::kBarTrailing, " with trailing stop @ "},
                 {autopilot::kPsarTrailing, " with trailing stop @ "}};
    const std::string symbol = "EURUSD";
    for (const auto& c : cases) {
        Auto_Pilot_Strategy s;
        s.trailingKind = c.kind;
        TRAPI::OrderPoint entry;
        entry.Set(chart_test::TradingDay(4), 1.3000, 1, 1);
        // A real local order is needed for AttachAndSend. The newest log line must name the system
        // and the buy, and say "trailing" for either trailing kind.
        const std::string id =
            m_api->CreateLocalOrder(symbol, true, TRAPI::OrderKind::Market, entry, 1440, true);
        ASSERT_FALSE(id.empty());
        autopilot::OrderLegs legs(*m_api, *m_series, symbol, 1440, s, 0.0001);
        legs.AttachAndSend(id, true, 1.3000, 1, 0.0002, "PSAR Trading system");
        const std::vector<std::string> lines = m_api->GetTradingLogLines(symbol);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(std::string("PSAR Trading system: Buy (1) @ ")), std::string::npos);
        EXPECT_NE(lines.back().find(c.stopText), std::string::npos) << c.kind << ": " << lines.back();
    }
}

TEST_F(OrderLegsTest, LimitsInPips) {
    Auto_Pilot_Strategy s;
    autopilot::OrderLegs none(*m_api, *m_series, "EURUSD", 1440, s, 0.0001);
    // With the limit off the price is 0. With it on, the expected prices lie 25 pips on the profit
    // side of 1.3000: above it for a long, below it for a short.
    EXPECT_EQ(none.LimitPrice(true, 1.3000), 0.0);
    s.limit = true;
    autopilot::OrderLegs legs(*m_api, *m_series, "EURUSD", 1440, s, 0.0001);
    EXPECT_NEAR(legs.LimitPrice(true, 1.3000), 1.3025, 1e-12);
    EXPECT_NEAR(legs.LimitPrice(false, 1.3000), 1.2975, 1e-12);
}

}  // namespace
