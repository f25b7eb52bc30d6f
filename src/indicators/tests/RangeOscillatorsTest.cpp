/*
 * Checks the CCI, fast stochastic and Williams %R kernels against formulas worked out by hand in
 * each test. Bars come from the test helpers Walk, Closes and Bar. Each kernel writes one row per
 * bar into a small state struct. The marking tests run a kernel through test::Run, which also
 * gathers signals, and then rebuild the expected marks from the rows the kernel produced. The last
 * test feeds the kernels from several later first bars and expects the same state as a full
 * recompute.
 */
#include "indicators/kernels/RangeOscillators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

double Field(const PriceRecord& bar, std::uint32_t field) {
    return bar.GetField(field);
}

// Row columns, as the first test reads them: [0] CCI, [1] typical price, [2] average, [3] mean
// deviation. The defaulted equality lets two states be compared whole.
struct CciState {
    std::vector<IndicatorRows4> rows;
    bool operator==(const CciState&) const = default;
};

TEST(RangeOscillators, CciMatchesItsFormula) {
    const auto bars = test::Walk(30);
    CciState s;
    CCI({}, bars, s.rows, 5, 0, 100, -100, {0, 0}, {});
    std::vector<double> typical;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        typical.push_back((Field(bars[i], PriceField::kTradeHigh) + Field(bars[i], PriceField::kTradeLow) +
                           Field(bars[i], PriceField::kTradeClose)) /
                          3);
        // For bars before the fourth, the window is cut at bar 0. For example, i = 2 covers bars
        // 0..2.
        const std::size_t first = i >= 4 ? i - 4 : 0;
        double sum = 0;
        for (std::size_t k = first; k <= i; ++k) {
            sum += typical[k];
        }
        const double average = sum / 5;  // also over the first, partial windows
        double deviation = 0;
        for (std::size_t k = first; k <= i; ++k) {
            deviation += std::fabs(average - typical[k]);
        }
        // The deviation is also divided by the full period, the same as the average.
        deviation /= 5;
        // Uses the 0.015 constant and the same ±300 limit the kernel applies, so the expected
        // value can be compared exactly.
        const double cci = std::clamp((typical[i] - average) / (deviation * 0.015), -300.0, 300.0);
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.rows[i][1], typical[i], 1e-12);
        EXPECT_NEAR(s.rows[i][2], average, 1e-12);
        EXPECT_NEAR(s.rows[i][3], deviation, 1e-12);
        EXPECT_NEAR(s.rows[i][0], cci, 1e-9);
    }
}

TEST(RangeOscillators, CciLimitsAndFlatSeries) {
    // One jump after nine flat bars reads n / 0.03 = 333 over ten bars: limited to +-300.
    for (double jump : {30.0, -10.0}) {
        CciState s;
        CCI({}, test::Closes({10, 10, 10, 10, 10, 10, 10, 10, 10, jump}), s.rows, 10, 0, 100, -100, {0, 0},
            {});
        EXPECT_EQ(s.rows[9][0], jump > 10 ? 300.0 : -300.0);
    }
    // A period of 5 stays inside the limits: 5 / 0.03.
    CciState five;
    // Worked example: the average is (4·10+30)/5 = 14. The deviations are 4·4+16 = 32, divided by
    // 5 gives 6.4. Then (30−14)/(6.4·0.015) = 16/0.096 = 5/0.03 ≈ 166.7.
    CCI({}, test::Closes({10, 10, 10, 10, 30}), five.rows, 5, 0, 100, -100, {0, 0}, {});
    EXPECT_NEAR(five.rows[4][0], 5 / 0.03, 1e-9);
    CciState flat;
    // A flat series has zero deviation. The test expects 0 on every row rather than a division
    // result, even with a period of 0.
    CCI({}, test::Closes({4, 4, 4}), flat.rows, 0, 0, 100, -100, {0, 0}, {});
    for (const auto& row : flat.rows) {
        EXPECT_EQ(row[0], 0.0);
    }
}

