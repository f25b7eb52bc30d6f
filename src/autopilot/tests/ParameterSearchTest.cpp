// The quick parameter searches over one snapshot of a chart.
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stop_token>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/BestFit.h"
#include "autopilot/ParameterSearch.h"
#include "autopilot/tests/AutoPilotTestSupport.h"
#include "foundation/SettingsStore.h"
#include "marketdata/DrawnData.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// The fixture builds 120 daily bars around a mid price made of three waves of different periods,
// so back-tests over it mix wins and losses. At i = 0 the mid is 1.1000 + 0 + 0 + 0.0010 = 1.1010.
// Each bar's high and low sit 0.0012 either side of the mid and its close 0.0003 above. The
// fixture then turns on the chart's PSAR overlay and sets strategy system 4 with a 10,000 starting
// balance, the state every test here starts from.
class ParameterSearchTest : public autopilot_test::EngineFixture {
protected:
    ParameterSearchTest() {
        // The pip size measures the searches' pip amounts; the money-style test overrides it with
        // 0.25 and the no-money test with 0.
        m_api->pipSize = 0.0001;
        std::vector<PriceRecord> bars;
        for (int i = 0; i < 120; ++i) {
            const double mid =
                1.1000 + 0.0060 * std::sin(i / 4.0) + 0.0015 * std::sin(i * 2.7) + 0.0010 * std::cos(i * 5.1);
            bars.push_back(autopilot_test::Bar(chart_test::TradingDay(i).Raw(), mid, mid + 0.0012,
                                               mid - 0.0012, mid + 0.0003, 0.0001));
        }
        m_chart = AddChart();
        m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
        const auto series = Fill(*m_chart, bars);
        // Writes value 1 under id 104 in the same indicator group (32, 10, 4) that BestFitTest's
        // Psar and SetPsar helpers use, before any snapshot is prepared.
        series->IndicatorInt(static_cast<std::uint32_t>(m_chart->GetChartId()), 32, 10, 4, false, 104, 1);
        Engine().Strategy().system = 4;
        Engine().initialBalance = 10000.0;
    }
    // The searches read the strategy from this engine and write their results back to it, so the
    // tests check the outcome through the same object.
    autopilot::Auto_Pilot_System& Engine() { return EngineOf(*m_chart); }
    // Writes one double of type Doubles at index -1. The searches read their candidate ranges from
    // such keys, so each test sets them before a search runs.
    static void SetRange(const char* key, double value) {
        WriteSetting(key, &value, sizeof value, SettingType::Doubles, -1);
    }

    std::shared_ptr<CChart> m_chart;
};

// The expected answer is found by brute force on one prepared snapshot. Each pip amount from 3 to
// 60 is back-tested, and only a strict improvement is kept, so a tie keeps the earlier value.
// RunQuickSearch must then report the same best balance and write that amount into the strategy.
TEST_F(ParameterSearchTest, TheStopSearchFindsTheBestPipAmountAndWritesIt) {
    SetRange("QCALC_1_5", 3.0);
    SetRange("QCALC_2_5", 60.0);
    autopilot::Auto_Pilot_System::Prepared prepared;
    ASSERT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
    Auto_Pilot_Strategy trial = Engine().Strategy();
    // The baseline is the unchanged strategy, so a pip amount only counts when it beats the
    // current values. bestAmount starts at -1 to show that nothing has beaten them yet.
    double best = autopilot::Auto_Pilot_System::QuickBalance(prepared, trial);
    double bestAmount = -1.0;
    for (int pips = 3; pips <= 60; ++pips) {
        trial.stopAmount = pips;
        const double balance = autopilot::Auto_Pilot_System::QuickBalance(prepared, trial);
        if (balance > best) {
            best = balance;
            bestAmount = pips;
        }
    }
    ASSERT_GT(bestAmount, 0.0) << "the constructed series has a best stop";

    int reported = 0;
    // The range 3 to 60 inclusive holds 58 candidates. The callback's total, the outcome's tried
    // count and the last reported done value must all be 58.
    const autopilot::SearchOutcome outcome = autopilot::RunQuickSearch(
        Engine(), m_chart->GetChartId(), autopilot::QuickSearch::Stop, [&](int done, int total) {
            reported = done;
            EXPECT_EQ(total, 58);
        });
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ(outcome.tried, 58);
    EXPECT_EQ(reported, 58);
    EXPECT_DOUBLE_EQ(outcome.bestBalance, best);
    EXPECT_EQ(Engine().Strategy().stopAmount, bestAmount);
    // Once the search has written a new stop amount, the engine's stored results no longer match
    // the strategy, and ResultsCurrent must say so.
    EXPECT_FALSE(Engine().ResultsCurrent());
}

