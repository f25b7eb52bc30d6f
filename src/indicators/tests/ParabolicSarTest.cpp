#include "indicators/kernels/ParabolicSar.h"

#include <gtest/gtest.h>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Bar;
using test::Walk;

int SarMark(const SignalColumns& signals, std::size_t i) {
    return signals.GetSignal(i, SignalBit::kPsar, kOverlayCell.pane, kOverlayCell.slot);
}

TEST(ParabolicSarTest, OneAndTwoBarsCarryNoValue) {
    for (std::size_t count : {1u, 2u}) {
        const auto bars = Walk(count);
        std::vector<double> values;
        ParabolicSarState state;
        SignalColumns signals(count);
        ParabolicSAR(IndicatorCalc{}, bars, values, 20, 20, 200, state, signals, false);
        EXPECT_EQ(values, std::vector<double>(count, kNoStop));
        EXPECT_DOUBLE_EQ(kNoStop, -3.4028234663852886e38);
        EXPECT_FALSE(signals.HasAny(0, SignalBit::kPsar));
    }
}

// A rising start, a climb and a reversal, traced by hand.
TEST(ParabolicSarTest, RisingLineReversesAndMarksTheNewSide) {
    const std::vector<PriceRecord> bars = {Bar(10, 11, 9, 10),  Bar(10, 12, 10, 11), Bar(11, 13, 11, 12),
                                           Bar(12, 14, 12, 13), Bar(10, 11, 8, 9),   Bar(8, 9, 7, 8),
                                           Bar(8, 8.5, 6, 7)};
    std::vector<double> values;
    ParabolicSarState state;
    SignalColumns signals(bars.size());
    ParabolicSAR(IndicatorCalc{}, bars, values, 20, 20, 200, state, signals, false);
    // Start: extreme = sar = min(9, 10) = 9, rising.
    // Bar 2: sar stays 9; high 13 > 9: extreme 13, acceleration 40.
    // Bar 3: 9 + 4 x 0.04 = 9.16; extreme 14, acceleration 60.
    // Bar 4: 9.16 + 4.84 x 0.06 = 9.4504 >= low 8: reversal, sar = 14, falling.
    // Bar 5: 14 + 0 = 14 above high 9; low 7 < extreme 14: extreme 7, acc 40.
    // Bar 6: 14 - 7 x 0.04 = 13.72; low 6: extreme 6, acceleration 60.
    const double expected[] = {kNoStop, kNoStop, 9, 9.16, kNoStop, 14, 13.72};
    const int marks[] = {0, 0, 1, 0, 0, -1, 0};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_DOUBLE_EQ(values[i], expected[i]) << i;
        EXPECT_EQ(SarMark(signals, i), marks[i]) << i;
    }
    EXPECT_DOUBLE_EQ(state.sar, 14);
    EXPECT_DOUBLE_EQ(state.acceleration, 40) << "the state after the second-newest bar";
    EXPECT_FALSE(state.rising);
}

TEST(ParabolicSarTest, MarksOffLeavesTablesUntouched) {
    const auto bars = Walk(30);
    std::vector<double> values;
    ParabolicSarState state;
    SignalColumns signals(bars.size());
    signals.Column(10, 4)[5].sell = SignalBit::kPsar;
    ParabolicSAR(IndicatorCalc{}, bars, values, 20, 20, 200, state, signals, true);
    EXPECT_EQ(signals.At(5, 10, 4).sell, SignalBit::kPsar);
    EXPECT_EQ(signals.At(6, 10, 4).buy, 0u);
}

// The loop that marks and the one that only computes give the same stops and
// state; columns shorter than the bars get the marks of their rows.
TEST(ParabolicSarTest, StopsAndMarksDoNotDependOnTheColumns) {
    const auto bars = Walk(300, 5);
    std::vector<double> expected;
    ParabolicSarState expectedState;
    SignalColumns full(bars.size());
    ParabolicSAR(IndicatorCalc{}, bars, expected, 20, 20, 200, expectedState, full, false);
    bool turns = false;
    for (std::size_t i = 0; i < 150; ++i) {
        turns = turns || SarMark(full, i) != 0;
    }
    ASSERT_TRUE(turns) << "the walk turns within the short columns";
    struct Case {
        std::size_t columns;
        bool marksOff;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{150, false}, Case{300, true}}) {
        SignalColumns signals(c.columns);
        std::vector<double> values;
        ParabolicSarState state;
        ParabolicSAR(IndicatorCalc{}, bars, values, 20, 20, 200, state, signals, c.marksOff);
        EXPECT_EQ(values, expected) << c.columns;
        EXPECT_EQ(state, expectedState) << c.columns;
        for (std::size_t i = 0; i < c.columns; ++i) {
            EXPECT_EQ(SarMark(signals, i), c.marksOff ? 0 : SarMark(full, i)) << c.columns << " row " << i;
        }
    }
}

// The newest bar, computed and marked apart from the bars before it, gets
// the stop and mark it has once more bars follow.
TEST(ParabolicSarTest, NewestBarMatchesTheSameBarWithBarsAfterIt) {
    const auto bars = Walk(60, 5);
    std::vector<double> all;
    ParabolicSarState allState;
    SignalColumns allSignals(bars.size());
    ParabolicSAR(IndicatorCalc{}, bars, all, 20, 20, 200, allState, allSignals, false);
    bool marked = false;
    for (std::size_t count = 3; count < bars.size(); ++count) {
        const std::vector<PriceRecord> first(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<double> values;
        ParabolicSarState state;
        SignalColumns signals(count);
        ParabolicSAR(IndicatorCalc{}, first, values, 20, 20, 200, state, signals, false);
        const std::size_t newest = count - 1;
        EXPECT_EQ(values[newest], all[newest]) << count;
        EXPECT_EQ(SarMark(signals, newest), SarMark(allSignals, newest)) << count;
        marked = marked || SarMark(signals, newest) != 0;
    }
    EXPECT_TRUE(marked) << "some newest bar carries a mark";
}

struct SarState {
    std::vector<double> values;
    ParabolicSarState state;
    bool operator==(const SarState&) const = default;
};

// Every split point, including runs over two and three bars that leave
// little or no state behind.
TEST(ParabolicSarTest, ResumeMatchesFullComputation) {
    const auto bars = Walk(40, 11);
    for (std::size_t first : {2u, 3u, 4u, 17u, 39u}) {
        test::ExpectResumeMatchesFull<SarState>(bars, first, [](Bars b, SarState& s, Signals sig) {
            ParabolicSAR(IndicatorCalc{}, b, s.values, 20, 20, 200, s.state, sig, false);
        });
    }
}

}  // namespace
}  // namespace indicators
