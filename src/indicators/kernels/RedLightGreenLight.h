#pragma once

#include <cstdint>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"
#include "indicators/kernels/ParabolicSar.h"

namespace indicators {

// The light of one completed bar.
enum class LightState : std::int32_t { kDown = 0, kUp = 1, kNeutral = 2 };

// The side the light kernel takes between computations; kNone until its
// first marked turn, while every unfiltered turn counts.
enum class LightDirection : std::uint8_t { kDown = 0, kUp = 1, kNone = 2 };

// The acceleration limit, in thousandths, of the light's stop line: it falls
// as the period grows (formula 2 has its own scale).
int LightStopCeiling(int formula, int period);

// Classifies every completed bar (all but the forming one while
// calc.ExcludeLastBar) against simple averages over `period` bars: formula 0
// the averages of highs and lows against the bar's low and high, 1 the same
// against its close, 2 the average of closes against the close (any other
// formula counts as 0). Marks turns (bit kRlgl, overlay cell) unless an
// enabled filter holds: 1 an inside bar, 2 a close against the turn's side of
// the open, 3 a close inside the previous bar's range; without filter 4 a turn
// is marked only against the side taken and never twice to the same side.
// stops is a stop-and-reverse line whose acceleration limit falls with the
// period; with keepAllStops false a stop on the wrong side of the close for
// the latest light is removed (kNoStop). States are computed once per bar;
// stopState, direction and the two averages are the object's running state.
void RLGL(const IndicatorCalc& calc, Bars bars, std::vector<LightState>& states, std::vector<double>& stops,
          int formula, int period, bool keepAllStops, bool filter1, bool filter2, bool filter3, bool filter4,
          ParabolicSarState& stopState, LightDirection& direction, Signals signals,
          std::vector<double>& average1, std::vector<double>& average2);

struct ZigZagRow {
    double index = 0.0;          // the bar's own index where it is the swing extreme or a turn, else 0
    double level = 0.0;          // the swing extreme's price after this bar
    std::uint8_t direction = 0;  // 1 while the swing runs up

    bool operator==(const ZigZagRow&) const = default;
};

struct ZigZagTurn {
    std::int32_t bar = 0;  // the swing extreme that turned
    std::int32_t top = 0;  // 1 a top, 0 a bottom

    bool operator==(const ZigZagTurn&) const = default;
};

// Follows swings larger than thresholdPercent: the first swing starts at the
// first close that differs from bar 0's by more than the threshold (measured
// against the later close), and a turn is confirmed when price comes back
// from the extreme by more than it. Turns are listed (the first swing's start
// as a bottom at bar 0) and marked (bit kZz, overlay cell) on the confirming
// bar: sell for a top, buy for a bottom, and for the first swing sell when it
// runs up and buy when down. lastTurn is the bar of the last confirmation; it
// and the turns list are the object's running state. A percentage against a
// price of 0 counts as beyond any threshold.
void ZigZag(const IndicatorCalc& calc, Bars bars, std::vector<ZigZagRow>& rows,
            std::vector<ZigZagTurn>& turns, double thresholdPercent, int& lastTurn, Signals signals);

}  // namespace indicators