TEST(RangeOscillators, CciMarksByType) {
    const auto bars = test::Walk(150, 4);
    // Type 0 marks crossings of the zero line. Type 1 marks a return inside ±100: up when the
    // previous value is ≤ −100 and the current one is above it, down the mirror case at +100.
    for (int type : {0, 1}) {
        test::Run<CciState> run;
        run.Over(bars, [type](Bars b, CciState& s, Signals sig) {
            CCI({}, b, s.rows, 8, type, 100, -100, {3, 3}, sig);
        });
        const double up = type == 1 ? -100 : 0, down = type == 1 ? 100 : 0;
        int marks = 0;
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const double p = run.state.rows[i - 1][0], c = run.state.rows[i][0];
            const int expected = p <= up && c > up ? 1 : p >= down && c < down ? -1 : 0;
            // The cell {3, 3} passed to the kernel is the same cell read back here.
            EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kCci, 3, 3), expected) << type << " " << i;
            marks += expected != 0;
        }
        // Makes sure the walk produced at least one mark, so the per-bar checks are not all
        // trivially zero.
        EXPECT_GT(marks, 0);
    }
}

struct StoState {
    std::vector<IndicatorRows2> rows;
    bool operator==(const StoState&) const = default;
};

TEST(RangeOscillators, FastStochasticLines) {
    // Highs and lows one from the close.
    std::vector<PriceRecord> bars;
    for (double c : {10, 12, 11, 14, 13, 9, 10}) {
        bars.push_back(test::Bar(c, c + 1, c - 1, c));
    }
    StoState simple;
    // Arguments: %K period 3, %D period 3, type 1 (simple average of %K), levels 80/20.
    FastStochastic({}, bars, simple.rows, 3, 3, 1, 80, 20, {0, 0}, {});
    // Worked example: on bar 0 the close sits in the middle of 9..11, giving 50. On bar 1 the
    // window low is 9 and the high is 13, and close 12 gives 75.
    const double k0 = 50, k1 = (12 - 9.0) / (13 - 9) * 100, k2 = (11 - 9.0) / (13 - 9) * 100;
    EXPECT_NEAR(simple.rows[0][0], k0, 1e-12);
    EXPECT_NEAR(simple.rows[1][0], k1, 1e-12);
    EXPECT_NEAR(simple.rows[1][1], (k1 + k0 + k1) / 3, 1e-12);  // the missing bar counts as the current %K
    EXPECT_NEAR(simple.rows[2][1], (k0 + k1 + k2) / 3, 1e-12);
    for (std::size_t i = 4; i < bars.size(); ++i) {
        EXPECT_NEAR(simple.rows[i][1],
                    (simple.rows[i][0] + simple.rows[i - 1][0] + simple.rows[i - 2][0]) / 3, 1e-9);
    }

    StoState smoothed;
    // Type 0 smooths %D as (2·previous %D + %K)/3, seeded with the first %K.
    FastStochastic({}, bars, smoothed.rows, 3, 3, 0, 80, 20, {0, 0}, {});
    EXPECT_EQ(smoothed.rows[0][1], smoothed.rows[0][0]);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        EXPECT_NEAR(smoothed.rows[i][1], (2 * smoothed.rows[i - 1][1] + smoothed.rows[i][0]) / 3, 1e-12);
    }
    StoState flat;
    // With no range, both lines read 0 instead of dividing by zero.
    FastStochastic({}, test::Closes({5, 5, 5}), flat.rows, 0, 0, 0, 80, 20, {0, 0}, {});
    EXPECT_EQ(flat.rows[2], (IndicatorRows2{0, 0}));
}

TEST(RangeOscillators, FastStochasticMarksNeedTheCrossingLevel) {
    const auto bars = test::Walk(200, 6);
    for (double lower : {20.0, 50.0}) {
        test::Run<StoState> run;
        run.Over(bars, [lower](Bars b, StoState& s, Signals sig) {
            FastStochastic({}, b, s.rows, 5, 3, 0, 100 - lower, lower, {1, 2}, sig);
        });
        int marks = 0;
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const double pk = run.state.rows[i - 1][0], pd = run.state.rows[i - 1][1];
            const double k = run.state.rows[i][0], d = run.state.rows[i][1];
            int expected = 0;
            // A mark needs the two lines to swap order between bars. The level where they meet
            // must then be below the lower level (up) or above the upper level (down).
            if ((pd >= pk && d < k) || (pd <= pk && d > k)) {
                // Where the two straight lines meet between the bars.
                const double t = (pk - pd) / ((pk - pd) - (k - d));
                const double level = pd + t * (d - pd);
                expected = pd >= pk && d < k && level < lower         ? 1
                           : pd <= pk && d > k && level > 100 - lower ? -1
                                                                      : 0;
            }
            EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kFsto, 1, 2), expected) << i;
            marks += expected != 0;
        }
        EXPECT_GT(marks, 0);
    }
}

