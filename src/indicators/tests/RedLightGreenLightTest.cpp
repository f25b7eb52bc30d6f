/*
 * Tests the RLGL light kernel and the ZigZag kernel. The Light and Zig structs bundle each
 * kernel's outputs with the state it carries between calls. One Compute overload per struct runs
 * its kernel, so the resume helpers can rerun it and compare whole states through the defaulted
 * operator==. RLGL always runs with ExcludeLastBar set, so its states cover every bar but the
 * newest. Both kernels write their marks to kOverlayCell, which OverlayMark reads back.
 */
#include "indicators/kernels/RedLightGreenLight.h"

#include <gtest/gtest.h>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Bar;
using test::Closes;
using test::Walk;

int OverlayMark(const SignalColumns& signals, std::size_t i, std::uint32_t bit) {
    return signals.GetSignal(i, bit, kOverlayCell.pane, kOverlayCell.slot);
}

IndicatorCalc Completed() {
    IndicatorCalc calc;
    calc.ExcludeLastBar = true;
    return calc;
}

struct Light {
    std::vector<LightState> states;
    std::vector<double> stops, average1, average2;
    ParabolicSarState stopState;
    LightDirection direction = LightDirection::kDown;
    bool operator==(const Light&) const = default;
};

// The defaults are formula 0, period 2, every stop kept and no filter on. filters[0] to filters[3]
// go to RLGL's four filter arguments in that order.
struct LightOptions {
    int formula = 0;
    int period = 2;
    bool keepAllStops = true;
    bool filters[4] = {false, false, false, false};
};

void Compute(Bars bars, Light& s, Signals signals, const LightOptions& o) {
    RLGL(Completed(), bars, s.states, s.stops, o.formula, o.period, o.keepAllStops, o.filters[0],
         o.filters[1], o.filters[2], o.filters[3], s.stopState, s.direction, signals, s.average1, s.average2);
}

TEST(RlglTest, StopCeilingFallsWithThePeriod) {
    // For formula 0 the ceiling falls as the period rises: 164 at 10, 112 at 28 and 16 at 100.
    // Formula 2 gives 68 at period 28.
    EXPECT_EQ(LightStopCeiling(0, 28), 112);
    EXPECT_EQ(LightStopCeiling(2, 28), 68);
    EXPECT_EQ(LightStopCeiling(0, 100), 16);
    EXPECT_EQ(LightStopCeiling(0, 10), 164);
    EXPECT_EQ(LightStopCeiling(1, -64), LightStopCeiling(1, 1)) << "no division by 0";
}

// Closes of a series whose close-average light (formula 2, period 2) goes
// up, down, up, down: 10 12 14 10 8 12 14 9 7 and a forming bar.
const std::vector<PriceRecord> kSwings = Closes({10, 12, 14, 10, 8, 12, 14, 9, 7, 7});

TEST(RlglTest, TurnsMarkedOnceToEachSideAndNewestBarHasNoState) {
    Light s;
    SignalColumns signals(kSwings.size());
    LightOptions o;
    o.formula = 2;
    Compute(kSwings, s, signals, o);
    // ExcludeLastBar leaves one state fewer than bars.
    ASSERT_EQ(s.states.size(), kSwings.size() - 1);
    for (LightState state : s.states) {
        EXPECT_NE(state, LightState::kNeutral);
    }
    // The average is 0 at bar 0, the close at bar 1, then the 2-bar mean.
    const LightState U = LightState::kUp;
    const LightState D = LightState::kDown;
    // These lights fit the close compared with the average, with an equal value reading down. At
    // bar 1, 12 equals the average of 12 and reads D. At bar 2, 14 is above (12 + 14) / 2 = 13 and
    // reads U.
    const std::vector<LightState> expected = {U, D, U, D, D, U, U, D, D};
    EXPECT_EQ(s.states, expected);
    // Each change of light is marked on its bar: 1 for a turn up, -1 for a turn down. Bar 0, bars
    // that keep their light and the forming bar 9 are unmarked.
    const int marks[] = {0, -1, 1, -1, 0, 1, 0, -1, 0, 0};
    for (std::size_t i = 0; i < kSwings.size(); ++i) {
        EXPECT_EQ(OverlayMark(signals, i, SignalBit::kRlgl), marks[i]) << i;
    }
}

