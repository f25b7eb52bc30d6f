// The live step's own rules on a new bar, where they differ from the
// back-test's: the exit before the close and staying in on signals.
#include <gtest/gtest.h>

#include "autopilot/LiveExecution.h"
#include "autopilot/tests/AutoPilotTestSupport.h"
#include "marketdata/DrawnData.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// A back-end that counts its exits, reports a scripted position and gives
// the session in UTC, as the back-ends do.
class LiveBackEnd : public chart_test::ChartBackEnd {
public:
    LiveBackEnd() : ChartBackEnd(chart_test::kForexConn) {}

    int exits = 0;
    TRAPI::PositionTotals position;
    plat::OleDate sessionEnd{0.0};
    std::string displayZone = "UTC";

    void ExitAll(const std::string& symbol, int mode) override {
        ++exits;
        ChartBackEnd::ExitAll(symbol, mode);
    }
    void GetSessionTimes(plat::OleDate& /*start*/, plat::OleDate& end, const std::string&) override {
        end = sessionEnd;
    }
    std::string GetDisplayTimeZone() override { return displayZone; }
    void AccumulatePositionTotals(const std::string&, TRAPI::PositionTotals& totals) override {
        const std::string symbol = totals.symbol;
        totals = position;
        totals.symbol = symbol;
    }
};

class LiveStepTest : public autopilot_test::EngineFixture {
protected:
    LiveStepTest() : m_chart(AddChart("EURUSD", 4)) {}  // hourly bars

    // Hourly bars of Monday 8 January 2024 from the first hour (UTC) to the
    // last, fed one at a time: the live step runs as each new bar begins.
    // Answers the newest bar's hour of every step that exited.
    std::vector<int> ExitsByHour(const Auto_Pilot_Strategy& s, int firstHour, int lastHour) {
        std::vector<PriceRecord> bars;
        std::vector<int> exited;
        autopilot::LiveState state;
        for (int hour = firstHour; hour <= lastHour; ++hour) {
            bars.push_back(
                autopilot_test::Bar(plat::OleDate(2024, 1, 8, hour, 0, 0).Raw(), 1.1, 1.1, 1.1, 1.1));
            const std::shared_ptr<TRAPI::DrawnData> series = Fill(*m_chart, bars);
            const int before = m_backEnd.exits;
            autopilot::RunLiveStep(m_backEnd, *series, "EURUSD", static_cast<std::uint32_t>(m_chart->GetChartId()),
                                   s, {}, state);
            if (m_backEnd.exits != before) {
                exited.push_back(hour);
            }
        }
        return exited;
    }

    LiveBackEnd m_backEnd;
    std::shared_ptr<CChart> m_chart;
};

TEST_F(LiveStepTest, TheExitBeforeTheCloseComparesUtcTimesAndExitsWhereTheCutOffIsFirstPassed) {
    // The session ends at 21:00 UTC (16:00 in New York, where the trader
    // watches); three hourly bars before it the cut-off is 18:00 UTC.
    m_backEnd.sessionEnd = plat::OleDate(1899, 12, 30, 21, 0, 0);
    m_backEnd.displayZone = "Eastern Standard Time";
    Auto_Pilot_Strategy s;
    s.exitBeforeClose = true;
    s.barsBeforeClose = 3;
    // The step exits while the bar before the signal bar lies at or before
    // the cut-off; the bars after, up to the close, only stop new entries,
    // so orders placed by hand then stay.
    EXPECT_EQ(ExitsByHour(s, 14, 23), (std::vector<int>{19, 20}));
    s.exitBeforeClose = false;
    EXPECT_TRUE(ExitsByHour(s, 14, 23).empty());
}

TEST_F(LiveStepTest, StayingInOnSignalsNeedsTheWorkingOrdersOfThePosition) {
    Auto_Pilot_Strategy s;
    s.remainIn = true;
    std::vector<PriceRecord> bars;
    for (int hour = 10; hour < 13; ++hour) {
        bars.push_back(autopilot_test::Bar(plat::OleDate(2024, 1, 8, hour, 0, 0).Raw(), 1.1, 1.1, 1.1, 1.1));
    }
    const std::shared_ptr<TRAPI::DrawnData> series = Fill(*m_chart, bars);
    const auto id = static_cast<std::uint32_t>(m_chart->GetChartId());
    m_backEnd.position.longQuantity = 1.0;

    // A long with its stop working: the symbol is left alone this bar, before
    // the walk back for the last signal records the position's side.
    m_backEnd.position.workingSellQuantity = 1.0;
    autopilot::LiveState state;
    autopilot::RunLiveStep(m_backEnd, *series, "EURUSD", id, s, {}, state);
    EXPECT_EQ(state.side, 0);

    // Without working orders the step goes on and finds the long.
    m_backEnd.position.workingSellQuantity = 0.0;
    autopilot::RunLiveStep(m_backEnd, *series, "EURUSD", id, s, {}, state);
    EXPECT_EQ(state.side, 1);
}

}  // namespace
