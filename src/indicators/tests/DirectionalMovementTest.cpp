/*
 * Checks the DMI kernel, which fills ten columns per bar and marks directional crossings in a
 * signal cell. Compute runs DMI through test::Run at cell {2, 1} and returns the state rows with
 * the signals, and Mark reads one bar's mark back as 1, -1 or 0. The tests compare the rows with
 * Wilder sums worked out here. They pin the marks on a built reversal, with and without the ADX
 * and extreme-point options. They also check that the rows do not depend on how many signal
 * columns exist, and that a computation resumed at any split equals a full one.
 */
#include "indicators/kernels/DirectionalMovement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

// Holds only the rows DMI writes; the defaulted equality lets the resume helpers compare a resumed
// state with a full one.
struct DmiState {
    std::vector<IndicatorRows10> rows;
    bool operator==(const DmiState&) const = default;
};

// Mirrors DMI's rule flags; threshold is in percent, since the crossing test compares it with the
// ADX column times 100.
struct DmiOptions {
    bool trend = false, turning = false, extreme = false;
    double threshold = 25.0;
};

// Every call marks the same cell, {2, 1}, so Mark can read the result back from it.
test::Run<DmiState> Compute(const std::vector<PriceRecord>& bars, int n, int m, DmiOptions o) {
    test::Run<DmiState> run;
    run.Over(bars, [&](Bars b, DmiState& s, Signals sig) {
        DMI({}, b, s.rows, n, m, o.trend, o.turning, o.extreme, o.threshold, {2, 1}, sig);
    });
    return run;
}

TEST(DirectionalMovement, OneBar) {
    using C = DmiColumn;
    // Bar 10/12/9/11 has no earlier bar, so its true range is just high minus low, 12 - 9 = 3,
    // which also seeds the running sum; every other column stays zero and no mark is made.
    const auto run = Compute({test::Bar(10, 12, 9, 11)}, 14, 28, {});
    IndicatorRows10 expected{};
    expected[C::kTrueRange] = 3;
    expected[C::kTrueRangeSum] = 3;
    EXPECT_EQ(run.state.rows, std::vector<IndicatorRows10>{expected});
    EXPECT_FALSE(run.signals.HasAny(0, SignalBit::kDmi));
}

TEST(DirectionalMovement, MatchesWilderSums) {
    using C = DmiColumn;
    const auto bars = test::Walk(30);
    for (int m : {1, 4}) {
        const auto rows = Compute(bars, 5, m, {}).state.rows;
        double trSum = 3, plusSum = 0, minusSum = 0, adx = 0;
        // The true-range sum starts from bar 0's high minus low, as in the single-bar test, while
        // the directional sums start at zero.
        trSum = bars[0].GetField(PriceField::kTradeHigh) - bars[0].GetField(PriceField::kTradeLow);
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const double h = bars[i].GetField(PriceField::kTradeHigh),
                         l = bars[i].GetField(PriceField::kTradeLow);
            const double ph = bars[i - 1].GetField(PriceField::kTradeHigh);
            const double pl = bars[i - 1].GetField(PriceField::kTradeLow);
            const double pc = bars[i - 1].GetField(PriceField::kTradeClose);
            // True range reaches back to the previous close: after a close of 10, a bar spanning
            // 11 to 12 has a range of 2, not 1.
            const double tr = std::max({h - l, std::fabs(h - pc), std::fabs(l - pc)});
            const double up = h - ph, down = pl - l;
            // Only the larger move counts, and only if it is positive: up 2 and down 1 give +DM 2
            // and -DM 0, and equal moves give zero to both.
            const double plusDm = up > down && up > 0 ? up : 0, minusDm = down > up && down > 0 ? down : 0;
            // Wilder's smoothing with period 5: each step takes a fifth of the sum away and adds
            // the new value.
            trSum += tr - trSum / 5;
            plusSum += plusDm - plusSum / 5;
            minusSum += minusDm - minusSum / 5;
            // DI and DX are kept as fractions here, not percentages.
            const double plusDi = plusSum / trSum, minusDi = minusSum / trSum;
            const double dx = std::fabs(plusDi - minusDi) / (plusDi + minusDi);
            // ADX stays zero on bars 0 and 1. With m 1 it is DX itself; with m 4 it averages as (3
            // * old + DX) / 4, so bar 2 gives DX / 4.
            adx = i < 2 ? 0 : m == 1 ? dx : (3 * adx + dx) / 4;
            SCOPED_TRACE(testing::Message() << "m " << m << " bar " << i);
            EXPECT_NEAR(rows[i][C::kTrueRange], tr, 1e-12);
            EXPECT_NEAR(rows[i][C::kPlusDm], plusDm, 1e-12);
            EXPECT_NEAR(rows[i][C::kMinusDm], minusDm, 1e-12);
            EXPECT_NEAR(rows[i][C::kPlusDi], plusDi, 1e-12);
            EXPECT_NEAR(rows[i][C::kMinusDi], minusDi, 1e-12);
            EXPECT_NEAR(rows[i][C::kDx], dx, 1e-12);
            EXPECT_NEAR(rows[i][C::kAdx], adx, 1e-12);
        }
    }
}

