// The engine object of a series: construction, results, back-test runs.
#include <cmath>

#include <gtest/gtest.h>

#include "autopilot/Description.h"
#include "autopilot/StrategyStore.h"
#include "autopilot/tests/AutoPilotTestSupport.h"
#include "foundation/SettingsStore.h"
#include "marketdata/DrawnData.h"
#include "platform/Archive.h"

namespace {

using autopilot::Auto_Pilot_Strategy;
using autopilot::Auto_Pilot_System;

class EngineTest : public autopilot_test::EngineFixture {
protected:
    // A chart of swinging daily bars whose PSAR overlay is shown with arrows.
    std::shared_ptr<CChart> SwingChart(bool shown = true) {
        // The pip must be set before the series is filled and back-tested.
        m_api->pipSize = 0.0001;
        std::vector<PriceRecord> bars;
        for (int i = 0; i < 80; ++i) {
            // The sine swings 50 pips each way over about 22 bars, so the PSAR flips several
            // times.
            const double mid = 1.1000 + 0.0050 * std::sin(i / 3.5);
            bars.push_back(autopilot_test::Bar(chart_test::TradingDay(i).Raw(), mid, mid + 0.0010,
                                               mid - 0.0010, mid + 0.0002, 0.0001));
        }
        const std::shared_ptr<CChart> chart = AddChart();
        // This flag decides whether the overlay gets arrows; with it off, the engine finds no
        // signals.
        chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = shown;
        const auto series = Fill(*chart, bars);
        // Type 32 in pane 10, slot 4 is the PSAR's table type code in the overlay cell, where
        // CellOf sends system 4.
        series->IndicatorInt(static_cast<std::uint32_t>(chart->GetChartId()), 32, 10, 4, false, 104, 1);
        // System 4 is the PSAR entry, so the engine trades the arrows computed above.
        EngineOf(*chart).Strategy().system = 4;
        EngineOf(*chart).initialBalance = 10000.0;
        return chart;
    }
};

TEST_F(EngineTest, ANewEngineHasTheFactoryStrategyAndNoCurrentResults) {
    const Auto_Pilot_System engine(m_api, DocumentCharts());
    EXPECT_EQ(engine.Strategy(), Auto_Pilot_Strategy{});
    EXPECT_EQ(engine.GetStrategyName(), "");
    EXPECT_EQ(engine.initialBalance, 10000.0) << "an account to trade with, not an exhausted one";
    EXPECT_EQ(engine.GetFeePerSide(), 0.0);
    // The default back-test start is 1 January of the current year.
    EXPECT_EQ(engine.backTestStart, plat::OleDate(plat::OleDate::Now().GetYear(), 1, 1));
    EXPECT_EQ(engine.Places().systemPane, -1);
    EXPECT_EQ(engine.Places().conditionSlot, -1);
    EXPECT_FALSE(engine.ResultsCurrent());
}

TEST_F(EngineTest, ANewEngineLoadsTheUsersDefaultStrategy) {
    const double fee = 2.5;
    WriteSetting("VAL_CHART_TRADE_ANANLYSIS_FEES", &fee, sizeof fee, SettingType::Doubles, -1);
    Auto_Pilot_Strategy stored;
    stored.quantity = 6;
    stored.system = 7;
    ASSERT_TRUE(autopilot::SaveStrategy(stored, "Swing"));
    const std::int32_t two = 2;
    // Default index 2 points at a setting AP_STRATEGY_2, which is not written yet, so the next
    // engine falls back to the factory strategy.
    WriteSetting("AP_STRATEGY_DEFAULT", &two, sizeof two, SettingType::Ints, -1);
    {
        const Auto_Pilot_System missing(m_api, DocumentCharts());
        EXPECT_EQ(missing.GetStrategyName(), "");
        EXPECT_EQ(missing.Strategy().quantity, 1);
    }
    WriteStringSetting("AP_STRATEGY_2", "Swing");
    const Auto_Pilot_System engine(m_api, DocumentCharts());
    EXPECT_EQ(engine.GetStrategyName(), "Swing");
    EXPECT_EQ(engine.Strategy().quantity, 6);
    EXPECT_EQ(engine.Strategy().system, 7);
    EXPECT_EQ(engine.GetFeePerSide(), 2.5);
}

TEST_F(EngineTest, InvalidatingFollowsTheAutoRecalculateFlagUnlessForced) {
    const std::shared_ptr<CChart> chart = SwingChart();
    Auto_Pilot_System& engine = EngineOf(*chart);
    // Reading a statistic runs the back-test, which makes the results current.
    engine.GetStatistic(chart->GetChartId(), 1);
    ASSERT_TRUE(engine.ResultsCurrent());
    engine.SetAutoRecalculate(false);
    // With auto recalculation off, only a forced invalidation clears the results.
    engine.InvalidateResults(false);
    EXPECT_TRUE(engine.ResultsCurrent());
    engine.InvalidateResults(true);
    EXPECT_FALSE(engine.ResultsCurrent());
    engine.SetAutoRecalculate(true);
    engine.GetStatistic(chart->GetChartId(), 1);
    engine.InvalidateResults(false);
    EXPECT_FALSE(engine.ResultsCurrent());
    // Loading a strategy, even an empty name, succeeds; the next statistic computes fresh results.
    EXPECT_TRUE(engine.LoadStrategy(""));
    engine.GetStatistic(chart->GetChartId(), 1);
    EXPECT_TRUE(engine.ResultsCurrent());
}

// Invalidates the engine while a back-test runs, as the data worker does
// when the series is rebuilt meanwhile.
class InvalidatingBackEnd : public chart_test::ChartBackEnd {
public:
    InvalidatingBackEnd() : ChartBackEnd(chart_test::kForexConn) { pipSize = 0.0001; }
    Auto_Pilot_System* engine = nullptr;
    void GetSessionTimes(plat::OleDate&, plat::OleDate&, const std::string&) override {
        if (engine) {
            // Called during a back-test run, so the results go stale mid-run, as when the series
            // is rebuilt meanwhile.
            engine->InvalidateResults(true);
        }
    }
};

TEST_F(EngineTest, ABackTestFinishingOnInvalidatedDataLeavesItsResultsStale) {
    // The engine back-tests through a back-end that invalidates its results
    // while the run reads them; the series lives in the chart's back-end.
    auto invalidating = std::make_shared<InvalidatingBackEnd>();
    // Rebinding before the chart exists gives its engine this back-end; the fixture's destructor
    // restores the factory saved at construction.
    autopilot::BindAutoPilotEngine(invalidating, DocumentCharts());
    const std::shared_ptr<CChart> chart = SwingChart();
    Auto_Pilot_System& engine = EngineOf(*chart);
    invalidating->engine = &engine;
    engine.RunBackTest(chart->GetChartId(), false);
    invalidating->engine = nullptr;
    EXPECT_FALSE(engine.ResultsCurrent());
    // With the hook cleared, a second run finishes current.
    engine.RunBackTest(chart->GetChartId(), false);
    EXPECT_TRUE(engine.ResultsCurrent());
}

TEST_F(EngineTest, AFullBackTestTradesTheChartAndTheFirstRunStartsAtTheFirstBar) {
    const std::shared_ptr<CChart> chart = SwingChart();
    Auto_Pilot_System& engine = EngineOf(*chart);
    const int id = chart->GetChartId();
    EXPECT_GT(engine.GetStatistic(id, autopilot::kTrades), 2.0);
    // All 80 bars are tested, and the first run moves backTestStart to the first bar's date.
    EXPECT_EQ(engine.GetStatistic(id, autopilot::kBarsTested), 80.0);
    EXPECT_EQ(engine.backTestStart, chart_test::TradingDay(0));
    // Record 0 is the starting balance, and an index past the records gives an amount of -1.
    // Statistic 32 answers 0.
    EXPECT_EQ(engine.GetResultRecord(id, 0).amount, 10000.0);
    EXPECT_EQ(engine.GetResultRecord(id, 100000).amount, -1.0);
    EXPECT_EQ(engine.GetStatistic(id, 32), 0.0);
    // One record per trade plus the starting one.
    EXPECT_EQ(engine.GetTrades().size() + 1, engine.GetResultRecordCount());
    // A quick run returns a finite figure but keeps no trade list.
    const double quick = engine.RunBackTest(id, true);
    EXPECT_TRUE(engine.GetTrades().empty());
    EXPECT_TRUE(std::isfinite(quick));
    EXPECT_EQ(engine.RunBackTest(id + 1000, false), 0.0) << "no such chart";
}

TEST_F(EngineTest, AnIndicatorThatIsNotShownGivesARunWithoutTrades) {
    const std::shared_ptr<CChart> chart = SwingChart(false);
    Auto_Pilot_System& engine = EngineOf(*chart);
    EXPECT_EQ(engine.GetStatistic(chart->GetChartId(), autopilot::kTrades), 0.0);
    // With no arrows, the quick run returns the untouched balance of 10,000.
    EXPECT_EQ(engine.RunBackTest(chart->GetChartId(), true), 10000.0);
}

TEST_F(EngineTest, ChartsOfOneSymbolAndTimeFrameShareTheEngineAndWriteItsBlock) {
    const std::shared_ptr<CChart> first = SwingChart();
    const std::shared_ptr<CChart> second = AddChart();
    // A second chart of the same symbol and mode gets the same engine, so a change through one
    // chart shows through the other.
    EXPECT_EQ(&EngineOf(*first), &EngineOf(*second));
    EngineOf(*first).Strategy().quantity = 9;
    plat::ArchiveWriter out;
    EngineOf(*second).WriteBlock(out);
    const std::string bytes = out.Take();
    // The 153-byte block, with quantity at offset 13 as in AutoPilotBlockTest.
    ASSERT_EQ(bytes.size(), 153u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[13]), 9);
}