// With the first end above the last, the range holds no value and nothing is tried. The search
// still counts as run, found stays false, and the preset stop amount of 17 is left alone.
TEST_F(ParameterSearchTest, ASearchWithoutImprovementKeepsTheCurrentValues) {
    SetRange("QCALC_1_5", 10.0);
    SetRange("QCALC_2_5", 5.0);  // an empty range
    Engine().Strategy().stopAmount = 17;
    const autopilot::SearchOutcome outcome =
        autopilot::RunQuickSearch(Engine(), m_chart->GetChartId(), autopilot::QuickSearch::Stop);
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.found);
    EXPECT_EQ(outcome.tried, 0);
    EXPECT_EQ(Engine().Strategy().stopAmount, 17);
}

// The callback requests a stop when it hears of the third finished back-test. The search must stop
// before a fourth, report itself cancelled, and leave the whole strategy equal to the copy taken
// before it started, so no partial best is written.
TEST_F(ParameterSearchTest, CancellingEndsTheSearchWithinOneBackTestAndChangesNothing) {
    // Held on the heap: GCC 12 warns of its own constructor on the stack.
    const auto source = std::make_unique<std::stop_source>();
    const Auto_Pilot_Strategy before = Engine().Strategy();
    const autopilot::SearchOutcome outcome = autopilot::RunQuickSearch(
        Engine(), m_chart->GetChartId(), autopilot::QuickSearch::ConditionalBars,
        [&](int done, int) {
            if (done == 3) {
                source->request_stop();
            }
        },
        source->get_token());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.tried, 3) << "no back-test ran after the cancel";
    EXPECT_EQ(Engine().Strategy(), before);
}

// The ranges a search walks may hold anything the settings file holds: their
// ends are held to the int range and the walk never steps past it.
TEST(WholeRangeTest, RangesAreHeldToTheIntRangeAndWalkedWithoutOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Each case holds the range's ends as doubles, as the settings file stores them, a step, and
    // the exact ints expected back.
    struct Case {
        double first;
        double last;
        int step;
        std::vector<int> values;
    };
    // The ends kMax - 60 and kMax in steps of 50 give kMax - 60 and kMax - 10, because the next
    // step would pass kMax. The ends 1e30 and 2e30 both clamp to kMax, leaving one value, and
    // -1e30 clamps to kMin. An inverted range, a zero step and a NaN end each give no values.
    const Case cases[] = {
        {2.0, 5.0, 1, {2, 3, 4, 5}},
        {2.9, 4.9, 1, {2, 3, 4}},  // cut toward zero
        {kMax - 2.0, kMax, 1, {kMax - 2, kMax - 1, kMax}},
        {kMax - 60.0, kMax, 50, {kMax - 60, kMax - 10}},
        {kMin, kMin + 1.0, 1, {kMin, kMin + 1}},
        {1e30, 2e30, 1, {kMax}},
        {-1e30, kMin + 1.0, 1, {kMin, kMin + 1}},
        {5.0, 4.0, 1, {}},
        {1.0, 4.0, 0, {}},
        {std::nan(""), 4.0, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(autopilot::WholeRange(c.first, c.last, c.step), c.values) << c.first << " .. " << c.last;
    }
    // Called with its two ends only, across the whole int range, WholeRange stops at
    // kMaxSearchCandidates values instead of the roughly 4.29 billion the range holds.
    EXPECT_EQ(autopilot::WholeRange(kMin, kMax).size(),
              static_cast<std::size_t>(autopilot::kMaxSearchCandidates));
}

// A stop range typed far beyond the int range is walked as the int range's
// end, not cast into anything.
TEST_F(ParameterSearchTest, AStopRangeBeyondTheIntRangeTriesItsEnd) {
    // Both ends clamp to the int maximum, so the stop range is that single value and exactly one
    // back-test runs.
    SetRange("QCALC_1_5", 1e30);
    SetRange("QCALC_2_5", 2e30);
    const autopilot::SearchOutcome outcome =
        autopilot::RunQuickSearch(Engine(), m_chart->GetChartId(), autopilot::QuickSearch::Stop);
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.tried, 1);
}