// Bars whose open equals the close meet filter 2 on every turn: formula 2
// then replaces each turn by the light before it, and nothing is marked.
TEST(RlglTest, FilteredTurnsKeepTheLightAndMarkNothing) {
    Light s;
    SignalColumns signals(kSwings.size());
    LightOptions o;
    o.formula = 2;
    o.filters[1] = true;
    Compute(kSwings, s, signals, o);
    // Bar 0's up light is carried through every filtered turn.
    EXPECT_EQ(s.states, std::vector<LightState>(kSwings.size() - 1, LightState::kUp));
    for (std::size_t i = 0; i < kSwings.size(); ++i) {
        EXPECT_FALSE(signals.HasAny(i, SignalBit::kRlgl)) << i;
    }
}

TEST(RlglTest, StopsOnTheWrongSideOfTheLightAreRemoved) {
    const auto bars = Walk(60, 5);
    Light kept;
    Compute(bars, kept, {}, LightOptions{});
    LightOptions o;
    o.keepAllStops = false;
    Light filtered;
    Compute(bars, filtered, {}, o);
    // Tracks the most recent light that is not neutral, which decides which side of the close a
    // stop must lie on.
    LightState latest = LightState::kNeutral;
    // Stops only from bar i + 1 < size, because the excluded last bar has no state.
    for (std::size_t i = 0; i + 1 < bars.size(); ++i) {
        if (filtered.states[i] != LightState::kNeutral) {
            latest = filtered.states[i];
        }
        const double close = bars[i].GetField(PriceField::kTradeClose);
        const double stop = kept.stops[i];
        // An up light keeps a stop at or below the close, and a down light one at or above it. Any
        // other stop is expected as kNoStop in the filtered run.
        const bool keep = stop != kNoStop && ((latest == LightState::kUp && stop <= close) ||
                                              (latest == LightState::kDown && stop >= close));
        EXPECT_EQ(filtered.stops[i], keep ? stop : kNoStop) << i;
    }
}

TEST(RlglTest, ResumeMatchesFullComputation) {
    const auto bars = Walk(80, 3);
    for (int formula : {0, 1, 2}) {
        for (bool filter : {false, true}) {
            LightOptions o;
            o.formula = formula;
            o.period = 5;
            // Flips keepAllStops, filter 1 and filter 3 together, so that each formula runs under
            // two different mixes of options.
            o.keepAllStops = filter;
            o.filters[1] = filter;
            o.filters[3] = !filter;
            for (std::size_t first : {1u, 7u, 40u}) {
                test::ExpectResumeMatchesFull<Light>(
                    bars, first, [&](Bars b, Light& s, Signals sig) { Compute(b, s, sig, o); });
            }
        }
    }
}

struct Zig {
    std::vector<ZigZagRow> rows;
    std::vector<ZigZagTurn> turns;
    int lastTurn = 0;
    bool operator==(const Zig&) const = default;
};

void Compute(Bars bars, Zig& z, Signals signals, double threshold = 5.0) {
    ZigZag(IndicatorCalc{}, bars, z.rows, z.turns, threshold, z.lastTurn, signals);
}

TEST(ZigZagTest, FirstSwingNeedsMoreThanTheThresholdOfTheLaterClose) {
    // The test name puts the threshold on the later close. A rise of 5 is 4.76% of 105 and starts
    // nothing. A rise of 5.5 is 5.21% of 105.5 and starts a swing.
    for (auto [close, starts] : {std::pair{105.0, false}, std::pair{105.5, true}}) {
        Zig z;
        SignalColumns signals(2);
        Compute(Closes({100, close}), z, signals);
        EXPECT_EQ(z.rows[1].index, starts ? 1.0 : 0.0);
        EXPECT_EQ(OverlayMark(signals, 1, SignalBit::kZz), starts ? -1 : 0)
            << "an up swing marks the sell grid";
        EXPECT_EQ(z.turns.size(), starts ? 1u : 0u);
    }
}

