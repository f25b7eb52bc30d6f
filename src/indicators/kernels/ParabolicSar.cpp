#include "indicators/kernels/ParabolicSar.h"

#include <algorithm>

namespace indicators {

void ParabolicSAR(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int initialAcceleration,
                  int accelerationStep, int accelerationLimit, ParabolicSarState& state, Signals signals,
                  bool marksOff) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    std::size_t start = BeginAppend(values, count);
    if (count == 0) {
        return;
    }
    if (count == 1) {
        values.assign(1, kNoStop);
        return;
    }
    // A start from before bar 2 starts over, marks included; bars 0 and 1
    // have no stop and so no mark.
    const std::size_t markFrom = start < 2 ? 0 : start;
    ParabolicSarState s = state;
    // The state stands for bar count - 2 only once a run has passed bar 1;
    // an earlier resume point has no state to continue from.
    if (start < 2) {
        s.acceleration = initialAcceleration;
        if (px.close[1] < px.close[0]) {
            s.extreme = std::max(px.high[0], px.high[1]);
            s.rising = false;
        } else {
            s.extreme = std::min(px.low[0], px.low[1]);
            s.rising = true;
        }
        s.sar = s.extreme;
        values.assign(2, kNoStop);
        if (count == 3) {
            state = s;  // bar 1 is the second-newest: the state after it is this start
        }
        start = 2;
    }

    for (std::size_t i = start; i < count; ++i) {
        const double high = px.high[i];
        const double low = px.low[i];
        s.sar += (s.extreme - s.sar) * s.acceleration / 1000;
        auto advance = [&] {
            s.acceleration = std::min<double>(s.acceleration + accelerationStep, accelerationLimit);
        };
        if (s.rising) {
            if (s.sar >= low) {
                values.push_back(kNoStop);
                s.rising = false;
                s.acceleration = initialAcceleration;
                s.sar = s.extreme;
            } else {
                values.push_back(s.sar);
                if (high > s.extreme) {
                    s.extreme = high;
                    advance();
                }
            }
        } else {
            if (high >= s.sar) {
                values.push_back(kNoStop);
                s.rising = true;
                s.acceleration = initialAcceleration;
                s.sar = s.extreme;
            } else {
                values.push_back(s.sar);
                if (low < s.extreme) {
                    s.extreme = low;
                    advance();
                }
            }
        }
        if (i + 2 == count) {
            state = s;
        }
    }
    if (marksOff) {
        return;
    }
    MarkRows(signals, markFrom, count, SignalBit::kPsar, kOverlayCell, [&](std::size_t i) {
        const double value = values[i];
        const double previous = values[i - 1];
        if (value != kNoStop && px.high[i] < value && (previous == kNoStop || px.low[i - 1] > previous)) {
            return Signal::kSell;
        }
        if (value != kNoStop && px.low[i] > value && (previous == kNoStop || px.high[i - 1] < previous)) {
            return Signal::kBuy;
        }
        return Signal::kNone;
    });
}

}  // namespace indicators