// Under the money styles the candidates are the money range's amounts, one
// pip's money apart (kept as pips); the pip ranges do not apply. The test's
// back-end values a price difference as that much money.
TEST_F(ParameterSearchTest, TheMoneyStylesSearchTheMoneyRangesInStepsOfAPipsMoney) {
    m_api->pipSize = 0.25;  // a pip's money is 0.25: the steps add up exactly
    SetRange("QCALC_1_5", 2.0);
    SetRange("QCALC_2_5", 200.0);
    SetRange("QCALC_1_6", 2.0);
    SetRange("QCALC_2_6", 200.0);
    SetRange("QCALC_5_5", 3.0);   // from 3 pips' money, 0.75
    SetRange("QCALC_6_5", 10.0);  // to 10.00, which a step reaches: 40 pips
    SetRange("QCALC_3_6", 4.0);
    SetRange("QCALC_4_6", 2.6);  // 1.00 to 2.50: 4 to 10 pips
    struct Case {
        autopilot::QuickSearch which;
        std::int32_t stopStyle;
        bool limitInPips;
        int tried;
        double lowest;
        double highest;
    };
    // Traced: the money stop range runs from 3 pips' money (0.75) to 10.00 in steps of 0.25, which
    // is 3 to 40 pips and 38 candidates. The money limit range runs from 1.00 to 2.50, which is 4
    // to 10 pips and 7 candidates. Either pip range of 2 to 200 gives 199 candidates.
    const Case cases[] = {
        {autopilot::QuickSearch::Stop, autopilot::kStopMoney, true, 38, 3.0, 40.0},
        {autopilot::QuickSearch::Stop, autopilot::kStopPips, true, 199, 2.0, 200.0},
        {autopilot::QuickSearch::Limit, autopilot::kStopPips, false, 7, 4.0, 10.0},
        {autopilot::QuickSearch::Limit, autopilot::kStopPips, true, 199, 2.0, 200.0},
    };
    Engine().Strategy().limit = true;
    for (const Case& c : cases) {
        Engine().Strategy().stopStyle = c.stopStyle;
        Engine().Strategy().limitInPips = c.limitInPips;
        autopilot::Auto_Pilot_System::Prepared prepared;
        ASSERT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
        // SearchSnapshot takes the snapshot and the strategy straight from the caller and writes
        // nothing to the engine, so the candidate count can be checked style by style. The best
        // value is only checked when a candidate won, and it must then lie within the case's pip
        // bounds.
        const autopilot::SearchOutcome outcome =
            autopilot::SearchSnapshot(prepared, Engine().Strategy(), c.which);
        EXPECT_EQ(outcome.tried, c.tried) << int(c.which) << " style " << c.stopStyle;
        if (outcome.found) {
            const double best =
                c.which == autopilot::QuickSearch::Stop ? outcome.best.stopAmount : outcome.best.limitAmount;
            EXPECT_GE(best, c.lowest);
            EXPECT_LE(best, c.highest);
        }
    }
}

