/*
 * Checks the Ultimate Oscillator and Williams A/D kernels against reference computations built on
 * SlidingSums, requiring bit-for-bit equal values and the same signal marks at kUltCell. Inputs
 * mix random walks with long flat stretches, so some windows lose all range and some lines stay
 * flat. Several tests feed the kernels growing prefixes of one series, so each call resumes from
 * the rows the previous call wrote. The Ultimate Oscillator also fills a ranges vector, which is
 * checked against TrueRange per bar. Small hand-worked series pin down the neutral value, the
 * threshold marks and the average of the bars before each row.
 */
#include "indicators/kernels/UltimateOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>

#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/WindowScan.h"
#include "indicators/tests/KernelTestBars.h"
#include "indicators/tests/SameValue.h"

namespace indicators {
namespace {

using test::Bar;
using test::SameValue;
using test::Walk;

constexpr SignalCell kUltCell{3, 2};
// Marks rows that have no average. These are compared with SameValue or by bit pattern, since NaN
// never equals itself under ==.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

TEST(UltimateOscillatorTest, PeriodOrderDoesNotMatter) {
    const auto bars = Walk(60);
    std::vector<double> reference;
    std::vector<double> ranges;
    // Thresholds 70 and 30 only affect marks, and the signals argument is empty here.
    UltimateOscillator(IndicatorCalc{}, bars, reference, 7, 14, 28, 70, 30, kUltCell, {}, ranges);
    for (auto [p1, p2, p3] : {std::tuple{28, 7, 14}, std::tuple{14, 28, 7}, std::tuple{7, 28, 14}}) {
        std::vector<double> values;
        // ranges is cleared so that every call starts with no rows, as the fresh values vector
        // does; values must come out the same whichever position each period takes.
        ranges.clear();
        UltimateOscillator(IndicatorCalc{}, bars, values, p1, p2, p3, 70, 30, kUltCell, {}, ranges);
        EXPECT_EQ(values, reference);
    }
}

// The oscillator as one SlidingSums pass a window, each adding its share to
// the rows in turn: the one pass over all three windows must give the same
// values, bit for bit.
std::vector<double> WindowByWindow(Bars bars, const std::array<std::size_t, 3>& lengths) {
    const PriceColumns px = IndicatorCalc{}.Columns(bars);
    // Buying pressure is the close minus the lower of the low and the previous close, and bar 0
    // uses its own close as the previous one; the second term is the bar's true range.
    auto term = [&px](std::size_t k, std::size_t) {
        const double close = px.close[k];
        const double previousClose = k == 0 ? close : px.close[k - 1];
        return std::array<double, 2>{close - std::min(px.low[k], previousClose), TrueRange(px, k)};
    };
    // A window with no range counts as 0.5, which makes the oscillator 50 rather than a division
    // by 0.
    auto ratio = [](const std::array<double, 2>& sums) { return sums[1] == 0 ? 0.5 : sums[0] / sums[1]; };
    std::vector<double> values(bars.size());
    // Weights of 4, 2 and 1 sevenths go to the first, second and third length, added in this order
    // with the scaling by 100 applied last; bit-for-bit equality needs the kernel to round the
    // same way.
    SlidingSums<2>(lengths[0], 0, bars.size(), term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       values[i] = ratio(sums) * 4 / 7;
                   });
    SlidingSums<2>(lengths[1], 0, bars.size(), term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       values[i] += ratio(sums) * 2 / 7;
                   });
    SlidingSums<2>(lengths[2], 0, bars.size(), term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       values[i] = (values[i] + ratio(sums) * 1 / 7) * 100;
                   });
    return values;
}

TEST(UltimateOscillatorTest, SameValuesAsOnePassAWindow) {
    // A walk, then a stretch of flat bars long enough to leave every window
    // without range, then a walk again.
    auto bars = Walk(150);
    bars.insert(bars.end(), 40, Bar(97.13, 97.13, 97.13, 97.13));
    const auto after = Walk(110, 3);
    bars.insert(bars.end(), after.begin(), after.end());
    const std::array<std::size_t, 3> lengthSets[] = {
        {7, 14, 28}, {1, 2, 3}, {5, 5, 5}, {3, 9, 10}, {1, 1, 40}};
    for (const auto& lengths : lengthSets) {
        std::vector<double> values;
        std::vector<double> ranges;
        UltimateOscillator(IndicatorCalc{}, bars, values, static_cast<int>(lengths[0]),
                           static_cast<int>(lengths[1]), static_cast<int>(lengths[2]), 70, 30, kUltCell, {},
                           ranges);
        const std::vector<double> expected = WindowByWindow(bars, lengths);
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // ASSERT stops this test at the first differing row, so one mismatch does not flood
            // the output.
            ASSERT_EQ(values[i], expected[i])
                << lengths[0] << "/" << lengths[1] << "/" << lengths[2] << " row " << i;
        }
    }
}

