/*
 * Computes average true range rows that resume from the row BeginAppend returns, and a trailing
 * stop built on them. ATR writes raw ranges, then one or two full-window means. After that it
 * carries each smoothed row from the last in a local. ATRTrailingStop asks ATR (type 0) to extend
 * its scratch series before reading it row by row.
 */
#include "indicators/kernels/AverageTrueRange.h"

#include <algorithm>
#include <cmath>

namespace indicators {

void ATR(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period, int type) {
    const std::size_t start = BeginAppend(out, bars.size());
    const bool bare = period == -1;
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    const double window = static_cast<double>(n + 1);
    const PriceColumns px = calc.Columns(bars);
    // For n = 3 (window 4), rows 0 to 2 are raw and row 3 is the mean of ranges 0..3. Type 0 also
    // writes row 4 as the mean of 1..4, then from row 5 drops range 1 and adds range 5; other
    // types smooth from row 4.
    const std::size_t firstSmoothed = bare ? bars.size() : type == 0 ? n + 2 : n + 1;
    std::size_t i = start;
    for (; i < std::min(firstSmoothed, bars.size()); ++i) {
        if (bare || i < n) {
            out.push_back(TrueRange(px, i));
            continue;
        }
        // The first window's mean, decided by the row so that a resumed
        // computation gives what a full one gives.
        double sum = 0.0;
        for (std::size_t k = i - n; k <= i; ++k) {
            sum += TrueRange(px, k, true);
        }
        out.push_back(sum / window);
    }
    if (i >= bars.size()) {
        return;
    }
    // Each smoothed row from the one before, carried in a register: reading
    // it back from the row just stored would lengthen every step's chain.
    double previous = out[i - 1];
    if (type == 0) {
        for (; i < bars.size(); ++i) {
            previous = (previous * window - TrueRange(px, i - n - 1, true) + TrueRange(px, i)) / window;
            out.push_back(previous);
        }
        return;
    }
    // Each step keeps n - 1 parts of the previous value, adds the new range and divides by n.
    const double carried = static_cast<double>(n - 1);
    const double divisor = static_cast<double>(n);
    for (; i < bars.size(); ++i) {
        previous = (carried * previous + TrueRange(px, i)) / divisor;
        out.push_back(previous);
    }
}

void ATRTrailingStop(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period,
                     double factor, Signals signals, std::vector<double>& atr) {
    const std::size_t start = BeginRows(out, bars.size());
    ATR(calc, bars, atr, period, 0);
    const PriceColumns px = calc.Columns(bars);
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double close = px.close[i];
        // With factor 2, an ATR of 1.5 and a close of 100, the bands are 97 and 103.
        const double lower = close - factor * atr[i];
        const double upper = close + factor * atr[i];
        if (i == 0) {
            out[0] = lower;
            MarkSignal(signals, 0, SignalBit::kAtro, kOverlayCell, Signal::kNone);
            continue;
        }
        // The stop carries on from the previous row's, row 1 included.
        const double previousClose = px.close[i - 1];
        double stop = out[i - 1];
        // While both closes sit on one side, the stop only ratchets toward the price. Otherwise it
        // jumps to the lower band if the close is above the stop, else to the upper band.
        if (close > stop && previousClose > stop) {
            stop = std::max(stop, lower);
        } else if (close < stop && previousClose < stop) {
            stop = std::min(stop, upper);
        } else {
            stop = close > stop ? lower : upper;
        }
        out[i] = stop;
        Signal signal = Signal::kNone;
        // Marks only a flip: the new stop lies on the other side of the close from where the
        // previous stop stood against the previous close.
        if (stop < close && out[i - 1] >= previousClose) {
            signal = Signal::kBuy;
        } else if (stop > close && out[i - 1] <= previousClose) {
            signal = Signal::kSell;
        }
        MarkSignal(signals, i, SignalBit::kAtro, kOverlayCell, signal);
    }
}

}  // namespace indicators
