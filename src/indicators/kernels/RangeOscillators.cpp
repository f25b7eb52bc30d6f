#include "indicators/kernels/RangeOscillators.h"

#include <algorithm>
#include <cmath>

namespace indicators {
namespace {

struct Range {
    double highest;
    double lowest;
};

Range RangeOf(const PriceColumns& px, std::size_t i, std::size_t period) {
    const std::size_t first = i + 1 >= period ? i + 1 - period : 0;
    Range range{px.high[first], px.low[first]};
    for (std::size_t k = first + 1; k <= i; ++k) {
        range.highest = std::max(range.highest, px.high[k]);
        range.lowest = std::min(range.lowest, px.low[k]);
    }
    return range;
}

// A crossing up through `up` is a buy, down through `down` a sell.
Signal ThresholdCross(double previous, double current, double up, double down) {
    if (previous <= up && current > up) {
        return Signal::kBuy;
    }
    if (previous >= down && current < down) {
        return Signal::kSell;
    }
    return Signal::kNone;
}

}  // namespace

void CCI(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows4>& rows, int period, int signalType,
         double threshold1, double threshold2, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t start = BeginRows(rows, bars.size());
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double typical = (px.high[i] + px.low[i] + px.close[i]) / 3;
        rows[i][1] = typical;
        const std::size_t first = i + 1 >= n ? i + 1 - n : 0;
        double sum = 0.0;
        for (std::size_t k = first; k <= i; ++k) {
            sum += rows[k][1];
        }
        const double average = sum / static_cast<double>(n);
        double deviation = 0.0;
        for (std::size_t k = first; k <= i; ++k) {
            deviation += std::fabs(average - rows[k][1]);
        }
        deviation /= static_cast<double>(n);
        const double cci =
            deviation == 0.0 ? 0.0 : std::clamp((typical - average) / (deviation * 0.015), -300.0, 300.0);
        rows[i] = {cci, typical, average, deviation};
        Signal signal = Signal::kNone;
        if (i > 0) {
            signal = signalType == 1 ? ThresholdCross(rows[i - 1][0], cci, threshold2, threshold1)
                                     : ThresholdCross(rows[i - 1][0], cci, 0.0, 0.0);
        }
        MarkSignal(signals, i, SignalBit::kCci, cell, signal);
    }
}

void FastStochastic(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                    int smoothing, int calculation, double threshold1, double threshold2, SignalCell cell,
                    Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t start = BeginRows(rows, bars.size());
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    std::size_t s = static_cast<std::size_t>(AtLeastOne(smoothing));
    if (calculation == 0) {
        s = std::max<std::size_t>(s, 2);
    }
    const double sd = static_cast<double>(s);
    for (std::size_t i = start; i < bars.size(); ++i) {
        const Range range = RangeOf(px, i, n);
        const double k = range.highest == range.lowest
                             ? 0.0
                             : (px.close[i] - range.lowest) / (range.highest - range.lowest) * 100;
        double d = 0.0;
        if (calculation == 0) {
            const double previous = i == 0 ? k : rows[i - 1][1];
            d = ((sd - 1) * previous + k) / sd;
        } else if (i > s) {
            d = (rows[i - 1][1] * sd - rows[i - s][0] + k) / sd;
        } else {
            double sum = k;
            for (std::size_t back = 1; back < s; ++back) {
                sum += back <= i ? rows[i - back][0] : k;
            }
            d = sum / sd;
        }
        rows[i] = {k, d};
        Signal signal = Signal::kNone;
        if (i > 0) {
            const double pk = rows[i - 1][0], pd = rows[i - 1][1];
            const bool up = pd >= pk && d < k;
            const bool down = pd <= pk && d > k;
            if (up || down) {
                // The level where the lines crossed between the two bars.
                const double e1 = pk - pd, e2 = k - d;
                const double level = d + e2 * (pd - d) / (e2 - e1);
                if (up && level < threshold2) {
                    signal = Signal::kBuy;
                } else if (down && level > threshold1) {
                    signal = Signal::kSell;
                }
            }
        }
        MarkSignal(signals, i, SignalBit::kFsto, cell, signal);
    }
}

void WilliamsR(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
               int calculation, double threshold1, double threshold2, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t start = BeginRows(rows, bars.size());
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    auto place = [calculation](double r) { return calculation == 0 ? 100 + r : -r; };
    for (std::size_t i = start; i < bars.size(); ++i) {
        const Range range = RangeOf(px, i, n);
        const double close = px.close[i];
        const double numerator = calculation == 0 ? range.highest - close : close - range.lowest;
        const double denominator = range.highest - range.lowest;
        const double r = numerator == 0.0 || denominator == 0.0 ? 0.0 : numerator / denominator * -100;
        rows[i][0] = r;
        const Signal signal =
            i == 0 ? Signal::kNone : ThresholdCross(place(rows[i - 1][0]), place(r), threshold2, threshold1);
        MarkSignal(signals, i, SignalBit::kPrcr, cell, signal);
    }
}

}  // namespace indicators
