#pragma once

#include <limits>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// A bar without a stop value: minus the largest single-precision number.
inline constexpr double kNoStop = -static_cast<double>(std::numeric_limits<float>::max());

// The running state of a stop-and-reverse line after one bar; the object
// that owns it resets it to this default together with the values.
struct ParabolicSarState {
    double sar = 0.0;
    double acceleration = 0.0;  // thousandths
    double extreme = 0.0;
    bool rising = true;

    bool operator==(const ParabolicSarState&) const = default;
};

// One stop value per bar; bars 0 and 1 and every reversal bar carry kNoStop.
// Accelerations are in thousandths. The state always holds the line after
// the second-newest bar, so the next run recomputes the forming bar from it;
// runs that would resume before bar 2 start over. Unless marksOff, the first
// bar of each side is marked (bit kPsar) in the overlay cell: a sell where the
// line turns above the bars, a buy where it turns below.
void ParabolicSAR(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int initialAcceleration,
                  int accelerationStep, int accelerationLimit, ParabolicSarState& state, Signals signals,
                  bool marksOff);

}  // namespace indicators
