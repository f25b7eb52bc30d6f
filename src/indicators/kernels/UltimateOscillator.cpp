#include "indicators/kernels/UltimateOscillator.h"

#include <algorithm>
#include <limits>

#include "indicators/kernels/AverageTrueRange.h"

namespace indicators {

void TrueRanges(const IndicatorCalc& calc, Bars bars, std::vector<double>& trueRanges) {
    const std::size_t start = BeginRows(trueRanges, bars.size());
    const PriceColumns px = calc.Columns(bars);
    for (std::size_t i = start; i < bars.size(); ++i) {
        trueRanges[i] = TrueRange(px, i);
    }
}

void UltimateOscillator(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period1,
                        int period2, int period3, double threshold1, double threshold2, SignalCell cell,
                        Signals signals, std::vector<double>& trueRanges) {
    const int p1 = AtLeastOne(period1);
    const int p2 = AtLeastOne(period2);
    const int p3 = AtLeastOne(period3);
    const auto longest = static_cast<std::size_t>(std::max({p1, p2, p3}));
    const auto shortest = static_cast<std::size_t>(std::min({p1, p2, p3}));
    const auto middle = static_cast<std::size_t>(p1 + p2 + p3) - longest - shortest;

    const std::size_t start = BeginRows(values, bars.size());
    TrueRanges(calc, bars, trueRanges);
    const PriceColumns px = calc.Columns(bars);
    auto ratio = [](double pressure, double range) { return range == 0 ? 0.5 : pressure / range; };
    for (std::size_t i = start; i < bars.size(); ++i) {
        double pressure[3] = {0.0, 0.0, 0.0};  // short, middle, long
        double range[3] = {0.0, 0.0, 0.0};
        for (std::size_t j = i + 1 > longest ? i + 1 - longest : 0; j <= i; ++j) {
            const double close = px.close[j];
            const double previousClose = j == 0 ? close : px.close[j - 1];
            const double bp = close - std::min(px.low[j], previousClose);
            const std::size_t age = i - j + 1;
            for (std::size_t w = 0; w < 3; ++w) {
                const std::size_t length = w == 0 ? shortest : (w == 1 ? middle : longest);
                if (age <= length) {
                    pressure[w] += bp;
                    range[w] += trueRanges[j];
                }
            }
        }
        values[i] = (ratio(pressure[0], range[0]) * 4 / 7 + ratio(pressure[1], range[1]) * 2 / 7 +
                     ratio(pressure[2], range[2]) * 1 / 7) *
                    100;

        Signal signal = Signal::kNone;
        if (i > 0) {
            const double before = values[i - 1];
            if (before <= threshold2 && threshold2 < values[i]) {
                signal = Signal::kBuy;
            } else if (before >= threshold1 && threshold1 > values[i]) {
                signal = Signal::kSell;
            }
        }
        MarkSignal(signals, i, SignalBit::kUlt, cell, signal);
    }
}

void WilliamsAD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                SignalCell cell, Signals signals) {
    const auto n = static_cast<std::size_t>(AtLeastOne(period));
    const std::size_t start = BeginRows(rows, bars.size());
    const PriceColumns px = calc.Columns(bars);
    for (std::size_t i = start; i < bars.size(); ++i) {
        double line = 0.0;
        if (i > 0) {
            const double close = px.close[i];
            const double previousClose = px.close[i - 1];
            line = rows[i - 1][0];
            if (previousClose < close) {
                line += close - px.low[i];
            } else if (previousClose > close) {
                line -= px.high[i] - close;
            }
        }
        rows[i][0] = line;
        // The average is of the bars before this one: the first bar has none,
        // so no value, and no mark can follow from it on the next bar.
        double average = std::numeric_limits<double>::quiet_NaN();
        if (i > 0) {
            const std::size_t first = i > n ? i - n : 0;
            double sum = 0.0;
            for (std::size_t j = first; j < i; ++j) {
                sum += rows[j][0];
            }
            average = sum / static_cast<double>(i - first);
        }
        rows[i][1] = average;

        Signal signal = Signal::kNone;
        if (i > 0) {
            const double a = rows[i][0];
            const double ap = rows[i - 1][0];
            const double m = rows[i][1];
            const double mp = rows[i - 1][1];
            if (mp >= ap && m < a) {
                signal = Signal::kBuy;
            } else if (mp <= ap && m > a) {
                signal = Signal::kSell;
            }
        }
        MarkSignal(signals, i, SignalBit::kWad, cell, signal);
    }
}

}  // namespace indicators