TEST(DirectionalMovement, EqualMovesAndFlatBars) {
    using C = DmiColumn;
    // Bar 1 moves up and down by 1 alike: no directional movement; a flat series has no range at all.
    const auto rows = Compute({test::Bar(10, 11, 9, 10), test::Bar(10, 12, 8, 10)}, 14, 28, {}).state.rows;
    EXPECT_EQ(rows[1][C::kPlusDm], 0);
    EXPECT_EQ(rows[1][C::kMinusDm], 0);
    // Periods of 0 on constant closes must still leave every cell at exactly zero, so the DI and
    // DX ratios must come out 0 rather than undefined.
    const auto flat = Compute(test::Closes({5, 5, 5, 5}), 0, 0, {}).state.rows;
    for (const IndicatorRows10& row : flat) {
        for (double v : row) {
            EXPECT_EQ(v, 0.0);
        }
    }
}

// Falling bars (-DI crosses above +DI on bar 1), then a jump: +DI crosses
// above -DI on bar 5, whose high of 19.5 bars 6 and 7 stay below.
std::vector<PriceRecord> Reversal() {
    // Every bar closes at its open with a half-point wick each way. Bar 2's low of 17.5 undercuts
    // bar 1's 18.5, and bar 8's high of 21.5 is the first to top 19.5.
    std::vector<PriceRecord> bars;
    for (double c : {20, 19, 18, 17, 16}) {
        bars.push_back(test::Bar(c, c + 0.5, c - 0.5, c));
    }
    for (double c : {19.0, 18.8, 18.9, 21.0, 22.0}) {
        bars.push_back(test::Bar(c, c + 0.5, c - 0.5, c));
    }
    return bars;
}

int Mark(const test::Run<DmiState>& run, std::size_t bar) {
    // Reads the DMI bit at the cell Compute marks: 1 for a buy, -1 for a sell, 0 for none.
    return run.signals.GetSignal(bar, SignalBit::kDmi, 2, 1);
}

TEST(DirectionalMovement, CrossingMarksAndFilters) {
    using C = DmiColumn;
    const auto bars = Reversal();
    const auto plain = Compute(bars, 3, 2, {});
    // Without filters, the sell lands on bar 1 and the buy on bar 5, the bars where the DI lines
    // cross.
    const int expected[] = {0, -1, 0, 0, 0, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(Mark(plain, i), expected[i]) << i;
    }
    const double adx = plain.state.rows[5][C::kAdx];
    // ADX is a fraction, so it is scaled by 100 to put the threshold one point above bar 5's
    // value; the next case puts it one point below, which lets the buy through.
    DmiOptions trend{.trend = true, .threshold = adx * 100 + 1};
    EXPECT_EQ(Mark(Compute(bars, 3, 2, trend), 5), 0);  // ADX not above the threshold
    trend.threshold = adx * 100 - 1;
    EXPECT_EQ(Mark(Compute(bars, 3, 2, trend), 5), 1);
}

TEST(DirectionalMovement, ExtremePointMovesTheMarkToTheBreakout) {
    // Bar 2's low breaks bar 1's; bar 8's high is the first above bar 5's.
    const auto run = Compute(Reversal(), 3, 2, {.extreme = true});
    // The sell moves from bar 1 to bar 2 and the buy from bar 5 to bar 8, the bars that break the
    // crossing bar's extreme.
    const int expected[] = {0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Mark(run, i), expected[i]) << i;
    }
}

