/*
 * Checks the MACD and PPO kernels against exponential averages computed by hand over a fixed walk
 * of bars. It also checks the mark each display mode sets, that rows do not depend on the size of
 * the signal columns, and that resuming after a forming bar gives the same rows and marks as a
 * fresh computation. ComputeMacd fixes fast, slow and trigger periods of 3, 6 and 4, a band width
 * of 2.0 and the mark cell at pane 1, slot 0. The smoothing factors below are therefore 2/(n+1) of
 * those periods. The state structs compare by value, so the resume helpers can check them whole.
 */
#include "indicators/kernels/Macd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

// Holds the rows one MACD run keeps between calls; the defaulted equality lets a resumed run be
// compared with a fresh one.
struct MacdState {
    std::vector<IndicatorRows12> rows;
    bool operator==(const MacdState&) const = default;
};

struct MacdOptions {
    // The defaults select the plain line-and-trigger mode.
    bool histogramMode = false, triggerShown = true, bandsShown = false;
};

test::Run<MacdState> ComputeMacd(const std::vector<PriceRecord>& bars, MacdOptions o, int bandPeriod = 20) {
    test::Run<MacdState> run;
    run.Over(bars, [&](Bars b, MacdState& s, Signals sig) {
        MACD({}, b, s.rows, 3, 6, 4, o.histogramMode, o.triggerShown, o.bandsShown, bandPeriod, 2.0, {1, 0},
             sig);
    });
    return run;
}

TEST(Macd, LinesMatchTheirSmoothing) {
    using C = MacdColumn;
    const auto bars = test::Walk(30);
    // The band period here is 5, so the band middle smooths with 2/(5+1).
    const auto rows = ComputeMacd(bars, {.bandsShown = true}, 5).state.rows;
    // The first bar has no history, so line, trigger, histogram and upper band start at 0, while
    // both averages start at its close.
    for (double v :
         {rows[0][C::kLine], rows[0][C::kTrigger], rows[0][C::kHistogram], rows[0][C::kLineUpper]}) {
        EXPECT_EQ(v, 0.0);
    }
    const double close0 = bars[0].GetField(PriceField::kTradeClose);
    EXPECT_EQ(rows[0][C::kFast], close0);
    EXPECT_EQ(rows[0][C::kSlow], close0);
    double fast = close0, slow = close0, trigger = 0, smoothed = 0, middle = 0;
    std::vector<double> lines{0};
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const double c = bars[i].GetField(PriceField::kTradeClose);
        // Each factor is 2/(n+1): 0.5 for 3, 2/7 for 6 and 0.4 for the trigger's 4. The smoothed
        // histogram averages line minus trigger with the same 0.4.
        fast += (c - fast) * 0.5;
        slow += (c - slow) * (2.0 / 7);
        const double line = fast - slow;
        trigger += (line - trigger) * 0.4;
        smoothed += (line - trigger - smoothed) * 0.4;
        middle += (line - middle) * (2.0 / 6);
        lines.push_back(line);
        // The band deviation divides by the period, 5, also over the first bars.
        const std::size_t first = i >= 4 ? i - 4 : 0;
        double sum = 0, squares = 0;
        for (std::size_t k = first; k <= i; ++k) {
            sum += lines[k];
        }
        for (std::size_t k = first; k <= i; ++k) {
            squares += (lines[k] - sum / 5) * (lines[k] - sum / 5);
        }
        SCOPED_TRACE(i);
        EXPECT_NEAR(rows[i][C::kLine], line, 1e-9);
        EXPECT_NEAR(rows[i][C::kTrigger], trigger, 1e-9);
        EXPECT_NEAR(rows[i][C::kHistogram], line - trigger, 1e-9);
        EXPECT_NEAR(rows[i][C::kSmoothedHistogram], smoothed, 1e-9);
        // The bands sit two deviations from the middle average, matching the width of 2.0 passed
        // to MACD.
        EXPECT_NEAR(rows[i][C::kLineUpper], middle + 2 * std::sqrt(squares / 5), 1e-9);
        EXPECT_NEAR(rows[i][C::kLineLower], middle - 2 * std::sqrt(squares / 5), 1e-9);
    }
}

