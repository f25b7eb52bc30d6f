#include "indicators/kernels/UltimateOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "indicators/tests/KernelTestBars.h"
#include "indicators/tests/SameValue.h"

namespace indicators {
namespace {

using test::Bar;
using test::SameValue;
using test::Walk;

constexpr SignalCell kUltCell{3, 2};
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

TEST(UltimateOscillatorTest, PeriodOrderDoesNotMatter) {
    const auto bars = Walk(60);
    std::vector<double> reference;
    std::vector<double> ranges;
    UltimateOscillator(IndicatorCalc{}, bars, reference, 7, 14, 28, 70, 30, kUltCell, {}, ranges);
    for (auto [p1, p2, p3] : {std::tuple{28, 7, 14}, std::tuple{14, 28, 7}, std::tuple{7, 28, 14}}) {
        std::vector<double> values;
        ranges.clear();
        UltimateOscillator(IndicatorCalc{}, bars, values, p1, p2, p3, 70, 30, kUltCell, {}, ranges);
        EXPECT_EQ(values, reference);
    }
}

TEST(UltimateOscillatorTest, ShortSeriesAndFlatWindows) {
    // Bar 0: pressure 3 of range 4; bar 1: close 7 over min(low 5, close 6).
    const std::vector<PriceRecord> bars = {Bar(5, 8, 4, 7), Bar(7, 9, 5, 7)};
    std::vector<double> values;
    std::vector<double> ranges;
    UltimateOscillator(IndicatorCalc{}, bars, values, 7, 14, 28, 70, 30, kUltCell, {}, ranges);
    EXPECT_EQ(ranges, (std::vector<double>{4, 4}));
    EXPECT_DOUBLE_EQ(values[1], 100.0 * (3 + 2) / (4 + 4));
    values.clear();
    ranges.clear();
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
    std::vector<SignalTable> signals(bars.size());
    UltimateOscillator(IndicatorCalc{}, bars, values, 1, 1, 1, 70, 35, kUltCell, signals, ranges);
    EXPECT_DOUBLE_EQ(values[1], 35.0);
    const int marks[] = {0, 0, 1, -1};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(signals[i].GetSignal(SignalBit::kUlt, kUltCell.pane, kUltCell.slot), marks[i]) << i;
    }
}

TEST(WilliamsAdTest, LineAverageAndMarks) {
    // Bar 2 adds its close minus its own low (1), though the previous close
    // lies below that low.
    const std::vector<PriceRecord> bars = {Bar(10, 11, 9, 10), Bar(10, 12, 8, 11), Bar(15, 16, 14, 15),
                                           Bar(13, 14, 9, 10), Bar(10, 12, 9, 10)};
    std::vector<IndicatorRows2> rows;
    std::vector<SignalTable> signals(bars.size());
    WilliamsAD(IndicatorCalc{}, bars, rows, 2, kUltCell, signals);
    // Bar 0 has no bars before it to average, so the line's rise at bar 1
    // crosses no value and gets no arrow.
    const double line[] = {0, 3, 4, 0, 0};
    const double average[] = {kNoValue, 0, 1.5, 3.5, 2};
    const int marks[] = {0, 0, 0, -1, 0};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_DOUBLE_EQ(rows[i][0], line[i]) << i;
        EXPECT_TRUE(SameValue(rows[i][1], average[i])) << i << ": " << rows[i][1];
        EXPECT_EQ(signals[i].GetSignal(SignalBit::kWad, kUltCell.pane, kUltCell.slot), marks[i]) << i;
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
    EXPECT_DOUBLE_EQ(rows[5][1], mean(0, 4));
    EXPECT_DOUBLE_EQ(rows[40][1], mean(12, 39));
}

struct UltState {
    std::vector<double> ult, ranges;
    std::vector<IndicatorRows2> wad;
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
    test::ExpectResumeMatchesFull<UltState>(Walk(60), 35, compute);
    for (std::size_t fewer : {0u, 1u, 2u, 35u}) {
        test::ExpectShorterSeriesKeepsItsRows<UltState>(Walk(60), fewer, compute);
    }
}

}  // namespace
}  // namespace indicators