TEST(UltimateOscillatorTest, ResumedInStepsSameAsOnePassAWindow) {
    // More bars than the kernel computes at a time, taken in steps of odd and
    // even sizes: passes resume inside the windows' blocks, end on a single
    // row, and the longest window outlasts a pass.
    auto bars = Walk(300, 5);
    bars.insert(bars.end(), 40, Bar(97.13, 97.13, 97.13, 97.13));
    const auto after = Walk(261, 11);
    bars.insert(bars.end(), after.begin(), after.end());
    const std::array<std::size_t, 3> lengthSets[] = {
        {7, 14, 28}, {1, 2, 3}, {5, 5, 5}, {3, 9, 10}, {4, 8, 300}};
    for (const auto& lengths : lengthSets) {
        std::vector<double> values;
        std::vector<double> ranges;
        // Each call gets a longer prefix of the 601 bars and resumes from the rows of the call
        // before, ending with the full series.
        for (std::size_t count : {1, 2, 9, 130, 257, 258, 513, 601}) {
            UltimateOscillator(IndicatorCalc{}, std::span<const PriceRecord>(bars).first(count), values,
                               static_cast<int>(lengths[0]), static_cast<int>(lengths[1]),
                               static_cast<int>(lengths[2]), 70, 30, kUltCell, {}, ranges);
        }
        const std::vector<double> expected = WindowByWindow(bars, lengths);
        ASSERT_EQ(values.size(), expected.size());
        ASSERT_EQ(ranges.size(), expected.size());
        const Bars columns(bars);
        const PriceColumns px = IndicatorCalc{}.Columns(columns);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(values[i], expected[i])
                << lengths[0] << "/" << lengths[1] << "/" << lengths[2] << " row " << i;
            // The ranges vector must hold each bar's true range, as computed directly.
            ASSERT_EQ(ranges[i], TrueRange(px, i)) << "row " << i;
        }
    }
}

TEST(UltimateOscillatorTest, ShortSeriesAndFlatWindows) {
    // Bar 0: pressure 3 of range 4; bar 1: close 7 over min(low 5, close 6).
    const std::vector<PriceRecord> bars = {Bar(5, 8, 4, 7), Bar(7, 9, 5, 7)};
    std::vector<double> values;
    std::vector<double> ranges;
    UltimateOscillator(IndicatorCalc{}, bars, values, 7, 14, 28, 70, 30, kUltCell, {}, ranges);
    // Bar 0's range is high minus low, 8 - 4 = 4, and bar 1's range spans 9 down to 5.
    EXPECT_EQ(ranges, (std::vector<double>{4, 4}));
    // Windows of 7, 14 and 28 each hold both bars, so all three ratios are 5/8, and weights
    // summing to 1 give 62.5.
    EXPECT_DOUBLE_EQ(values[1], 100.0 * (3 + 2) / (4 + 4));
    values.clear();
    ranges.clear();
    // A period of 0 is accepted here, and three flat bars leave every window without range.
    UltimateOscillator(IndicatorCalc{}, test::Closes({5, 5, 5}), values, 0, 2, 3, 70, 30, kUltCell, {},
                       ranges);
    EXPECT_DOUBLE_EQ(values[2], 50.0) << "no range: neutral, not a division by 0";
}