TEST(Macd, MarksFollowTheRuleOfTheMode) {
    using C = MacdColumn;
    const auto bars = test::Walk(120, 3);
    const MacdOptions modes[] = {{},
                                 {.histogramMode = true},
                                 {.triggerShown = false},
                                 {.bandsShown = true},
                                 {.histogramMode = true, .bandsShown = true}};
    for (const MacdOptions& o : modes) {
        const auto run = ComputeMacd(bars, o);
        const auto& rows = run.state.rows;
        // Histogram mode judges the histogram against its smoothed copy and the histogram bands.
        // The other modes judge the line against the trigger and the line bands.
        const std::size_t v = o.histogramMode ? C::kHistogram : C::kLine;
        const std::size_t u = o.histogramMode ? C::kSmoothedHistogram : C::kTrigger;
        const std::size_t up = o.histogramMode ? C::kHistogramUpper : C::kLineUpper;
        const std::size_t lo = o.histogramMode ? C::kHistogramLower : C::kLineLower;
        int marks = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto& p = rows[i - 1];
            const auto& r = rows[i];
            int expected = 0;
            // Bands take precedence over the trigger. The mark is 1 when the value rises from
            // below the upper band to above it, and -1 when it falls through the lower band.
            if (o.bandsShown) {
                expected = p[v] < p[up] && r[v] > r[up] ? 1 : p[v] > p[lo] && r[v] < r[lo] ? -1 : 0;
            } else if (o.triggerShown) {
                expected = p[u] >= p[v] && r[u] < r[v] && r[u] < 0   ? 1
                           : p[u] <= p[v] && r[u] > r[v] && r[u] > 0 ? -1
                                                                     : 0;
            } else {
                // Without trigger or bands, a strict sign change of the value marks 1 upward and
                // -1 downward; touching 0 does not count.
                expected = r[v] > 0 && p[v] < 0 ? 1 : r[v] < 0 && p[v] > 0 ? -1 : 0;
            }
            EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kMacd, 1, 0), expected) << i;
            marks += expected != 0;
        }
        // Requiring a mark in each mode keeps the comparisons from passing on columns that are all
        // zero.
        EXPECT_GT(marks, 0) << "the walk should cross in every mode";
    }
}

// Rows are the same whether the columns take every mark, some or none, and
// short columns get the marks of their rows.
TEST(Macd, RowsAndMarksDoNotDependOnTheColumns) {
    const auto bars = test::Walk(120, 3);
    const MacdOptions modes[] = {{}, {.histogramMode = true}, {.triggerShown = false}, {.bandsShown = true}};
    struct Case {
        std::size_t columns;
        SignalCell cell;
    };
    for (const MacdOptions& o : modes) {
        // The band period is 8 here; the cell and the column count vary per case, while the bars
        // and options do not.
        auto compute = [&](std::vector<IndicatorRows12>& rows, SignalColumns& columns, SignalCell cell) {
            MACD({}, bars, rows, 3, 6, 4, o.histogramMode, o.triggerShown, o.bandsShown, 8, 2.0, cell,
                 columns);
        };
        std::vector<IndicatorRows12> expected;
        SignalColumns full(bars.size());
        // The full-size columns give the reference mark for each bar.
        compute(expected, full, {1, 0});
        int marks = 0;
        for (std::size_t i = 0; i < 50; ++i) {
            marks += full.GetSignal(i, SignalBit::kMacd, 1, 0) != 0;
        }
        // A mark within the first 50 bars is required so that the 50-column case checks something
        // besides zeros.
        ASSERT_GT(marks, 0) << "the walk should cross within the short columns";
        // Columns of 0, 1 and 50 are shorter than the 120 bars. A negative pane asks for no marks,
        // so every column must stay 0.
        for (const Case c : {Case{0, {1, 0}}, Case{1, {1, 0}}, Case{50, {1, 0}}, Case{120, {-1, 0}}}) {
            SCOPED_TRACE(testing::Message() << "columns " << c.columns << " pane " << c.cell.pane);
            std::vector<IndicatorRows12> rows;
            SignalColumns columns(c.columns);
            compute(rows, columns, c.cell);
            EXPECT_TRUE(rows == expected);
            for (std::size_t i = 0; i < c.columns; ++i) {
                const int mark = c.cell.pane < 0 ? 0 : full.GetSignal(i, SignalBit::kMacd, 1, 0);
                EXPECT_EQ(columns.GetSignal(i, SignalBit::kMacd, 1, 0), mark) << i;
            }
        }
    }
}

