/*
 * Tests the Donchian, Keltner and %B channel kernels against values worked out from the bars, with
 * H, L and Tp reading high, low and typical price. Donchian is checked over the bars before the
 * current one, Keltner over each average type and band source, and %B for its place between its
 * bands and its zero-crossing marks. A last test requires all three, run together, to give the
 * same state when resumed as when computed in full.
 */
#include "indicators/kernels/Donchian.h"

#include <gtest/gtest.h>

#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/Bollinger.h"
#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Bar;
using test::CloseOf;
using test::Walk;

double H(const PriceRecord& b) {
    return b.GetField(PriceField::kTradeHigh);
}
double L(const PriceRecord& b) {
    return b.GetField(PriceField::kTradeLow);
}
double Tp(const PriceRecord& b) {
    return (H(b) + L(b) + CloseOf(b)) / 3;
}

TEST(DonchianTest, ChannelOfTheBarsBeforeTheCurrentOne) {
    const auto bars = Walk(20);
    std::vector<IndicatorRows2> rows;
    Donchian(IndicatorCalc{}, bars, rows, 14);
    // Bar 0 has no earlier bar, so the upper and lower lines hold the sentinels -1000000 and
    // 1000000.
    EXPECT_EQ(rows[0], (IndicatorRows2{-1000000, 1000000}));
    for (std::size_t i = 1; i < bars.size(); ++i) {
        double hi = -1e300;
        double lo = 1e300;
        // Period 14 takes the 13 bars before bar i, so bar 20 uses bars 7 to 19; the current bar
        // never counts.
        for (std::size_t j = i >= 13 ? i - 13 : 0; j < i; ++j) {
            hi = std::max(hi, H(bars[j]));
            lo = std::min(lo, L(bars[j]));
        }
        EXPECT_EQ(rows[i], (IndicatorRows2{hi, lo})) << i;
    }
    rows.clear();
    // Period 1 leaves no earlier bar in the window, so every row holds the sentinels.
    Donchian(IndicatorCalc{}, bars, rows, 1);
    EXPECT_EQ(rows[5], (IndicatorRows2{-1000000, 1000000})) << "period 1: empty window";
}

TEST(KeltnerTest, SimpleAverageStartsFlatThenMeansThenRuns) {
    const auto bars = Walk(30);
    std::vector<IndicatorRows5> rows;
    std::vector<double> atr;
    // The arguments are multiplier 2.5, period 20, average type 0 (simple), band source 0 (the bar
    // range) and ATR period 14.
    Keltner(IndicatorCalc{}, bars, rows, 2.5, 20, 0, 0, 14, atr);
    // Through row 20 the window is not yet full, so the middle holds bar 0's typical price and the
    // upper band sits bar 0's range above it.
    for (std::size_t i = 0; i <= 20; ++i) {
        EXPECT_EQ(rows[i][0], Tp(bars[0])) << i;
        EXPECT_DOUBLE_EQ(rows[i][1] - rows[i][0], H(bars[0]) - L(bars[0])) << i;
    }
    auto mean = [&](std::size_t last) {
        double tp = 0;
        double range = 0;
        for (std::size_t j = last - 19; j <= last; ++j) {
            tp += Tp(bars[j]);
            range += H(bars[j]) - L(bars[j]);
        }
        return std::pair{tp / 20, range / 20};
    };
    // Row 21 is the first true mean, of typical prices and ranges over bars 2 to 21; the lower
    // band subtracts the mean range without the 2.5 multiplier.
    EXPECT_DOUBLE_EQ(rows[21][0], mean(21).first);
    EXPECT_DOUBLE_EQ(rows[21][2], mean(21).first - mean(21).second);
    // By row 29 the running sums can drift slightly, hence the tolerance.
    EXPECT_NEAR(rows[29][0], mean(29).first, 1e-9);
    EXPECT_NEAR(rows[29][1], mean(29).first + mean(29).second, 1e-9);
}

