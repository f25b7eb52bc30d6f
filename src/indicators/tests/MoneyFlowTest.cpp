/*
 * Checks the volume-based kernels on small hand-built bars whose results can be traced by hand. It
 * covers bar volume, money flow volume per bar, Chaikin money flow with its zero-crossing marks,
 * on-balance volume and the money flow index with its threshold marks. The boolean passed to each
 * kernel picks the full volume (true) or the intraday count (false). WithVolumes sets the intraday
 * count to ten times the volume so the two choices differ. The last test gives all three kernels
 * one shared state and set of signal columns, then checks resuming and shortening.
 */
#include "indicators/kernels/MoneyFlow.h"

#include <gtest/gtest.h>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Bar;
using test::Walk;

constexpr SignalCell kFlowCell{1, 0};

// Sets volumes on the leading bars in order, each with an intraday count ten times as large.
std::vector<PriceRecord> WithVolumes(std::vector<PriceRecord> bars,
                                     std::initializer_list<std::int64_t> volumes) {
    std::size_t i = 0;
    for (std::int64_t v : volumes) {
        bars[i].SetVolume(v);
        bars[i++].SetIntradayVolume(v * 10);
    }
    return bars;
}

TEST(BarVolumeTest, ReadsTheBarsOwnFullCount) {
    PriceRecord bar = Bar(1, 1, 1, 1);
    // A bar with no volume set reads 0, and a full count past 32 bits comes back whole.
    EXPECT_EQ(BarVolume(bar, true), 0.0) << "absent count";
    bar.SetVolume(3'000'000'000);
    bar.SetIntradayVolume(7);
    EXPECT_EQ(BarVolume(bar, true), 3'000'000'000.0);
    EXPECT_EQ(BarVolume(bar, false), 7.0);
}

TEST(MoneyFlowVolumeTest, MultiplierTimesVolumeAndFlatBarsRepeat) {
    const auto bars = WithVolumes({Bar(5, 10, 0, 7.5), Bar(5, 6, 6, 6), Bar(5, 8, 4, 5)}, {100, 200, 300});
    std::vector<double> flow;
    MoneyFlowVolume(IndicatorCalc{}, bars, true, flow);
    // The multiplier is ((close - low) - (high - close)) / (high - low): (7.5 - 2.5) / 10 = 0.5 on
    // bar 0 and (1 - 3) / 4 = -0.5 on bar 2.
    EXPECT_DOUBLE_EQ(flow[0], 0.5 * 100);
    EXPECT_DOUBLE_EQ(flow[1], flow[0]) << "high equals low";
    EXPECT_DOUBLE_EQ(flow[2], -0.5 * 300);
    flow.clear();
    MoneyFlowVolume(IndicatorCalc{}, bars, false, flow);
    EXPECT_DOUBLE_EQ(flow[2], -0.5 * 3000) << "intraday count";
}

TEST(ChaikinMoneyFlowTest, WindowRatioMarksAndZeroVolume) {
    const auto bars = WithVolumes(
        {Bar(5, 10, 0, 2.5), Bar(5, 10, 0, 10), Bar(5, 10, 0, 0), Bar(5, 10, 0, 10)}, {100, 100, 300, 100});
    std::vector<double> values;
    std::vector<double> flow;
    SignalColumns signals(bars.size());
    // The flows are -50, 100, -300 and 100. With a window of 2, each value is the window's flow
    // sum divided by its volume sum, and bar 0 uses its own bar alone.
    ChaikinMoneyFlow(IndicatorCalc{}, bars, values, 2, kFlowCell, true, signals, flow);
    EXPECT_DOUBLE_EQ(values[0], -0.5);
    EXPECT_DOUBLE_EQ(values[1], (-50.0 + 100) / 200);
    EXPECT_DOUBLE_EQ(values[2], (100.0 - 300) / 400);
    EXPECT_DOUBLE_EQ(values[3], (-300.0 + 100) / 400);
    // Marks follow sign changes of the value: -0.5 to 0.25 gives 1, 0.25 to -0.5 gives -1, and
    // staying negative gives 0.
    const int marks[] = {0, 1, -1, 0};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(signals.GetSignal(i, SignalBit::kCmf, kFlowCell.pane, kFlowCell.slot), marks[i]) << i;
    }
    values.clear();
    flow.clear();
    // Bars without volume, a period of 0 and empty columns still yield one 0 per bar.
    ChaikinMoneyFlow(IndicatorCalc{}, test::Closes({1, 2, 3}), values, 0, kFlowCell, true, {}, flow);
    EXPECT_EQ(values, (std::vector<double>{0, 0, 0})) << "no volume: 0, not a division by 0";
}

TEST(OnBalanceVolumeTest, AddsOnHigherClosesAndSubtractsOnLower) {
    const auto bars = WithVolumes(test::Closes({10, 11, 11, 9, 12}), {5, 7, 11, 13, 17});
    std::vector<double> values;
    OnBalanceVolume(IndicatorCalc{}, bars, values, true);
    // The running total starts at the first bar's volume: 5, then +7, unchanged on the equal
    // close, -13, then +17.
    EXPECT_EQ(values, (std::vector<double>{5, 12, 12, -1, 16}));
    values.clear();
    // false uses the intraday count, ten times the volume, so a single bar gives 50.
    OnBalanceVolume(IndicatorCalc{}, std::span(bars).first(1), values, false);
    EXPECT_EQ(values, (std::vector<double>{50}));
}

TEST(MoneyFlowIndexTest, TypicalPriceFlowsWithoutVolume) {
    struct Case {
        const char* name;
        std::vector<double> closes;
        double mfi;
    };
    // Flat bars make the typical price equal the close, and without volume each flow is the
    // typical price itself. For 1, 3, 2, 1 the rising flow of 3 equals the falling 2 + 1, which
    // gives 50. With no flow at all the index is 50.
    const Case cases[] = {
        {"only rising", {1, 2, 3, 4}, 100.0},
        {"only falling", {4, 3, 2, 1}, 0.0},
        {"equal up and down sums", {1, 3, 2, 1}, 50.0},
        {"no prices at all", {0, 0, 0, 0}, 50.0},
    };
    for (const Case& c : cases) {
        std::vector<PriceRecord> bars;
        for (double close : c.closes) {
            bars.push_back(Bar(close, close, close, close));
        }
        std::vector<IndicatorRows3> rows;
        MoneyFlowIndex(IndicatorCalc{}, bars, rows, 3, 75, 25, kFlowCell, {});
        EXPECT_DOUBLE_EQ(rows[3][0], c.mfi) << c.name;
        // Columns 1 and 2 hold the previous and the current typical price.
        EXPECT_EQ(rows[3][1], c.closes[2]) << c.name;
        EXPECT_EQ(rows[3][2], c.closes[3]) << c.name;
    }
}

TEST(MoneyFlowIndexTest, MarksThresholdCrossings) {
    // Over 2 bars: 100, 66.7, 85.7, 100, 100, 53.8, 0, 54.5.
    const auto bars = test::Closes({1, 0.5, 3, 6, 7, 6, 5, 6});
    std::vector<IndicatorRows3> rows;
    SignalColumns signals(bars.size());
    MoneyFlowIndex(IndicatorCalc{}, bars, rows, 2, 75, 25, kFlowCell, signals);
    // Bar 0 counts as a rising flow of 1 and bar 1 as a falling flow of 0.5, so the ratio is 2 and
    // the index is 66.7.
    EXPECT_DOUBLE_EQ(rows[1][0], 100 - 100 / (1 / 0.5 + 1));
    EXPECT_DOUBLE_EQ(rows[7][0], 100 - 100 / (6.0 / 5 + 1));
    // A mark of -1 means a fall through 75 (bars 1 and 5), and 1 means a rise through 25 (bar 7).
    // The rise through 75 at bar 2 and the fall through 25 at bar 6 mark nothing.
    const int marks[] = {0, -1, 0, 0, 0, -1, 0, 1};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(signals.GetSignal(i, SignalBit::kMfi, kFlowCell.pane, kFlowCell.slot), marks[i]) << i;
    }
}

