/*
 * Tests RSI, StochasticRSI and SlowStochastic, each against values worked out by hand and against
 * a full recompute after resuming. RSI rows have five columns: column 0 is the RSI as a ratio from
 * 0 to 1, and columns 3 and 4 hold the average gain and loss that a resumed run starts from.
 * StochasticRSI fills a caller-owned vector of RSI rows and places each RSI within earlier ones.
 * SlowStochastic rows hold %K, %D and raw %K in columns 0, 1 and 2. All three kernels mark the
 * same cell, kRsiCell, which CellMark reads.
 */
#include "indicators/kernels/RelativeStrength.h"

#include <gtest/gtest.h>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Bar;
using test::Closes;
using test::Walk;

constexpr SignalCell kRsiCell{2, 1};

int CellMark(const SignalColumns& signals, std::size_t row, std::uint32_t bit) {
    return signals.GetSignal(row, bit, kRsiCell.pane, kRsiCell.slot);
}

struct RsiState {
    std::vector<IndicatorRows5> rows;
    bool operator==(const RsiState&) const = default;
};

TEST(RsiTest, ExponentialAveragesMatchHandComputation) {
    const auto bars = Closes({10, 11, 10.5, 11.5, 11, 11, 12});
    std::vector<IndicatorRows5> rows;
    // With period 3 the exponential weight is 0.5, as the loop applies it. At bar 1 the change is
    // +1, which gives a gain of 0.5, a loss of 0 and an RSI of 1.
    RSI(IndicatorCalc{}, bars, rows, 3, RsiAveraging::kExponential, 70, 30, kRsiCell, {});
    ASSERT_EQ(rows.size(), bars.size());
    double gain = 0.0;
    double loss = 0.0;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const double change =
            bars[i].GetField(PriceField::kTradeClose) - bars[i - 1].GetField(PriceField::kTradeClose);
        gain = 0.5 * gain + 0.5 * std::max(change, 0.0);
        loss = 0.5 * loss + 0.5 * std::max(-change, 0.0);
        EXPECT_DOUBLE_EQ(rows[i][3], gain) << i;
        EXPECT_DOUBLE_EQ(rows[i][4], loss) << i;
        EXPECT_DOUBLE_EQ(rows[i][0], gain / (gain + loss)) << i;
    }
}

TEST(RsiTest, SimpleAveragingDividesByPeriodFromTheStart) {
    const auto bars = Closes({10, 12, 11, 14, 13});
    std::vector<IndicatorRows5> rows;
    // With a period of 14 and only five bars, the sums are still divided by 14, not by the number
    // of changes seen so far. Bar 0 has no movement and reads 1.
    RSI(IndicatorCalc{}, bars, rows, 14, RsiAveraging::kSimple, 70, 30, kRsiCell, {});
    EXPECT_DOUBLE_EQ(rows[3][3], (2.0 + 0 + 3) / 14);
    EXPECT_DOUBLE_EQ(rows[3][4], (0.0 + 1 + 0) / 14);
    EXPECT_DOUBLE_EQ(rows[0][0], 1.0);
}

// A flat stretch reads 1, yet the averages stay true: the movement after it
// is not distorted, in a full computation or a resumed one.
TEST(RsiTest, FlatBarsReadOneWithoutChangingTheAverages) {
    for (RsiAveraging averaging :
         {RsiAveraging::kExponential, RsiAveraging::kSimple, RsiAveraging::kWilder}) {
        const auto bars = Closes({10, 10, 10, 10, 9});
        std::vector<IndicatorRows5> rows;
        // The first run covers only the four flat bars. The second run resumes over the added
        // falling bar.
        RSI(IndicatorCalc{}, std::span(bars).first(4), rows, 4, averaging, 70, 30, kRsiCell, {});
        for (const auto& row : rows) {
            EXPECT_EQ(row[0], 1.0);
            EXPECT_EQ(row[3], 0.0);
        }
        RSI(IndicatorCalc{}, bars, rows, 4, averaging, 70, 30, kRsiCell, {});
        EXPECT_EQ(rows[4][3], 0.0);
        EXPECT_EQ(rows[4][0], 0.0) << "only a loss after the flat stretch";
    }
}

TEST(RsiTest, UnknownAveragingLeavesAveragesAtZero) {
    const auto bars = Walk(6);
    std::vector<IndicatorRows5> rows;
    // A cast value of 3 for the averaging leaves both averages at 0, and every RSI reads 1.
    RSI(IndicatorCalc{}, bars, rows, 3, static_cast<RsiAveraging>(3), 70, 30, kRsiCell, {});
    for (const auto& row : rows) {
        EXPECT_EQ(row[3] + row[4], 0.0);
        EXPECT_EQ(row[0], 1.0);
    }
}

