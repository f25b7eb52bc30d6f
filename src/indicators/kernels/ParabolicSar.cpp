#include "indicators/kernels/ParabolicSar.h"

#include <algorithm>

namespace indicators {
namespace {

// The mark of a bar from its stop and the previous bar's: a sell on the first
// bar with the line above it, a buy on the first with the line below.
Signal MarkOf(double value, double previous, double high, double low, double previousHigh,
              double previousLow) {
    if (value == kNoStop) {
        return Signal::kNone;
    }
    if (previous == kNoStop) {
        return high < value ? Signal::kSell : low > value ? Signal::kBuy : Signal::kNone;
    }
    if (high < value && previousLow > previous) {
        return Signal::kSell;
    }
    return low > value && previousHigh < previous ? Signal::kBuy : Signal::kNone;
}

}  // namespace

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
    // A start from before bar 2 starts over, marks included.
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
        start = 2;
    }

    // Bars 0 and 1 have no stop and so no mark.
    if (!marksOff && markFrom < start) {
        MarkRows(signals, markFrom, start, SignalBit::kPsar, kOverlayCell,
                 [](std::size_t) { return Signal::kNone; });
    }
    // Each bar's mark is decided, and stored, in the computation's own loop:
    // the loop waits on the stop's chain, which leaves room for the mark's
    // work and time to fetch its column. Rows beyond the columns, or all
    // with marks off, are computed alone. The step is inlined by force: run
    // from four places it would otherwise be a call per bar, with the state
    // kept in memory across it. The accelerations are converted once, not
    // on the chain of each reversal and step.
    double previous = values.back();
    const double initial = initialAcceleration;
    const double step = accelerationStep;
    const double limit = accelerationLimit;
    auto next = [&](std::size_t i) __attribute__((always_inline)) {
        const double high = px.high[i];
        const double low = px.low[i];
        s.sar += (s.extreme - s.sar) * s.acceleration / 1000;
        auto advance = [&] { s.acceleration = std::min(s.acceleration + step, limit); };
        double value = s.sar;
        if (s.rising) {
            if (s.sar >= low) {
                value = kNoStop;
                s.rising = false;
                s.acceleration = initial;
                s.sar = s.extreme;
            } else if (high > s.extreme) {
                s.extreme = high;
                advance();
            }
        } else {
            if (high >= s.sar) {
                value = kNoStop;
                s.rising = true;
                s.acceleration = initial;
                s.sar = s.extreme;
            } else if (low < s.extreme) {
                s.extreme = low;
                advance();
            }
        }
        AppendWithinRoom(values, value);
        const Signal mark = MarkOf(value, previous, high, low, px.high[i - 1], px.low[i - 1]);
        previous = value;
        return mark;
    };
    const std::size_t markEnd = marksOff ? start : MarkedEnd(signals, start, count, kOverlayCell);
    const std::size_t newest = count - 1;
    if (newest < start) {
        return;
    }
    // The bars before the newest, the state after them, then the newest:
    // the state is kept outside the loops, which then test nothing for it.
    MarkRows(signals, start, std::min(markEnd, newest), SignalBit::kPsar, kOverlayCell, next);
    for (std::size_t i = std::min(markEnd, newest); i < newest; ++i) {
        next(i);
    }
    state = s;
    const Signal mark = next(newest);
    MarkRows(signals, newest, markEnd, SignalBit::kPsar, kOverlayCell, [mark](std::size_t) { return mark; });
}

}  // namespace indicators