// The range dialog's first pair is the minus window (VAL_WITHIN_BARS2), the
// second the plus window (VAL_WITHIN_BARS); an empty range of either field
// of the pair gives no candidate.
TEST_F(ParameterSearchTest, TheConditionalBarsSearchTakesEachWindowsRange) {
    // Writes the window ends as Ints, unlike SetRange's doubles.
    const auto setInt = [](const char* key, std::int32_t value) {
        WriteSetting(key, &value, sizeof value, SettingType::Ints, -1);
    };
    // The condition starts with both windows at 0, so any window the search tries is compared
    // against having none.
    Engine().Strategy().useCondition = true;
    // The averages' crossings, apart from the system's arrows.
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    m_chart->GetChartData()->IndicatorInt(static_cast<std::uint32_t>(m_chart->GetChartId()), 31, 10, 4, false,
                                          104, 1);
    Engine().Strategy().conditionSystem = 23;
    Engine().Strategy().conditionBarsAfter = 0;
    Engine().Strategy().conditionBarsBefore = 0;
    Engine().Places() = {10, 4, 10, 4};
    autopilot::Auto_Pilot_System::Prepared prepared;
    ASSERT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
    struct Case {
        std::int32_t minusFirst, minusLast, plusFirst, plusLast;
        int tried;
    };
    // The first case allows only the minus value 2 and the plus values 5, 6 and 7, which gives 3
    // tries. The third case's minus range 3 to 1 is empty, so it tries nothing even though its
    // plus range is not.
    const Case cases[] = {
        {2, 2, 5, 7, 3},
        {1, 3, 5, 4, 0},  // no plus window: nothing to try
        {3, 1, 1, 3, 0},
    };
    // One prepared snapshot serves every case. Only the range settings change between cases, and
    // the differing tried counts show that SearchSnapshot reads those settings on each call.
    for (const Case& c : cases) {
        setInt("QCALC_1_1", c.minusFirst);
        setInt("QCALC_2_1", c.minusLast);
        setInt("QCALC_3_1", c.plusFirst);
        setInt("QCALC_4_1", c.plusLast);
        const autopilot::SearchOutcome outcome =
            autopilot::SearchSnapshot(prepared, Engine().Strategy(), autopilot::QuickSearch::ConditionalBars);
        EXPECT_EQ(outcome.tried, c.tried) << c.minusFirst << ".." << c.minusLast;
        if (c.tried > 0) {
            ASSERT_TRUE(outcome.found) << "a window beats none";
            // With a single minus value, the best conditionBarsBefore can only be 2. The plus
            // value is only bounded below, since which of 5 to 7 wins depends on the series.
            EXPECT_EQ(outcome.best.conditionBarsBefore, 2) << "the minus window";
            EXPECT_GE(outcome.best.conditionBarsAfter, 5) << "the plus window";
        }
    }
}

// A best value below 0, or an amount not above -1, is no result: the
// current values stay, even when it beat them.
TEST_F(ParameterSearchTest, ABestValueBelowZeroIsNone) {
    struct Case {
        autopilot::QuickSearch which;
        const char* first;
        const char* last;
    };
    // Each range from -20 to -2 holds 19 values, and all are tried, yet none may be accepted. The
    // stop and limit amounts are reset before each case, so the comparison with before shows that
    // nothing was written.
    const Case cases[] = {
        {autopilot::QuickSearch::Stop, "QCALC_1_5", "QCALC_2_5"},
        {autopilot::QuickSearch::Limit, "QCALC_1_6", "QCALC_2_6"},
    };
    Engine().Strategy().limit = true;
    for (const Case& c : cases) {
        SetRange(c.first, -20.0);
        SetRange(c.last, -2.0);
        Engine().Strategy().stopAmount = 17.0;
        Engine().Strategy().limitAmount = 25.0;
        const Auto_Pilot_Strategy before = Engine().Strategy();
        const autopilot::SearchOutcome outcome =
            autopilot::RunQuickSearch(Engine(), m_chart->GetChartId(), c.which);
        EXPECT_EQ(outcome.tried, 19) << c.first;
        EXPECT_FALSE(outcome.found) << c.first;
        EXPECT_EQ(Engine().Strategy(), before) << c.first;
    }
}