struct FlowState {
    std::vector<double> cmf, flow, obv;
    std::vector<IndicatorRows3> mfi;
    bool operator==(const FlowState&) const = default;
};

TEST(MoneyFlowTest, ResumeMatchesFullComputation) {
    std::vector<PriceRecord> bars = Walk(40);
    // Volumes and intraday counts grow at different rates, so the daily and intraday runs differ.
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i].SetVolume(static_cast<std::int64_t>(1000 + 37 * i));
        bars[i].SetIntradayVolume(static_cast<std::int64_t>(50 + 3 * i));
    }
    for (bool daily : {true, false}) {
        // All three kernels share one state and one set of columns, as an indicator object holds
        // them.
        const auto compute = [&](Bars b, FlowState& s, Signals sig) {
            ChaikinMoneyFlow(IndicatorCalc{}, b, s.cmf, 12, kFlowCell, daily, sig, s.flow);
            OnBalanceVolume(IndicatorCalc{}, b, s.obv, daily);
            MoneyFlowIndex(IndicatorCalc{}, b, s.mfi, 14, 75, 25, kFlowCell, sig);
        };
        // The state must match a fresh run both when resumed after a forming bar 22 and when cut
        // back from 40 bars to 22.
        test::ExpectResumeMatchesFull<FlowState>(bars, 22, compute);
        test::ExpectShorterSeriesKeepsItsRows<FlowState>(bars, 22, compute);
    }
}

}  // namespace
}  // namespace indicators