struct WprState {
    std::vector<IndicatorRows5> rows;
    bool operator==(const WprState&) const = default;
};

// Calculation 0 gives (close−high)/range·100. Calculation 1 gives (low−close)/range·100. So close
// 12.5 on range 10..20 reads −75 and −25.
TEST(RangeOscillators, WilliamsR) {
    struct Case {
        int calculation;
        double close;
        double expected;
    };
    // Range 10 .. 20 over the window.
    const Case cases[] = {{0, 20, 0}, {0, 10, -100}, {0, 12.5, -75},
                          {1, 10, 0}, {1, 20, -100}, {1, 12.5, -25}};
    for (const Case& c : cases) {
        WprState s;
        // The first bar sets the range 10..20. The second bar is a point at the tested close,
        // inside the period-5 window.
        WilliamsR({},
                  std::vector<PriceRecord>{test::Bar(15, 20, 10, 15),
                                           test::Bar(c.close, c.close, c.close, c.close)},
                  s.rows, 5, c.calculation, 80, 20, {0, 0}, {});
        EXPECT_EQ(s.rows[1], (IndicatorRows5{c.expected, 0, 0, 0, 0})) << c.calculation << " " << c.close;
    }
    WprState flat;
    // A zero range reads 0.
    WilliamsR({}, test::Closes({3, 3}), flat.rows, 0, 0, 80, 20, {0, 0}, {});
    EXPECT_EQ(flat.rows[1][0], 0.0);
}

TEST(RangeOscillators, WilliamsRMarksOnThePlaceInTheRange) {
    // Range 10 .. 20 from bar 0; closes moving through the thresholds 80 and 20.
    std::vector<PriceRecord> bars{test::Bar(15, 20, 10, 15)};
    for (double c : {11, 13, 19, 17, 11}) {
        bars.push_back(test::Bar(c, c, c, c));
    }
    for (int calculation : {0, 1}) {
        test::Run<WprState> run;
        run.Over(bars, [calculation](Bars b, WprState& s, Signals sig) {
            WilliamsR({}, b, s.rows, 10, calculation, 80, 20, {2, 2}, sig);
        });
        // For calculation 0 the values run −90, −70, −10, −30, −90. Bar 2 leaves the bottom 20%
        // (mark 1) and bar 4 leaves the top 20% (mark −1). Calculation 1 mirrors the values but
        // marks the same bars, because marks follow where the close sits in the range.
        const int expected[] = {0, 0, 1, 0, -1, 0};
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kPrcr, 2, 2), expected[i])
                << calculation << " " << i;
        }
    }
}

TEST(RangeOscillators, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(60, 8);
    // Restarts at the second bar, at early bars inside the warm-up windows, and well past them.
    for (std::size_t first : {1u, 2u, 4u, 30u}) {
        SCOPED_TRACE(first);
        for (int kind : {0, 1}) {
            test::ExpectResumeMatchesFull<CciState>(bars, first, [kind](Bars b, CciState& s, Signals sig) {
                CCI({}, b, s.rows, 6, kind, 50, -50, {0, 0}, sig);
            });
            test::ExpectResumeMatchesFull<StoState>(bars, first, [kind](Bars b, StoState& s, Signals sig) {
                FastStochastic({}, b, s.rows, 5, 3, kind, 70, 30, {0, 0}, sig);
            });
            test::ExpectResumeMatchesFull<WprState>(bars, first, [kind](Bars b, WprState& s, Signals sig) {
                WilliamsR({}, b, s.rows, 7, kind, 70, 30, {0, 0}, sig);
            });
        }
    }
}

}  // namespace
}  // namespace indicators