TEST(KeltnerTest, BandSourcesAndAverageTypes) {
    const auto bars = Walk(25);
    std::vector<double> atr;
    ATR(IndicatorCalc{}, bars, atr, 14, 0);
    for (int type : {0, 1, 2}) {
        std::vector<IndicatorRows5> rows;
        std::vector<double> scratch;
        Keltner(IndicatorCalc{}, bars, rows, 2.5, 5, type, 1, 14, scratch);
        for (std::size_t i = type == 2 ? 1 : 0; i < bars.size(); ++i) {
            // With band source 1 the upper band is the middle plus 2.5 times the 14-bar ATR for
            // every average type; the exponential type skips row 0.
            EXPECT_DOUBLE_EQ(rows[i][1], rows[i][0] + 2.5 * atr[i]) << type << " " << i;
        }
    }
    // Weighted: the oldest bar of the window weighs most.
    std::vector<IndicatorRows5> rows;
    Keltner(IndicatorCalc{}, bars, rows, 2.5, 3, 1, 0, 14, atr);
    // Row 1 has only two bars, weighted 3 and 2; from row 9 on the weights are 3, 2 and 1, oldest
    // first.
    EXPECT_DOUBLE_EQ(rows[1][0], (3 * Tp(bars[0]) + 2 * Tp(bars[1])) / 5);
    EXPECT_DOUBLE_EQ(rows[9][0], (3 * Tp(bars[7]) + 2 * Tp(bars[8]) + Tp(bars[9])) / 6);
    // Exponential, in single precision.
    rows.clear();
    Keltner(IndicatorCalc{}, bars, rows, 2.5, 3, 2, 0, 14, atr);
    double middle = Tp(bars[0]);
    double range = H(bars[0]) - L(bars[0]);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        // Period 3 gives a factor of 0.5, and each step is rounded to float so the values match
        // the kernel exactly.
        range = static_cast<float>((H(bars[i]) - L(bars[i])) * 0.5 + 0.5 * range);
        middle = static_cast<float>(Tp(bars[i]) * 0.5 + 0.5 * middle);
        EXPECT_EQ(rows[i][0], middle) << i;
        EXPECT_EQ(rows[i][2], middle - range) << i;
    }
}

TEST(PercentBTest, PositionBetweenTheBandsAndMarks) {
    const auto bars = Walk(40);
    std::vector<double> values;
    std::vector<IndicatorRows3> bands;
    SignalColumns signals(bars.size());
    const SignalCell cell{4, 0};
    PercentB(IndicatorCalc{}, bars, values, 20, 0, 3, 200, cell, signals, bands);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const double width = bands[i][0] - bands[i][2];
        // %B places the close between the lower and upper bands, so a close at the upper band
        // gives 1; bands of no width give 0.5.
        EXPECT_DOUBLE_EQ(values[i], width == 0 ? 0.5 : (CloseOf(bars[i]) - bands[i][2]) / width) << i;
        // A buy is marked when %B rises through zero from at or below it, and a sell when it falls
        // through from at or above it.
        const int mark =
            values[i - 1] <= 0 && values[i] > 0 ? 1 : (values[i - 1] >= 0 && values[i] < 0 ? -1 : 0);
        EXPECT_EQ(signals.GetSignal(i, SignalBit::kPrcb, cell.pane, cell.slot), mark) << i;
    }
    values.clear();
    bands.clear();
    // Period 3 over constant closes gives bands of no width, and no signal columns are passed.
    PercentB(IndicatorCalc{}, test::Closes({5, 5, 5, 5}), values, 3, 0, 3, 200, cell, {}, bands);
    EXPECT_EQ(values[3], 0.5) << "bands without width";
}

struct ChannelState {
    std::vector<IndicatorRows2> donchian;
    std::vector<IndicatorRows5> keltner;
    std::vector<double> atr, percentB;
    std::vector<IndicatorRows3> bands;
    bool operator==(const ChannelState&) const = default;
};

TEST(ChannelsTest, ResumeMatchesFullComputation) {
    for (int type : {0, 1, 2}) {
        test::ExpectResumeMatchesFull<ChannelState>(Walk(50), 26, [&](Bars b, ChannelState& s, Signals sig) {
            Donchian(IndicatorCalc{}, b, s.donchian, 14);
            // The weighted type also takes band source 1, so resuming is tested on the ATR-based
            // bands too.
            Keltner(IndicatorCalc{}, b, s.keltner, 2.5, 20, type, type == 1 ? 1 : 0, 14, s.atr);
            PercentB(IndicatorCalc{}, b, s.percentB, 20, type, 3, 200, SignalCell{1, 1}, sig, s.bands);
        });
    }
}

}  // namespace
}  // namespace indicators
