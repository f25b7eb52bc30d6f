#include "indicators/kernels/UltimateOscillator.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/WindowScan.h"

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

    const std::size_t count = bars.size();
    const std::size_t start = BeginRows(values, count);
    TrueRanges(calc, bars, trueRanges);
    const PriceColumns px = calc.Columns(bars);
    auto ratio = [](const std::array<double, 2>& sums) { return sums[1] == 0 ? 0.5 : sums[0] / sums[1]; };
    // The buying pressure and true range of bar k.
    auto term = [&px, &trueRanges](std::size_t k, std::size_t) {
        const double close = px.close[k];
        const double previousClose = k == 0 ? close : px.close[k - 1];
        return std::array<double, 2>{close - std::min(px.low[k], previousClose), trueRanges[k]};
    };
    // One pass a window, each adding its share in the order of the
    // oscillator's sum: (short x 4 / 7 + middle x 2 / 7 + long x 1 / 7) x 100.
    SlidingSums<2>(shortest, start, count, term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       values[i] = ratio(sums) * 4 / 7;
                   });
    SlidingSums<2>(middle, start, count, term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       values[i] += ratio(sums) * 2 / 7;
                   });
    SlidingSums<2>(longest, start, count, term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       values[i] = (values[i] + ratio(sums) * 1 / 7) * 100;
                   });
    MarkRows(signals, start, count, SignalBit::kUlt, cell, [&](std::size_t i) {
        const double before = values[i - 1];
        if (before <= threshold2 && threshold2 < values[i]) {
            return Signal::kBuy;
        }
        if (before >= threshold1 && threshold1 > values[i]) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

void WilliamsAD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                SignalCell cell, Signals signals) {
    const auto n = static_cast<std::size_t>(AtLeastOne(period));
    const std::size_t count = bars.size();
    const std::size_t start = BeginRows(rows, count);
    const PriceColumns px = calc.Columns(bars);
    if (start == 0 && count > 0) {
        // The average is of the bars before this one: the first bar has
        // none, so no value, and no mark can follow from it on the next bar.
        rows[0] = {0.0, std::numeric_limits<double>::quiet_NaN()};
        MarkSignal(signals, 0, SignalBit::kWad, cell, Signal::kNone);
    }
    // Row i averages the lines of the n bars before it, the window ending at
    // i - 1; the previous line stays in a register, as the line is a chain
    // through it.
    const std::size_t first = std::max<std::size_t>(start, 1);
    if (first >= count) {
        return;
    }
    double previous = rows[first - 1][0];
    auto line = [&rows](std::size_t k, std::size_t) { return std::array<double, 1>{rows[k][0]}; };
    SlidingSums<1>(n, first - 1, count - 1, line,
                   [&](std::size_t before, const std::array<double, 1>& sum, std::size_t) {
                       const std::size_t i = before + 1;
                       const double close = px.close[i];
                       const double previousClose = px.close[before];
                       if (previousClose < close) {
                           previous += close - px.low[i];
                       } else if (previousClose > close) {
                           previous -= px.high[i] - close;
                       }
                       rows[i] = {previous, sum[0] / static_cast<double>(std::min(i, n))};
                   });
    MarkRows(signals, first, count, SignalBit::kWad, cell, [&rows](std::size_t i) {
        const IndicatorRows2& prev = rows[i - 1];
        const IndicatorRows2& row = rows[i];
        if (prev[1] >= prev[0] && row[1] < row[0]) {
            return Signal::kBuy;
        }
        if (prev[1] <= prev[0] && row[1] > row[0]) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

}  // namespace indicators
