/*
 * Computes a rate of change, a series average of three kinds, the Know Sure Thing built from four
 * of each, and momentum with its average. Each fills its output from the row BeginRows returns. On
 * every call KST first reruns RateOfChange and SeriesAverage into the caller's eight scratch
 * vectors, then reads them. The exponential average, the KST trigger and the momentum average
 * chain through the row before, so rows are filled in order.
 */
#include "indicators/kernels/RateOfChange.h"

#include <algorithm>

#include "indicators/kernels/WindowScan.h"

namespace indicators {

void RateOfChange(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t start = BeginRows(values, bars.size());
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    for (std::size_t i = start; i < bars.size(); ++i) {
        if (i < n) {
            values[i] = 0.0;
            continue;
        }
        const double before = px.close[i - n];
        // Example: a close of 110 with the close n bars back at 100 gives 10.
        values[i] = before == 0.0 ? 0.0 : (px.close[i] - before) / before * 100;
    }
}

void SeriesAverage(const IndicatorCalc&, Bars bars, int period, int type, const std::vector<double>& input,
                   std::vector<double>& output) {
    std::size_t start = BeginRows(output, bars.size());
    // Rows past the shorter of bars and input are left as they are.
    const std::size_t end = std::min(bars.size(), input.size());
    if (start >= end) {
        return;
    }
    const std::size_t a = static_cast<std::size_t>(AtLeastOne(period));
    if (type == 2) {
        // Example: period 9 gives m 0.2, so each output is 0.2 x input + 0.8 x the previous
        // output. Row 0 has no previous output, so it is seeded with input[0].
        const double m = 2.0 / static_cast<double>(a + 1);
        if (start == 0) {
            output[0] = input[0];
            start = 1;
        }
        for (std::size_t i = start; i < end; ++i) {
            output[i] = ToSingle(input[i] * m + output[i - 1] * (1 - m));
        }
        return;
    }
    // Computes one row directly. Weighted example, period 3 with a full window: (3 x oldest + 2 x
    // middle + 1 x newest) / 6. A short window at the start still gives its oldest value the
    // weight period, so two values are weighted 3 and 2 over 5.
    auto single = [&](std::size_t i) {
        const std::size_t first = i + 1 >= a ? i + 1 - a : 0;
        if (type == 1) {
            double sum = 0.0, divisor = 0.0, weight = static_cast<double>(a);
            for (std::size_t k = first; k <= i; ++k, weight -= 1.0) {
                sum += weight * input[k];
                divisor += weight;
            }
            output[i] = sum / std::max(divisor, 1.0);
        } else if (i <= a) {
            output[i] = input[0];
        } else {
            double sum = 0.0;
            for (std::size_t k = first; k <= i; ++k) {
                sum += input[k];
            }
            output[i] = sum / static_cast<double>(a);
        }
    };
    // Full windows (each summed from its oldest bar), eight rows side by
    // side, two to a vector register; their weights add up the same for
    // every row.
    constexpr std::size_t kLanes = 8;
    // The full-window divisor sums period down to 1, which is period x (period + 1) / 2; for
    // period 4 that is 10.
    const double full = static_cast<double>(a);
    double fullDivisor = 0.0;
    for (double weight = full; weight > 0.0; weight -= 1.0) {
        fullDivisor += weight;
    }
    for (std::size_t i = start; i < end;) {
        // Batches start past index period, where every type has a full window and the simple
        // type's hold has ended, and they need eight rows left; all other rows go through single.
        if (i <= a || i + kLanes > end) {
            single(i);
            ++i;
            continue;
        }
        // Points at the oldest input of row i's window, i + 1 - period.
        const double* window = &input[i + 1 - a];
        const auto sums =
            type == 1 ? WeightedWindowSums<kLanes>(window, a, full) : WindowSums<kLanes>(window, a);
        for (std::size_t lane = 0; lane < kLanes; ++lane, ++i) {
            output[i] = type == 1 ? sums[lane] / std::max(fullDivisor, 1.0) : sums[lane] / full;
        }
    }
}

void KST(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int averageType,
         const std::array<int, 4>& averagePeriods, const std::array<int, 4>& rocPeriods, int triggerPeriod,
         SignalCell cell, Signals signals, std::array<std::vector<double>, 4>& rocs,
         std::array<std::vector<double>, 4>& averages) {
    // Takes the starting row of rows before the scratch vectors are rebuilt; the vectors are
    // rebuilt even when there is no row to write.
    std::size_t start = BeginRows(rows, bars.size());
    for (std::size_t k = 0; k < 4; ++k) {
        RateOfChange(calc, bars, rocs[k], rocPeriods[k]);
        SeriesAverage(calc, bars, averagePeriods[k], averageType, rocs[k], averages[k]);
    }
    if (start >= bars.size()) {
        return;
    }
    // Example: trigger period 9 gives t 0.2.
    const double t = 2.0 / (AtLeastOne(triggerPeriod) + 1);
    auto kst = [&averages](std::size_t i) {
        return (averages[0][i] + 2 * averages[1][i] + 3 * averages[2][i] + 4 * averages[3][i]) / 10;
    };
    if (start == 0) {
        // Row 0 has no earlier trigger, so the trigger takes the KST itself, and the row's mark is
        // cleared.
        rows[0] = {kst(0), kst(0)};
        MarkSignal(signals, 0, SignalBit::kKst, cell, Signal::kNone);
        start = 1;
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double value = kst(i);
        const double trigger = ToSingle(value * t + (1 - t) * rows[i - 1][1]);
        rows[i] = {value, trigger};
        const IndicatorRows2& prev = rows[i - 1];
        Signal signal = Signal::kNone;
        // Buy when the KST moves from below its trigger to above it while the KST is under zero;
        // sell is the mirror case above zero.
        if (trigger < value && value < 0 && prev[1] > prev[0]) {
            signal = Signal::kBuy;
        } else if (trigger > value && value > 0 && prev[1] < prev[0]) {
            signal = Signal::kSell;
        }
        MarkSignal(signals, i, SignalBit::kKst, cell, signal);
    }
}

void Momentum(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
              int averagePeriod, bool averageShown, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    const std::size_t start = BeginRows(rows, count);
    if (start >= count) {
        return;
    }
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    const std::size_t a = static_cast<std::size_t>(std::max(averagePeriod, 2));
    const double span = static_cast<double>(a - 1);
    // The previous row stays in registers: the average is a chain through
    // the row before, and a read back from the row just written would
    // lengthen every link. The rows are written in place, as a loop that may
    // call (a growing append) keeps its running values in memory.
    IndicatorRows2 prev = start > 0 ? rows[start - 1] : IndicatorRows2{};
    for (std::size_t i = start; i < count; ++i) {
        // Example with n 10: bar 20 gives close[20] - close[11]; bar 4, with too few bars behind
        // it, gives close[4] - close[0].
        const double momentum = px.close[i] - px.close[i + 1 >= n ? i + 1 - n : 0];
        double average = 0.0;
        // Row i averages bars i + 1 - a to i - 1. The running update drops rows[i - a] and adds
        // the previous momentum. It starts after bar a, so the previous average already covers a -
        // 1 real bars.
        if (i > a) {
            average = (prev[1] * span - rows[i - a][0] + prev[0]) / span;
        } else if (i > 0) {
            const std::size_t first = i + 1 >= a ? i + 1 - a : 0;
            double sum = 0.0;
            // Early rows average only the bars they have: with a 10, bar 3 averages bars 0 to 2
            // over 3.
            for (std::size_t k = first; k < i; ++k) {
                sum += rows[k][0];
            }
            average = sum / static_cast<double>(i - first);
        }
        prev = {momentum, average};
        rows[i] = prev;
    }
    MarkRows(signals, start, count, SignalBit::kMom, cell, [&](std::size_t i) {
        const IndicatorRows2& prev = rows[i - 1];
        const double momentum = rows[i][0];
        const double average = rows[i][1];
        if (averageShown) {
            // With the average shown, buy when momentum rises above an average that is below zero,
            // and sell on the mirror case; otherwise marks come from momentum crossing zero.
            if (prev[1] >= prev[0] && average < 0 && average < momentum) {
                return Signal::kBuy;
            }
            if (prev[1] <= prev[0] && average > 0 && average > momentum) {
                return Signal::kSell;
            }
        } else if (momentum > 0 && prev[0] <= 0) {
            return Signal::kBuy;
        } else if (momentum < 0 && prev[0] >= 0) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

}  // namespace indicators