// Simple averaging over 2 bars on chosen closes: RSI 1, 0.25, 0.25, 1.
TEST(RsiTest, MarksThresholdCrossingsCountingAnEqualPreviousValue) {
    // The changes are +1, -3, +1 and +2. At bar 2 the averages are 0.5 and 1.5, giving 0.25. Bar 2
    // falls from 1 through the upper level of 70 and is marked -1. Bar 4 rises from 0.25, exactly
    // the lower level of 25, and is marked 1.
    const auto bars = Closes({10, 11, 8, 9, 11});
    std::vector<IndicatorRows5> rows;
    SignalColumns signals(bars.size());
    // Presets bar 3's buy bits to kRsi and kCmf. RSI clears its own bit there and must leave kCmf
    // in place.
    signals.Column(kRsiCell.pane, kRsiCell.slot)[3].buy = SignalBit::kRsi | SignalBit::kCmf;
    RSI(IndicatorCalc{}, bars, rows, 2, RsiAveraging::kSimple, 70, 25, kRsiCell, signals);
    EXPECT_DOUBLE_EQ(rows[2][0], 0.25);
    const int expected[] = {0, 0, -1, 0, 1};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(CellMark(signals, i, SignalBit::kRsi), expected[i]) << i;
    }
    EXPECT_EQ(signals.At(3, kRsiCell.pane, kRsiCell.slot).buy, SignalBit::kCmf) << "other kinds' bits stay";
}

TEST(RsiTest, ResumeMatchesFullComputation) {
    const auto bars = Walk(40);
    // Simple averaging and a cast value of 5 must resume exactly. The running averages are tested
    // separately below, to single precision.
    for (RsiAveraging averaging : {RsiAveraging::kSimple, static_cast<RsiAveraging>(5)}) {
        test::ExpectResumeMatchesFull<RsiState>(bars, 25, [&](Bars b, RsiState& s, Signals sig) {
            RSI(IndicatorCalc{}, b, s.rows, 14, averaging, 70, 30, kRsiCell, sig);
        });
    }
}

// The running averages resume from values kept in single precision, so a
// resumed exponential RSI only agrees with a full one to that precision.
TEST(RsiTest, ResumedRunningAveragesAgreeToSinglePrecision) {
    const auto bars = Walk(40);
    for (RsiAveraging averaging : {RsiAveraging::kExponential, RsiAveraging::kWilder}) {
        std::vector<IndicatorRows5> resumed;
        RSI(IndicatorCalc{}, std::span(bars).first(25), resumed, 14, averaging, 70, 30, kRsiCell, {});
        RSI(IndicatorCalc{}, bars, resumed, 14, averaging, 70, 30, kRsiCell, {});
        std::vector<IndicatorRows5> full;
        RSI(IndicatorCalc{}, bars, full, 14, averaging, 70, 30, kRsiCell, {});
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // A tolerance of 1e-6 allows for the single-precision averages the resumed run starts
            // from.
            EXPECT_NEAR(resumed[i][0], full[i][0], 1e-6) << i;
        }
    }
}

TEST(StochasticRsiTest, PositionWithinPreviousRange) {
    const auto bars = Walk(30);
    std::vector<double> values;
    std::vector<IndicatorRows5> rsi;
    SignalColumns signals(bars.size());
    StochasticRSI(IndicatorCalc{}, bars, values, 5, 4, RsiAveraging::kSimple, 70, 30, kRsiCell, signals, rsi);
    ASSERT_EQ(values.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The first five values copy the RSI. Later ones place bar i's RSI within the lowest and
        // highest of the four RSI values before it, clamped to the range 0 to 1.
        if (i < 5) {
            EXPECT_EQ(values[i], rsi[i][0]);
            continue;
        }
        double lo = 1000;
        double hi = 0;
        for (std::size_t j = i - 4; j < i; ++j) {
            lo = std::min(lo, rsi[j][0]);
            hi = std::max(hi, rsi[j][0]);
        }
        EXPECT_DOUBLE_EQ(values[i], std::clamp((rsi[i][0] - lo) / (hi - lo), 0.0, 1.0)) << i;
    }
}

TEST(StochasticRsiTest, DegenerateRanges) {
    // A flat series has equal RSI values: the position within them is 0.5.
    const auto flat = Closes({5, 5, 5, 5, 5, 5});
    std::vector<double> values;
    std::vector<IndicatorRows5> rsi;
    StochasticRSI(IndicatorCalc{}, flat, values, 3, 3, RsiAveraging::kSimple, 70, 30, kRsiCell, {}, rsi);
    // A range of zero width gives 0.5 rather than dividing by zero.
    EXPECT_EQ(values[5], 0.5);
    // Period 1 has no earlier bars: the range stays (1000, 0) as charts show it.
    const auto bars = Walk(5);
    values.clear();
    rsi.clear();
    StochasticRSI(IndicatorCalc{}, bars, values, 1, 3, RsiAveraging::kSimple, 70, 30, kRsiCell, {}, rsi);
    // Because lo stays 1000 and hi stays 0, (rsi - 1000) / (0 - 1000) becomes (1000 - rsi) / 1000.
    EXPECT_DOUBLE_EQ(values[4], (1000 - rsi[4][0]) / 1000);
}