// PPO keeps its fast and slow averages as scratch vectors next to its rows, and the resume check
// compares all three.
struct PpoState {
    std::vector<IndicatorRows2> rows;
    std::vector<double> fast, slow;
    bool operator==(const PpoState&) const = default;
};

TEST(Macd, PpoInSinglePrecision) {
    const auto bars = test::Walk(40);
    // Price code 1 reads the high and code 3 the close.
    for (int price : {1, 3}) {
        PpoState s;
        PPO({}, bars, s.rows, 3, 6, 4, price, {0, 0}, {}, s.fast, s.slow);
        const std::uint32_t field = price == 1 ? PriceField::kTradeHigh : PriceField::kTradeClose;
        // Each average is stored as a float after its step is computed in double, so exact
        // equality holds only if the kernel rounds at the same points. The factors 2/4, 2/7 and
        // 2/5 belong to periods 3, 6 and 4.
        const float af = 2.0f / 4, as = static_cast<float>(2.0 / 7), at = static_cast<float>(2.0 / 5);
        float fast = static_cast<float>(bars[0].GetField(field)), slow = fast, trigger = 0;
        EXPECT_EQ(s.rows[0], (IndicatorRows2{0, 0}));
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const double p = bars[i].GetField(field);
            fast = static_cast<float>(double(af) * p + (1 - double(af)) * fast);
            slow = static_cast<float>(double(as) * p + (1 - double(as)) * slow);
            // The oscillator is the gap between the two averages as a percentage of the fast one,
            // kept in double.
            const double oscillator = (double(fast) - slow) / fast * 100;
            trigger = static_cast<float>(double(at) * oscillator + (1 - double(at)) * trigger);
            EXPECT_EQ(s.rows[i][0], oscillator) << i;
            EXPECT_EQ(s.rows[i][1], double(trigger)) << i;
        }
    }
    // A fast average of 0 gives an oscillator of 0, not a division by zero.
    PpoState zero;
    // With periods 12, 26 and 9 over three zero closes, the fast average stays 0.
    PPO({}, test::Closes({0, 0, 0}), zero.rows, 12, 26, 9, 3, {0, 0}, {}, zero.fast, zero.slow);
    EXPECT_EQ(zero.rows[2], (IndicatorRows2{0, 0}));
}

TEST(Macd, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(60, 5);
    // Resuming after 1, 2, 10 and 40 bars covers a forming first bar, a forming second bar and
    // later cut points.
    for (std::size_t first : {1u, 2u, 10u, 40u}) {
        SCOPED_TRACE(first);
        for (bool histogram : {false, true}) {
            test::ExpectResumeMatchesFull<MacdState>(
                bars, first, [histogram](Bars b, MacdState& s, Signals sig) {
                    // Histogram mode here also turns the bands on, so both mark rules get resumed.
                    MACD({}, b, s.rows, 3, 6, 4, histogram, true, histogram, 8, 2.0, {1, 0}, sig);
                });
        }
        test::ExpectResumeMatchesFull<PpoState>(bars, first, [](Bars b, PpoState& s, Signals sig) {
            PPO({}, b, s.rows, 3, 6, 4, 3, {0, 0}, sig, s.fast, s.slow);
        });
    }
}

}  // namespace
}  // namespace indicators