// A pip without a money value would never step: the money searches try no
// candidate and keep the current values.
TEST_F(ParameterSearchTest, WithoutAPipsMoneyTheMoneySearchesTryNothing) {
    // With the test's back-end valuing a price difference as that much money, a pip size of 0
    // gives a pip no money value.
    m_api->pipSize = 0.0;
    Engine().Strategy().stopStyle = autopilot::kStopMoney;
    Engine().Strategy().stopAmount = 17.0;
    const autopilot::SearchOutcome outcome =
        autopilot::RunQuickSearch(Engine(), m_chart->GetChartId(), autopilot::QuickSearch::Stop);
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.tried, 0);
    EXPECT_EQ(Engine().Strategy().stopAmount, 17.0);
}

// No chart with id 9999 exists, so the search reports that it did not run at all.
TEST_F(ParameterSearchTest, WithoutAChartNothingRuns) {
    const autopilot::SearchOutcome outcome =
        autopilot::RunQuickSearch(Engine(), 9999, autopilot::QuickSearch::Gap);
    EXPECT_FALSE(outcome.ran);
}

}  // namespace

namespace {

// Adds helpers for the integer parameters in indicator group (32, 10, 4). Psar reads a parameter
// with the flag true and 0 as its last argument. SetPsar writes with the flag false and then
// resets the flag-true form, so a later Psar or Prepare starts from the written value.
class BestFitTest : public ParameterSearchTest {
protected:
    static void SetInt(const char* key, std::int32_t value) {
        WriteSetting(key, &value, sizeof value, SettingType::Ints, -1);
    }
    int Psar(int id) {
        return m_chart->GetChartData()->IndicatorInt(static_cast<std::uint32_t>(m_chart->GetChartId()), 32,
                                                     10, 4, true, id, 0);
    }
    void SetPsar(int id, int value) {
        const auto chartId = static_cast<std::uint32_t>(m_chart->GetChartId());
        const auto series = m_chart->GetChartData();
        series->IndicatorInt(chartId, 32, 10, 4, false, id, value);
        series->ResetIndicator(chartId, 32, 10, 4, true);
    }
};

// The ranges are 5 to 30, 5 to 40 and 150 to 200, and the third is stepped by 50, so only 150 and
// 200 are used. That gives 26 × 36 × 2 = 1,872 combinations. The parameters live on the chart's
// series rather than in the strategy, so each combination is prepared afresh. RunBestFit must
// match the best balance and values and leave the winning values on the series.
TEST_F(BestFitTest, ThePsarBestFitFindsTheBestCombinationAndKeepsIt) {
    SetInt("QCALC_PSAR_1", 5);
    SetInt("QCALC_PSAR_2", 30);
    SetInt("QCALC_PSAR_3", 5);
    SetInt("QCALC_PSAR_4", 40);
    SetInt("QCALC_PSAR_5", 150);
    SetInt("QCALC_PSAR_6", 200);
    const int start[] = {Psar(1), Psar(2), Psar(3)};
    SetPsar(1, start[0]);
    // Every combination by hand, each on a fresh snapshot.
    autopilot::Auto_Pilot_System::Prepared prepared;
    ASSERT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
    // The baseline uses the parameters as they were read. A combination only counts when it
    // strictly beats them, so bestValues stays empty if none does.
    double best = autopilot::Auto_Pilot_System::QuickBalance(prepared, Engine().Strategy());
    std::vector<double> bestValues;
    for (int a = 5; a <= 30; ++a) {
        for (int b = 5; b <= 40; b += 1) {
            for (int l = 150; l <= 200; l += 50) {
                SetPsar(1, a);
                SetPsar(2, b);
                SetPsar(3, l);
                ASSERT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
                const double balance =
                    autopilot::Auto_Pilot_System::QuickBalance(prepared, Engine().Strategy());
                if (balance > best) {
                    best = balance;
                    bestValues = {double(a), double(b), double(l)};
                }
            }
        }
    }
    // The starting values go back before RunBestFit so it shares the hand search's baseline.
    // Without this, the series would still hold the last combination tried: 30, 40 and 200.
    SetPsar(1, start[0]);
    SetPsar(2, start[1]);
    SetPsar(3, start[2]);
    ASSERT_FALSE(bestValues.empty()) << "the constructed series has a best combination";

    const autopilot::BestFitOutcome outcome = autopilot::RunBestFit(Engine(), m_chart->GetChartId(), false);
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ(outcome.tried, 26 * 36 * 2);
    EXPECT_DOUBLE_EQ(outcome.bestBalance, best);
    EXPECT_EQ(outcome.best, bestValues);
    EXPECT_EQ(Psar(1), bestValues[0]);
    EXPECT_EQ(Psar(3), bestValues[2]);
}

// The callback requests a stop after the second combination. Tried must be 2 and nothing found,
// and all three parameters must read as they did before the call, whatever combinations were
// tried.
TEST_F(BestFitTest, CancellingPutsTheOverlaysParametersBack) {
    const int start[] = {Psar(1), Psar(2), Psar(3)};
    const auto source = std::make_unique<std::stop_source>();
    const autopilot::BestFitOutcome outcome = autopilot::RunBestFit(
        Engine(), m_chart->GetChartId(), false,
        [&](int done, int) {
            if (done == 2) {
                source->request_stop();
            }
        },
        source->get_token());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.found);
    EXPECT_EQ(outcome.tried, 2);
    EXPECT_EQ(Psar(1), start[0]);
    EXPECT_EQ(Psar(2), start[1]);
    EXPECT_EQ(Psar(3), start[2]);
}