TEST(UltimateOscillatorTest, ThresholdMarks) {
    // Period 1 everywhere: the value is 100 x pressure / range of the bar.
    const std::vector<PriceRecord> bars = {Bar(0, 10, 0, 3), Bar(0, 10, 0, 3.5), Bar(0, 10, 0, 8),
                                           Bar(0, 10, 0, 6)};
    std::vector<double> values;
    std::vector<double> ranges;
    SignalColumns signals(bars.size());
    UltimateOscillator(IndicatorCalc{}, bars, values, 1, 1, 1, 70, 35, kUltCell, signals, ranges);
    // Bar 1 has pressure 3.5 - min(0, 3) = 3.5 of range 10, which is exactly the lower threshold
    // of 35 and gets no mark.
    EXPECT_DOUBLE_EQ(values[1], 35.0);
    // The values are 30, 35, 80 and 60: bar 2 rises above 70 and is marked 1, and bar 3 falls back
    // below it and is marked -1.
    const int marks[] = {0, 0, 1, -1};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(signals.GetSignal(i, SignalBit::kUlt, kUltCell.pane, kUltCell.slot), marks[i]) << i;
    }
}

TEST(WilliamsAdTest, LineAverageAndMarks) {
    // Bar 2 adds its close minus its own low (1), though the previous close
    // lies below that low.
    const std::vector<PriceRecord> bars = {Bar(10, 11, 9, 10), Bar(10, 12, 8, 11), Bar(15, 16, 14, 15),
                                           Bar(13, 14, 9, 10), Bar(10, 12, 9, 10)};
    std::vector<IndicatorRows2> rows;
    SignalColumns signals(bars.size());
    WilliamsAD(IndicatorCalc{}, bars, rows, 2, kUltCell, signals);
    // Bar 0 has no bars before it to average, so the line's rise at bar 1
    // crosses no value and gets no arrow.
    const double line[] = {0, 3, 4, 0, 0};
    const double average[] = {kNoValue, 0, 1.5, 3.5, 2};
    // Row 3's average of 3.5 lies above its line of 0, after row 2's average sat at or below its
    // line, which gives -1.
    const int marks[] = {0, 0, 0, -1, 0};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_DOUBLE_EQ(rows[i][0], line[i]) << i;
        EXPECT_TRUE(SameValue(rows[i][1], average[i])) << i << ": " << rows[i][1];
        EXPECT_EQ(signals.GetSignal(i, SignalBit::kWad, kUltCell.pane, kUltCell.slot), marks[i]) << i;
    }
}

TEST(WilliamsAdTest, AverageOfTheBarsBefore) {
    const auto bars = Walk(45);
    std::vector<IndicatorRows2> rows;
    WilliamsAD(IndicatorCalc{}, bars, rows, 28, kUltCell, {});
    auto mean = [&](std::size_t first, std::size_t last) {
        double sum = 0;
        for (std::size_t j = first; j <= last; ++j) {
            sum += rows[j][0];
        }
        return sum / static_cast<double>(last - first + 1);
    };
    // Row 5 has only five lines before it, so it averages those five rather than 28.
    EXPECT_DOUBLE_EQ(rows[5][1], mean(0, 4));
    // Row 40 averages the 28 lines of rows 12 to 39 and leaves out its own.
    EXPECT_DOUBLE_EQ(rows[40][1], mean(12, 39));
}

// The Williams A/D as a plain line loop and one SlidingSums pass over the
// lines, row i averaging the window ending at i - 1, with the marks its rows
// make: the kernel must give the same rows, bit for bit, and marks.
struct WadExpected {
    std::vector<IndicatorRows2> rows;
    std::vector<int> marks;
};

WadExpected WadByOnePass(Bars bars, std::size_t n) {
    const PriceColumns px = IndicatorCalc{}.Columns(bars);
    WadExpected expected;
    std::vector<double> lines(bars.size());
    // The line moves only when the close changes: up by close minus low, or down by high minus
    // close.
    for (std::size_t i = 1; i < bars.size(); ++i) {
        lines[i] = lines[i - 1];
        if (px.close[i - 1] < px.close[i]) {
            lines[i] += px.close[i] - px.low[i];
        } else if (px.close[i - 1] > px.close[i]) {
            lines[i] -= px.high[i] - px.close[i];
        }
    }
    // Row 0 has no bars before it, so its average is NaN.
    expected.rows.push_back({0.0, kNoValue});
    SlidingSums<1>(
        n, 0, bars.size() - 1, [&lines](std::size_t k, std::size_t) { return std::array{lines[k]}; },
        [&](std::size_t before, const std::array<double, 1>& sum, std::size_t) {
            const std::size_t i = before + 1;
            expected.rows.push_back({lines[i], sum[0] / static_cast<double>(std::min(i, n))});
        });
    expected.marks.push_back(0);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const IndicatorRows2& prev = expected.rows[i - 1];
        const IndicatorRows2& row = expected.rows[i];
        // The mark is 1 when the line goes from at or below its average to above it, and -1 for
        // the reverse. A NaN average makes both tests false, so row 1 is never marked.
        expected.marks.push_back(prev[1] >= prev[0] && row[1] < row[0]   ? 1
                                 : prev[1] <= prev[0] && row[1] > row[0] ? -1
                                                                         : 0);
    }
    return expected;
}