TEST_F(EngineTest, TheDescriptionOfTheFactoryStrategyWithRsi) {
    const std::shared_ptr<CChart> chart = SwingChart();
    Auto_Pilot_System& engine = EngineOf(*chart);
    // An engine with no chart describes itself as an empty string.
    EXPECT_EQ(Auto_Pilot_System(m_api, DocumentCharts()).GetDescription(), "") << "no chart yet";
    engine.Strategy() = Auto_Pilot_Strategy{};
    engine.Strategy().system = 7;
    engine.RunBackTest(chart->GetChartId(), true);
    EXPECT_EQ(engine.GetDescription(),
              "Autopilot - Symbol: EURUSD - Time Frame 1440 min  System: RSI  Qty: 1;  Entry Strategy: "
              "Market Order "
              "Take Both Pos.;  Stop Style: 30.0 pips w/ No Trailing; Exit On Signals;");
    engine.Strategy().percentSizing = true;
    engine.Strategy().quantity = 10;
    engine.Strategy().marketOnSignal = false;
    engine.Strategy().thrustFilter = true;
    engine.Strategy().sides = autopilot::kLongOnly;
    engine.Strategy().useTime = true;
    engine.Strategy().weekdays = {false, true, false, false, false, true};
    const std::string text = engine.GetDescription();
    // Percent sizing shows the percent and the maximum quantity of 20.
    EXPECT_NE(text.find("Qty: 10% Max: 20;"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "Entry Strategy: Stop Entry +/- 5 pips of high/low of signal bar w/ Market orders when gaps "
            "4. w/ Thrust prev. 20 pips in 2 bars. Take Long Pos.;"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(" trading on Monday, Friday;"), std::string::npos) << text;
    engine.Strategy().useTime = false;
    engine.Strategy().system = autopilot::kNoSystem;
    // Passing true appends an indicator section, which is empty for kNoSystem.
    const std::string withIndicators = autopilot::Describe(engine, true);
    EXPECT_EQ(withIndicators.substr(withIndicators.size() - 15), "  Indicator: ;;");
}

}  // namespace