TEST(ZigZagTest, AFirstSwingToACloseOfZeroRunsDown) {
    // The change against a later close of 0 is infinite, in the direction
    // of the move.
    Zig z;
    SignalColumns signals(2);
    Compute(std::vector<PriceRecord>{Bar(100, 100, 100, 100), Bar(3, 4, -1, 0)}, z, signals);
    // The row holds index 1 and the bar's low of -1.
    EXPECT_EQ(z.rows[1], (ZigZagRow{1, -1, 0}));
    EXPECT_EQ(OverlayMark(signals, 1, SignalBit::kZz), 1) << "a down swing marks the buy grid";
}

TEST(ZigZagTest, TopConfirmedByALowBeyondTheThreshold) {
    // From the high of 120, a drop to 114 is 6 / 114, about 5.26% of the later price, and confirms
    // the top. A drop to 114.5 is 5.5 / 114.5, about 4.8%, and does not.
    for (auto [low, turns] : {std::pair{114.0, 2u}, std::pair{114.5, 1u}}) {
        Zig z;
        SignalColumns signals(4);
        const std::vector<PriceRecord> bars = {Bar(100, 100, 100, 100), Bar(110, 120, 110, 118),
                                               Bar(118, 120, 117, 118), Bar(118, 118, low, low)};
        Compute(bars, z, signals);
        ASSERT_EQ(z.turns.size(), turns) << low;
        EXPECT_EQ(z.rows[2].index, 2.0) << "an equal high moves the extreme";
        EXPECT_EQ(z.rows[1].index, 1.0);
        if (turns == 2) {
            EXPECT_EQ(z.turns[1], (ZigZagTurn{2, 1}));
            EXPECT_EQ(z.rows[3], (ZigZagRow{3, low, 0}));
            EXPECT_EQ(OverlayMark(signals, 3, SignalBit::kZz), -1);
            // lastTurn records bar 3, where the top was confirmed, and not bar 2, where it was
            // set.
            EXPECT_EQ(z.lastTurn, 3);
        }
    }
}

TEST(ZigZagTest, NoSwingLeavesRowsZeroAndResumesWithoutABogusTurn) {
    Zig z;
    std::vector<PriceRecord> bars = Closes({100, 101, 99, 102});
    SignalColumns signals(bars.size());
    Compute(bars, z, signals);
    EXPECT_TRUE(z.turns.empty());
    for (const ZigZagRow& row : z.rows) {
        EXPECT_EQ(row, ZigZagRow{});
    }
    // Extends the series with one flat bar at 101. Signals must be resized to the new length
    // before the rerun.
    bars.push_back(Bar(101, 101, 101, 101));
    signals.Resize(bars.size());
    Compute(bars, z, signals);
    EXPECT_TRUE(z.turns.empty()) << "no turn at price 0";
    EXPECT_FALSE(signals.HasAny(4, SignalBit::kZz));
}

TEST(ZigZagTest, ResumeKeepsTheLastTurnsMark) {
    std::vector<PriceRecord> bars = Closes({100, 110, 120, 110, 108});
    Zig z;
    SignalColumns signals(bars.size());
    // Runs the first four bars, then resumes over all five with the same state and signals.
    Compute(std::span(bars).first(4), z, signals);
    Compute(bars, z, signals);
    EXPECT_EQ(OverlayMark(signals, 1, SignalBit::kZz), -1);
    EXPECT_EQ(OverlayMark(signals, 3, SignalBit::kZz), -1) << "the top confirmed at bar 3 stays marked";
    EXPECT_EQ(z.turns, (std::vector<ZigZagTurn>{{0, 0}, {2, 1}}));
}

TEST(ZigZagTest, ResumeMatchesFullComputation) {
    const auto bars = Walk(120, 9);
    // Covers resume points at one, two and three bars as well as deep into the walk.
    for (std::size_t first : {1u, 2u, 3u, 30u, 77u}) {
        test::ExpectResumeMatchesFull<Zig>(bars, first,
                                           [](Bars b, Zig& z, Signals sig) { Compute(b, z, sig, 1.0); });
    }
}

}  // namespace
}  // namespace indicators