struct SrsiState {
    std::vector<double> values;
    std::vector<IndicatorRows5> rsi;
    bool operator==(const SrsiState&) const = default;
};

TEST(StochasticRsiTest, ResumeMatchesFullComputation) {
    test::ExpectResumeMatchesFull<SrsiState>(Walk(50), 30, [](Bars b, SrsiState& s, Signals sig) {
        StochasticRSI(IndicatorCalc{}, b, s.values, 14, 14, RsiAveraging::kSimple, 70, 30, kRsiCell, sig,
                      s.rsi);
    });
}

// Bars whose raw %K over one bar is 20, 10, 20: with %K smoothing 1 and %D
// over 2 bars, %K crosses above %D at the level 15.
TEST(SlowStochasticTest, CrossingMarksDependOnTheCrossingLevel) {
    const std::vector<PriceRecord> bars = {Bar(1, 10, 0, 2), Bar(1, 10, 0, 1), Bar(1, 10, 0, 2)};
    // %D is 15 at both bars 1 and 2. A crossing there is marked when the second level is 20, which
    // is above 15, but not when it is 12.
    for (auto [threshold2, mark] : {std::pair{20.0, 1}, std::pair{12.0, 0}}) {
        std::vector<IndicatorRows3> rows;
        SignalColumns signals(bars.size());
        SlowStochastic(IndicatorCalc{}, bars, rows, 1, 1, 2, true, 80, threshold2, kRsiCell, signals);
        // %D over 2 bars: (20 + 10) / 2 at bar 1 and (10 + 20) / 2 at bar 2.
        EXPECT_DOUBLE_EQ(rows[1][1], 15.0);
        EXPECT_DOUBLE_EQ(rows[2][1], 15.0);
        EXPECT_EQ(CellMark(signals, 2, SignalBit::kSsto), mark) << threshold2;
    }
}

TEST(SlowStochasticTest, SmoothingMatchesHandComputation) {
    const auto bars = Walk(12);
    std::vector<IndicatorRows3> rows;
    SlowStochastic(IndicatorCalc{}, bars, rows, 5, 3, 3, true, 80, 20, kRsiCell, {});
    std::vector<double> raw;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        double hh = -1e9;
        double ll = 1e9;
        // Covers the window of up to five bars that ends at bar i, shorter near the start.
        for (std::size_t j = i >= 4 ? i - 4 : 0; j <= i; ++j) {
            hh = std::max(hh, bars[j].GetField(PriceField::kTradeHigh));
            ll = std::min(ll, bars[j].GetField(PriceField::kTradeLow));
        }
        raw.push_back((bars[i].GetField(PriceField::kTradeClose) - ll) / (hh - ll) * 100);
        EXPECT_DOUBLE_EQ(rows[i][2], raw[i]);
    }
    // At bar 1 the three-bar smoothing counts raw[1] twice along with raw[0].
    EXPECT_DOUBLE_EQ(rows[1][0], (raw[1] + raw[0] + raw[1]) / 3);
    EXPECT_NEAR(rows[8][0], (raw[6] + raw[7] + raw[8]) / 3, 1e-9);
    EXPECT_NEAR(rows[8][1], (rows[6][0] + rows[7][0] + rows[8][0]) / 3, 1e-9);

    // Without simple averaging and with smoothing 1, %K is the raw %K.
    rows.clear();
    SlowStochastic(IndicatorCalc{}, bars, rows, 5, 1, 3, false, 80, 20, kRsiCell, {});
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(rows[i][0], raw[i]);
    }
    // Without simple averaging, %D at bar 1 moves a third of the way from %K of bar 0 toward bar
    // 1's: (2 * k0 + k1) / 3.
    EXPECT_DOUBLE_EQ(rows[1][1], (2 * rows[0][0] + rows[1][0]) / 3);
}

TEST(SlowStochasticTest, FlatRangeAndPeriodsBelowOne) {
    std::vector<IndicatorRows3> rows;
    // A flat series gives a high-low range of zero. Together with periods of 0 and -2, every row
    // stays at zero.
    SlowStochastic(IndicatorCalc{}, Closes({3, 3, 3}), rows, 0, -2, 0, true, 80, 20, kRsiCell, {});
    for (const auto& row : rows) {
        EXPECT_EQ(row, (IndicatorRows3{0, 0, 0}));
    }
}

struct SstoState {
    std::vector<IndicatorRows3> rows;
    bool operator==(const SstoState&) const = default;
};

TEST(SlowStochasticTest, ResumeMatchesFullComputation) {
    for (bool simple : {true, false}) {
        test::ExpectResumeMatchesFull<SstoState>(Walk(60), 33, [&](Bars b, SstoState& s, Signals sig) {
            SlowStochastic(IndicatorCalc{}, b, s.rows, 14, 3, 3, simple, 80, 20, kRsiCell, sig);
        });
    }
}

}  // namespace
}  // namespace indicators