// Ranges ending at the int range's end are walked to it and no further (the
// loops once stepped past it: undefined behaviour, caught by the sanitizer).
TEST_F(BestFitTest, RangesAtTheEndOfTheIntRangeEndThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    SetInt("QCALC_PSAR_1", 20);
    SetInt("QCALC_PSAR_2", 20);
    SetInt("QCALC_PSAR_3", 20);
    SetInt("QCALC_PSAR_4", 20);
    // The first two ranges hold the single value 20. The third runs from kMax - 60 to kMax and,
    // stepped by 50, holds kMax - 60 and kMax - 10, so 2 tries in all.
    SetInt("QCALC_PSAR_5", kMax - 60);
    SetInt("QCALC_PSAR_6", kMax);
    EXPECT_EQ(autopilot::RunBestFit(Engine(), m_chart->GetChartId(), false).tried, 2);

    // The lights' sensitivity is 100 - n, at least 1.
    Engine().Strategy().system = 1;
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_RLGL = true;
    // The range kMax - 1 to kMax gives 2 tries, and the walk ends at kMax rather than stepping
    // past it.
    SetInt("QCALC_TRV_1", kMax - 1);
    SetInt("QCALC_TRV_2", kMax);
    EXPECT_EQ(autopilot::RunBestFit(Engine(), m_chart->GetChartId(), false).tried, 2);
}

// A best fit can decline in two ways, and they are told apart. System 7 is reported as
// unsupported, while system 24 gives an outcome with both ran and unsupported false.
TEST_F(BestFitTest, PaneIndicatorSystemsHaveNoBestFit) {
    Engine().Strategy().system = 7;
    EXPECT_TRUE(autopilot::RunBestFit(Engine(), m_chart->GetChartId(), false).unsupported);
    Engine().Strategy().system = 24;
    const autopilot::BestFitOutcome none = autopilot::RunBestFit(Engine(), m_chart->GetChartId(), false);
    EXPECT_FALSE(none.ran);
    EXPECT_FALSE(none.unsupported);
}

}  // namespace
