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

    const std::size_t start = BeginRows(values, bars.size());
    TrueRanges(calc, bars, trueRanges);
    const PriceColumns px = calc.Columns(bars);
    auto ratio = [](double pressure, double range) { return range == 0 ? 0.5 : pressure / range; };
    auto buyingPressure = [&px](std::size_t j) {
        const double close = px.close[j];
        const double previousClose = j == 0 ? close : px.close[j - 1];
        return close - std::min(px.low[j], previousClose);
    };
    const std::size_t count = bars.size();
    const std::size_t lengths[3] = {shortest, middle, longest};
    // The buying pressure of every bar these rows' windows read, once each.
    const std::size_t from = start + 1 > longest ? start + 1 - longest : 0;
    std::vector<double> pressures(count > from ? count - from : 0);
    for (std::size_t j = from; j < count; ++j) {
        pressures[j - from] = buyingPressure(j);
    }
    // Each window sums from its oldest bar to the newest; once the longest
    // window is full, eight rows' sums run side by side, each in that order.
    constexpr std::size_t kLanes = 8;
    for (std::size_t i = start; i < count;) {
        const std::size_t lanes = i + 1 >= longest && i + kLanes <= count ? kLanes : 1;
        std::array<std::array<double, 3>, kLanes> pressure{};  // short, middle, long
        std::array<std::array<double, 3>, kLanes> range{};
        if (lanes == 1) {
            for (std::size_t j = i + 1 > longest ? i + 1 - longest : 0; j <= i; ++j) {
                const double bp = pressures[j - from];
                const std::size_t age = i - j + 1;
                for (std::size_t w = 0; w < 3; ++w) {
                    if (age <= lengths[w]) {
                        pressure[0][w] += bp;
                        range[0][w] += trueRanges[j];
                    }
                }
            }
        } else {
            for (std::size_t w = 0; w < 3; ++w) {
                const std::size_t oldest = i + 1 - lengths[w];  // of the first lane's window
                const auto sums = WindowSums<kLanes>(&pressures[oldest - from], lengths[w]);
                const auto ranges = WindowSums<kLanes>(&trueRanges[oldest], lengths[w]);
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    pressure[lane][w] = sums[lane];
                    range[lane][w] = ranges[lane];
                }
            }
        }
        for (std::size_t lane = 0; lane < lanes; ++lane, ++i) {
            values[i] = (ratio(pressure[lane][0], range[lane][0]) * 4 / 7 +
                         ratio(pressure[lane][1], range[lane][1]) * 2 / 7 +
                         ratio(pressure[lane][2], range[lane][2]) * 1 / 7) *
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
}

void WilliamsAD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                SignalCell cell, Signals signals) {
    const auto n = static_cast<std::size_t>(AtLeastOne(period));
    const std::size_t start = BeginRows(rows, bars.size());
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    // The line of row i from the row before it.
    auto lineAt = [&](std::size_t i) {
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
        return line;
    };
    // Each average sums its window from the oldest bar; once windows are
    // full, eight rows' lines are set first and their sums run side by side,
    // each in that order.
    constexpr std::size_t kLanes = 8;
    for (std::size_t i = start; i < count;) {
        const std::size_t lanes = i > n ? std::min(kLanes, count - i) : 1;
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            rows[i + lane][0] = lineAt(i + lane);
        }
        std::array<double, kLanes> sums{};
        if (lanes == 1) {
            for (std::size_t j = i > n ? i - n : 0; j < i; ++j) {
                sums[0] += rows[j][0];
            }
        } else {
            // Lanes past the last bar repeat it; their sums are not used.
            sums = LaneSums<kLanes>(n, [&](std::size_t lane, std::size_t k) {
                return rows[std::min(i + lane, count - 1) - n + k][0];
            });
        }
        for (std::size_t lane = 0; lane < lanes; ++lane, ++i) {
            // The average is of the bars before this one: the first bar has
            // none, so no value, and no mark can follow from it on the next
            // bar.
            const std::size_t first = i > n ? i - n : 0;
            rows[i][1] = i > 0 ? sums[lane] / static_cast<double>(i - first)
                               : std::numeric_limits<double>::quiet_NaN();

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
}

}  // namespace indicators