// The loop that marks and the one that only computes give the same rows;
// columns shorter than the bars get the marks of their rows, and a cell
// outside the grid gets none.
TEST(DirectionalMovement, RowsAndMarksDoNotDependOnTheColumns) {
    const auto bars = test::Walk(300, 5);
    const DmiOptions configs[] = {{}, {.extreme = true}, {.trend = true, .turning = true, .threshold = 10}};
    for (const DmiOptions& o : configs) {
        SCOPED_TRACE(testing::Message() << "extreme " << o.extreme << " trend " << o.trend);
        const auto full = Compute(bars, 5, 3, o);
        bool marked = false;
        // At least one mark must fall within the first 150 bars, or the 150-column case would
        // compare nothing but empty marks.
        for (std::size_t i = 0; i < 150; ++i) {
            marked = marked || Mark(full, i) != 0;
        }
        ASSERT_TRUE(marked) << "the walk is marked within the short columns";
        struct Case {
            std::size_t columns;
            SignalCell cell;
        };
        // Zero columns, one column and half the bars' worth at the usual cell, then full columns
        // at {11, 0}, a cell outside the grid.
        for (const Case c : {Case{0, {2, 1}}, Case{1, {2, 1}}, Case{150, {2, 1}}, Case{300, {11, 0}}}) {
            SignalColumns signals(c.columns);
            std::vector<IndicatorRows10> rows;
            DMI({}, bars, rows, 5, 3, o.trend, o.turning, o.extreme, o.threshold, c.cell, signals);
            // The rows must match the full run whatever the number of columns, including none.
            EXPECT_EQ(rows, full.state.rows) << c.columns;
            const bool inGrid = SignalColumns::IsCell(c.cell.pane, c.cell.slot);
            for (std::size_t i = 0; i < c.columns; ++i) {
                if (inGrid) {
                    EXPECT_EQ(signals.GetSignal(i, SignalBit::kDmi, 2, 1), Mark(full, i))
                        << c.columns << " row " << i;
                } else {
                    EXPECT_FALSE(signals.HasAny(i, SignalBit::kDmi)) << "row " << i;
                }
            }
        }
    }
}

TEST(DirectionalMovement, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(60);
    const DmiOptions configs[] = {{},
                                  {.trend = true},
                                  {.turning = true},
                                  {.extreme = true},
                                  {.trend = true, .turning = true, .extreme = true, .threshold = 10}};
    for (const DmiOptions& o : configs) {
        // Every split, so pending extreme-point crossings straddle some of them.
        for (std::size_t first = 1; first < bars.size(); first += o.extreme ? 1 : 7) {
            SCOPED_TRACE(testing::Message() << "first " << first << " extreme " << o.extreme);
            test::ExpectResumeMatchesFull<DmiState>(bars, first, [&](Bars b, DmiState& s, Signals sig) {
                DMI({}, b, s.rows, 5, 3, o.trend, o.turning, o.extreme, o.threshold, {2, 1}, sig);
            });
        }
    }
    // Splits of a long walk; a series cut there after a longer one keeps its
    // rows as well.
    const auto longWalk = test::Walk(3 * kMarkBlock);
    const auto allRules = [](Bars b, DmiState& s, Signals sig) {
        DMI({}, b, s.rows, 5, 3, true, true, true, 10, {2, 1}, sig);
    };
    for (const std::size_t first :
         {std::size_t{2}, kMarkBlock - 1, kMarkBlock, kMarkBlock + 1, 2 * kMarkBlock + 7}) {
        SCOPED_TRACE(testing::Message() << "long walk, first " << first);
        test::ExpectResumeMatchesFull<DmiState>(longWalk, first, allRules);
        // The same splits also cut a shorter series after the long one has been computed.
        test::ExpectShorterSeriesKeepsItsRows<DmiState>(longWalk, first, allRules);
    }
    // The extreme-point case across the pending crossing of the reversal.
    for (std::size_t first = 2; first <= 9; ++first) {
        test::ExpectResumeMatchesFull<DmiState>(Reversal(), first, [](Bars b, DmiState& s, Signals sig) {
            DMI({}, b, s.rows, 3, 2, false, false, true, 25, {2, 1}, sig);
        });
    }
}

}  // namespace
}  // namespace indicators
