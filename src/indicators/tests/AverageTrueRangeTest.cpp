#include "indicators/kernels/AverageTrueRange.h"

#include <gtest/gtest.h>

#include <vector>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::ExpectNear;

// Bars around a close of 100 whose true ranges are the given values.
std::vector<PriceRecord> Ranges(std::initializer_list<double> ranges) {
    std::vector<PriceRecord> bars;
    for (double r : ranges) {
        bars.push_back(test::Bar(100, 100 + r / 2, 100 - r / 2, 100));
    }
    return bars;
}

std::vector<double> Atr(const std::vector<PriceRecord>& bars, int period, int type) {
    std::vector<double> out;
    ATR({}, bars, out, period, type);
    return out;
}

TEST(AverageTrueRange, WorkedExamples) {
    ExpectNear(Atr(Ranges({2, 4, 6, 8, 10}), 3, 1), {2, 4, 6, 5, 20.0 / 3});
    ExpectNear(Atr(Ranges({2, 4, 6, 8, 10, 12}), 3, 0), {2, 4, 6, 5, 7, 9});
    ExpectNear(Atr(Ranges({2, 4, 6, 8}), -1, 1), {2, 4, 6, 8});
    // Periods below 1 other than -1 count as 1: the mean of two ranges, then Wilder's step with divisor 1.
    ExpectNear(Atr(Ranges({2, 4, 6}), 0, 1), {2, 3, 6});
}

TEST(AverageTrueRange, TrueRangeTerms) {
    const std::vector<PriceRecord> bars{test::Bar(11, 12, 10, 13), test::Bar(14, 15, 14, 14),
                                        test::Bar(12, 9, 10, 10)};
    const IndicatorCalc calc;
    EXPECT_EQ(TrueRange(calc, bars, 0), 3);  // bar 0's own close is the previous close
    EXPECT_EQ(TrueRange(calc, bars, 1), 2);  // |high - previous close|
    // A high below the low: the direct range term is -1 and loses to |high - previous close|.
    EXPECT_EQ(TrueRange(calc, bars, 2), 5);
    EXPECT_EQ(TrueRange(calc, std::vector<PriceRecord>{test::Bar(0, 9, 10, 9.5)}, 0), 0.5);
    EXPECT_EQ(TrueRange(calc, std::vector<PriceRecord>{test::Bar(0, 9, 10, 9.5)}, 0, true), 1);
}

struct StopState {
    std::vector<double> out, atr;
    bool operator==(const StopState&) const = default;
};

TEST(AverageTrueRange, TrailingStopFollowsAndFlips) {
    // Highs and lows one from the close and steps of one: every true range and ATR is 2.
    std::vector<PriceRecord> bars;
    for (double c : {10, 11, 12, 11, 10, 11, 12}) {
        bars.push_back(test::Bar(c, c + 1, c - 1, c));
    }
    test::Run<StopState> run;
    run.Over(bars,
             [](Bars b, StopState& s, Signals sig) { ATRTrailingStop({}, b, s.out, 3, 0.25, sig, s.atr); });
    ExpectNear(run.state.out, {9.5, 10.5, 11.5, 11.5, 10.5, 10.5, 11.5});
    const int expectedMarks[] = {0, 0, 0, -1, 0, 1, 0};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kAtro, 10, 4), expectedMarks[i]) << i;
    }
}

TEST(AverageTrueRange, TrailingStopCarriesOnFromRowZero) {
    // Row 1 starts from row 0's stop (8), not from 0: a falling close keeps it at 8.
    const std::vector<PriceRecord> bars{test::Bar(10, 11, 9, 10), test::Bar(9, 10, 8, 9)};
    StopState s;
    ATRTrailingStop({}, bars, s.out, 3, 1.0, {}, s.atr);
    ExpectNear(s.out, {8, 8});
}

TEST(AverageTrueRange, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(40);
    for (std::size_t first : {1u, 3u, 4u, 5u, 6u, 20u}) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " first " << first);
            test::ExpectResumeMatchesFull<StopState>(
                bars, first, [type](Bars b, StopState& s, Signals) { ATR({}, b, s.out, 4, type); });
        }
        test::ExpectResumeMatchesFull<StopState>(bars, first, [](Bars b, StopState& s, Signals sig) {
            ATRTrailingStop({}, b, s.out, 4, 1.5, sig, s.atr);
        });
    }
}

}  // namespace
}  // namespace indicators