TEST(WilliamsAdTest, SameRowsAndMarksAsOnePass) {
    // A walk, flat bars (a line that stays), a walk again; computed at once
    // and in steps that resume inside blocks, at block cuts, and with fewer
    // than two blocks left.
    auto bars = Walk(300, 5);
    bars.insert(bars.end(), 40, Bar(97.13, 97.13, 97.13, 97.13));
    const auto after = Walk(261, 11);
    bars.insert(bars.end(), after.begin(), after.end());
    const std::vector<std::size_t> stepSets[] = {
        {601}, {1, 2, 9, 29, 57, 130, 257, 258, 513, 601}, {300, 600, 601}};
    // The periods include 1 and 700, which is longer than the 601 bars.
    for (const std::size_t n : {1, 2, 3, 7, 28, 300, 700}) {
        const WadExpected expected = WadByOnePass(bars, n);
        for (const auto& steps : stepSets) {
            std::vector<IndicatorRows2> rows;
            SignalColumns signals(bars.size());
            for (const std::size_t count : steps) {
                WilliamsAD(IndicatorCalc{}, std::span<const PriceRecord>(bars).first(count), rows,
                           static_cast<int>(n), kUltCell, signals);
            }
            ASSERT_EQ(rows.size(), bars.size());
            for (std::size_t i = 0; i < bars.size(); ++i) {
                for (std::size_t c = 0; c < 2; ++c) {
                    // Comparing bit patterns treats row 0's NaN as equal and tells -0 from +0.
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(rows[i][c]),
                              std::bit_cast<std::uint64_t>(expected.rows[i][c]))
                        << "period " << n << ", " << steps.size() << " steps, row " << i << " column " << c;
                }
                ASSERT_EQ(signals.GetSignal(i, SignalBit::kWad, kUltCell.pane, kUltCell.slot),
                          expected.marks[i])
                    << "period " << n << ", " << steps.size() << " steps, row " << i;
            }
        }
    }
}

struct UltState {
    std::vector<double> ult, ranges;
    std::vector<IndicatorRows2> wad;
    // The A/D rows hold a NaN average in row 0, which a defaulted == would never find equal, so
    // those rows go through SameValue; ult and ranges use plain ==.
    bool operator==(const UltState& other) const {
        const auto sameRow = [](const IndicatorRows2& a, const IndicatorRows2& b) {
            return SameValue(a[0], b[0]) && SameValue(a[1], b[1]);
        };
        return ult == other.ult && ranges == other.ranges &&
               std::equal(wad.begin(), wad.end(), other.wad.begin(), other.wad.end(), sameRow);
    }
};

TEST(UltimateOscillatorTest, ResumeMatchesFullComputation) {
    const auto compute = [](Bars b, UltState& s, Signals sig) {
        UltimateOscillator(IndicatorCalc{}, b, s.ult, 7, 14, 28, 70, 30, kUltCell, sig, s.ranges);
        WilliamsAD(IndicatorCalc{}, b, s.wad, 28, kUltCell, sig);
    };
    // Resumes at bar 35. Both kernels mark the same kUltCell, under the separate bits kUlt and
    // kWad.
    test::ExpectResumeMatchesFull<UltState>(Walk(60), 35, compute);
    // The same compute also runs through ExpectShorterSeriesKeepsItsRows with 0, 1, 2 and 35 fewer
    // of the 60 bars.
    for (std::size_t fewer : {0u, 1u, 2u, 35u}) {
        test::ExpectShorterSeriesKeepsItsRows<UltState>(Walk(60), fewer, compute);
    }
}

}  // namespace
}  // namespace indicators