namespace {

TEST_F(EngineTest, TheChartBlockCarriesTheEnginesBlockAndADamagedOneFailsTheLoad) {
    const std::shared_ptr<CChart> chart = SwingChart();
    EngineOf(*chart).Strategy().quantity = 5;
    plat::ArchiveWriter out;
    chart->Serialize(out);
    std::string bytes = out.Take();
    // The chart's serialised data embeds the engine's block; its end tag lies 139 bytes after the
    // start tag.
    const std::size_t tag = bytes.find(std::string("<Autopilot>\0\0", 13));
    ASSERT_NE(tag, std::string::npos);
    EXPECT_EQ(bytes.substr(tag + 139, 14), std::string("</Autopilot>\0\0", 14));
    EXPECT_EQ(static_cast<unsigned char>(bytes[tag + 13]), 5);

    EngineOf(*chart).Strategy().quantity = 1;
    {
        plat::ArchiveReader in(bytes);
        const auto head = CChart::ReadBlockHead(in);
        // Reading the chart restores the engine's quantity from 1 back to the stored 5.
        chart->Serialize(in, CChart::kFileVersion);
        EXPECT_EQ(head.first, "EURUSD");
    }
    EXPECT_EQ(EngineOf(*chart).Strategy().quantity, 5);

    // Offset 140 lies inside the 14-byte end tag, so the chart load must throw ArchiveError.
    bytes[tag + 140] = 'X';  // the end tag
    plat::ArchiveReader in(bytes);
    CChart::ReadBlockHead(in);
    EXPECT_THROW(chart->Serialize(in, CChart::kFileVersion), plat::ArchiveError);
}

}  // namespace
