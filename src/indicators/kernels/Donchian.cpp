#include "indicators/kernels/Donchian.h"

#include <algorithm>

#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/Bollinger.h"
#include "indicators/kernels/WindowScan.h"

namespace indicators {

namespace {

double Typical(const PriceColumns& px, std::size_t i) {
    return (px.high[i] + px.low[i] + px.close[i]) / 3;
}

double BarRange(const PriceColumns& px, std::size_t i) {
    return px.high[i] - px.low[i];
}

}  // namespace

void Donchian(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t start = BeginRows(rows, bars.size());
    const auto n = static_cast<std::size_t>(period < 1 ? 1 : period);
    // The channel of row i is of the n - 1 bars before it, from monotonic
    // queues; no bar before leaves the starting values.
    const std::size_t before = n - 1;
    WindowExtreme highs(px.high, before, true);
    WindowExtreme lows(px.low, before, false);
    for (std::size_t j = start > before ? start - before : 0; j + 1 < start; ++j) {
        highs.Push(j);
        lows.Push(j);
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        double highest = -1000000.0;
        double lowest = 1000000.0;
        if (i > 0 && before > 0) {
            highs.Push(i - 1);
            lows.Push(i - 1);
            highest = std::max(highest, highs.Value());
            lowest = std::min(lowest, lows.Value());
        }
        rows[i] = {highest, lowest};
    }
}

void Keltner(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, double multiplier,
             int period, int type, int bandSource, int atrPeriod, std::vector<double>& atr) {
    const PriceColumns px = calc.Columns(bars);
    const int a = AtLeastOne(period);
    const auto window = static_cast<std::size_t>(a);
    ATR(calc, bars, atr, atrPeriod, 0);
    // Rows are appended with their typical price (the other lines from
    // zero), not cleared first.
    std::size_t start = BeginAppend(rows, bars.size());
    if (start >= bars.size()) {
        return;
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        IndicatorRows5 row{};
        row[4] = Typical(px, i);
        rows.push_back(row);
    }
    // Writes row i's bands and answers its upper band.
    auto setBands = [&](std::size_t i, double middle, double averageRange) {
        const double width = bandSource == 1 ? multiplier * atr[i] : averageRange;
        rows[i][0] = middle;
        rows[i][1] = middle + width;
        rows[i][2] = middle - width;
        return middle + width;
    };
    // The previous row's middle, upper band and smoothed range stay in
    // registers: each average is a chain through the row before, and a read
    // back from the row just written would lengthen every link.
    double previousMiddle = start > 0 ? rows[start - 1][0] : 0.0;
    double previousUpper = start > 0 ? rows[start - 1][1] : 0.0;
    double previousRange = start > 0 ? rows[start - 1][3] : 0.0;

    if (type == 2) {
        // Each step depends only on the row before, so resuming at the last
        // filled row gives what a pass from bar 1 gives.
        const double e = 2.0 / (a + 1);
        if (start == 0) {
            const double range = BarRange(px, 0);
            rows[0][3] = range;
            rows[0][0] = rows[0][4];
            rows[0][1] = rows[0][4] + range;
            rows[0][2] = rows[0][4] - range;
            previousMiddle = rows[0][0];
            previousRange = range;
            start = 1;
        }
        for (std::size_t i = start; i < bars.size(); ++i) {
            previousRange = ToSingle(BarRange(px, i) * e + (1 - e) * previousRange);
            rows[i][3] = previousRange;
            previousMiddle = ToSingle(rows[i][4] * e + (1 - e) * previousMiddle);
            setBands(i, previousMiddle, previousRange);
        }
        return;
    }

    for (std::size_t i = start; i < bars.size(); ++i) {
        double middle = 0.0;
        double averageRange = 0.0;
        if (type == 1) {
            double weights = 0.0;
            int weight = a;
            for (std::size_t j = i + 1 > window ? i + 1 - window : 0; j <= i; ++j, --weight) {
                middle += weight * rows[j][4];
                averageRange += weight * BarRange(px, j);
                weights += weight;
            }
            middle /= weights;
            averageRange /= weights;
        } else if (i <= window) {
            middle = rows[0][4];
            averageRange = BarRange(px, 0);
        } else if (i == window + 1) {
            for (std::size_t j = i + 1 - window; j <= i; ++j) {
                middle += rows[j][4];
                averageRange += BarRange(px, j);
            }
            middle /= a;
            averageRange /= a;
        } else {
            // Running means; the previous average range is read back as the
            // previous upper band minus the middle, as the chart always did.
            middle = (previousMiddle * a - rows[i - window][4] + rows[i][4]) / a;
            averageRange =
                ((previousUpper - previousMiddle) * a - BarRange(px, i - window) + BarRange(px, i)) / a;
        }
        previousUpper = setBands(i, middle, averageRange);
        previousMiddle = middle;
    }
}

void PercentB(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period, int type,
              int price, int deviation, SignalCell cell, Signals signals,
              std::vector<IndicatorRows3>& bands) {
    const PriceColumns px = calc.Columns(bars);
    BollingerBands(calc, bars, bands, period, type, price, deviation);
    const std::size_t start = BeginRows(values, bars.size());
    for (std::size_t i = start; i < bars.size(); ++i) {
        double p = 0.0;
        switch (price) {
            case 0:
                p = px.open[i];
                break;
            case 1:
                p = px.high[i];
                break;
            case 2:
                p = px.low[i];
                break;
            case 3:
                p = px.close[i];
                break;
            default:
                p = px.open[i];  // the price the bands take for it
                break;
        }
        const double upper = bands[i][0];
        const double lower = bands[i][2];
        values[i] = upper == lower ? 0.5 : (p - lower) / (upper - lower);

        Signal signal = Signal::kNone;
        if (i > 0 && values[i - 1] <= 0 && values[i] > 0) {
            signal = Signal::kBuy;
        } else if (i > 0 && values[i - 1] >= 0 && values[i] < 0) {
            signal = Signal::kSell;
        }
        MarkSignal(signals, i, SignalBit::kPrcb, cell, signal);
    }
}

}  // namespace indicators
