#include "indicators/kernels/RelativeStrength.h"

#include <algorithm>
#include <cmath>

#include "indicators/kernels/WindowScan.h"

namespace indicators {

namespace {

// Buy when the value rises through the lower threshold (from at or below it),
// sell when it falls through the upper one.
Signal ReentryCross(double previous, double current, double upper, double lower) {
    if (previous <= lower && lower < current) {
        return Signal::kBuy;
    }
    if (previous >= upper && upper > current) {
        return Signal::kSell;
    }
    return Signal::kNone;
}

// Simple running average of column `column` over the last `length` rows,
// kept through the previous average once the window is full; before that
// the missing rows count as the current value.
double SimpleSmooth(const std::vector<IndicatorRows3>& rows, std::size_t i, std::size_t column,
                    double current, int length, double previousAverage) {
    const auto n = static_cast<std::size_t>(length);
    if (n < i) {
        return (previousAverage * length - rows[i - n][column] + current) / length;
    }
    double sum = 0.0;
    for (std::size_t back = 0; back < n; ++back) {
        sum += back == 0 || back > i ? current : rows[i - back][column];
    }
    return sum / length;
}

}  // namespace

void RSI(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
         RsiAveraging averaging, double threshold1, double threshold2, SignalCell cell, Signals signals) {
    const int n = AtLeastOne(period);
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    if (start >= count) {
        return;
    }
    const PriceColumns px = calc.Columns(bars);
    const double a = 2.0 / (n + 1);
    // Row 0 sets both averages itself.
    double avgGain = start == 0 ? 0.0 : ToSingle(rows[start - 1][3]);
    double avgLoss = start == 0 ? 0.0 : ToSingle(rows[start - 1][4]);

    for (std::size_t i = start; i < count; ++i) {
        IndicatorRows5 row{};
        const double change = i == 0 ? 0.0 : px.close[i] - px.close[i - 1];
        row[1] = change > 0 ? change : 0.0;
        row[2] = change < 0 ? -change : 0.0;
        if (i == 0) {
            avgGain = ToSingle(row[1]);
            avgLoss = ToSingle(row[2]);
        }
        bool averaged = true;
        switch (averaging) {
            case RsiAveraging::kExponential:
                avgGain = (1 - a) * avgGain + a * row[1];
                avgLoss = (1 - a) * avgLoss + a * row[2];
                break;
            case RsiAveraging::kSimple: {
                // The window ends at this row, which is not stored yet.
                const std::size_t w = std::min(static_cast<std::size_t>(n), i);
                double gains = 0.0;
                double losses = 0.0;
                for (std::size_t j = i + 1 - w; j < i && w > 0; ++j) {
                    gains += rows[j][1];
                    losses += rows[j][2];
                }
                if (w > 0) {
                    gains += row[1];
                    losses += row[2];
                }
                avgGain = gains / n;
                avgLoss = losses / n;
                break;
            }
            case RsiAveraging::kWilder:
                avgGain += (row[1] - avgGain) / n;
                avgLoss += (row[2] - avgLoss) / n;
                break;
            default:
                averaged = false;
                break;
        }
        if (averaged) {
            row[3] = avgGain;
            row[4] = avgLoss;
        }
        // A bar without movement reads 1, as the chart always showed it; the
        // averages are not touched, so later and resumed rows stay true.
        const double total = row[3] + row[4];
        row[0] = total == 0 ? 1.0 : row[3] / total;

        AppendWithinRoom(rows, row);
    }
    MarkRows(signals, start, count, SignalBit::kRsi, cell, [&](std::size_t i) {
        return ReentryCross(100 * rows[i - 1][0], 100 * rows[i][0], threshold1, threshold2);
    });
}

void StochasticRSI(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int stochasticPeriod,
                   int rsiPeriod, RsiAveraging rsiAveraging, double threshold1, double threshold2,
                   SignalCell cell, Signals signals, std::vector<IndicatorRows5>& rsiRows) {
    RSI(calc, bars, rsiRows, rsiPeriod, rsiAveraging, 0.0, 0.0, SignalCell{}, Signals{});
    const auto m = static_cast<std::size_t>(AtLeastOne(stochasticPeriod));
    const std::size_t count = bars.size();
    const std::size_t start = BeginRows(values, count);
    // The RSI from the oldest bar these rows' ranges read, packed for the
    // monotonic queues of the range of the m - 1 bars before each row.
    const std::size_t from = start > m ? start - m : 0;
    std::vector<double> column(count > from ? count - from : 0);
    for (std::size_t j = from; j < count; ++j) {
        column[j - from] = rsiRows[j][0];
    }
    const std::size_t before = m - 1;
    WindowExtreme highest(column.data(), before, true);
    WindowExtreme lowest(column.data(), before, false);
    for (std::size_t j = from; j + 1 < start; ++j) {
        highest.Push(j - from);
        lowest.Push(j - from);
    }
    for (std::size_t i = start; i < count; ++i) {
        if (i > 0 && before > 0) {
            highest.Push(i - 1 - from);
            lowest.Push(i - 1 - from);
        }
        const double rsi = rsiRows[i][0];
        double value = rsi;
        if (i >= m) {
            // The range of the bars before this one; with m 1 it is empty
            // (lo 1000, hi 0), which the chart has always shown as is.
            double lo = 1000.0;
            double hi = 0.0;
            if (before > 0) {
                lo = std::min(lo, lowest.Value());
                hi = std::max(hi, highest.Value());
            }
            if (hi == lo) {
                value = rsi > hi ? 1.0 : (rsi < lo ? 0.0 : 0.5);
            } else {
                value = (rsi - lo) / (hi - lo);
                if (value > 1) {
                    value = 1.0;
                } else if (value < 0) {
                    value = 0.0;
                }
            }
        }
        values[i] = value;
        const Signal signal =
            i == 0 ? Signal::kNone : ReentryCross(100 * values[i - 1], 100 * value, threshold1, threshold2);
        MarkSignal(signals, i, SignalBit::kSrsi, cell, signal);
    }
}

void SlowStochastic(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    int kSmoothing, int dLength, bool simpleAveraging, double threshold1, double threshold2,
                    SignalCell cell, Signals signals) {
    const auto a = static_cast<std::size_t>(AtLeastOne(period));
    const int k = AtLeastOne(kSmoothing);
    const int d = AtLeastOne(dLength);
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    const PriceColumns px = calc.Columns(bars);
    WindowExtreme highest(px.high, a, true);
    WindowExtreme lowest(px.low, a, false);
    for (std::size_t j = start + 1 > a ? start + 1 - a : 0; j < start; ++j) {
        highest.Push(j);
        lowest.Push(j);
    }
    // The previous row's lines stay in registers: both are chains through
    // the row before, and a read back from the row just written would
    // lengthen every link.
    double kp = start > 0 ? rows[start - 1][0] : 0.0;
    double dp = start > 0 ? rows[start - 1][1] : 0.0;
    for (std::size_t i = start; i < count; ++i) {
        highest.Push(i);
        lowest.Push(i);
        const double hh = highest.Value();
        const double ll = lowest.Value();
        const double raw = ll == hh ? 0.0 : (px.close[i] - ll) / (hh - ll) * 100;
        IndicatorRows3 row{};
        row[2] = raw;

        double slowK = 0.0;
        double slowD = 0.0;
        if (simpleAveraging) {
            slowK = SimpleSmooth(rows, i, 2, raw, k, kp);
            slowD = SimpleSmooth(rows, i, 0, slowK, d, dp);
        } else {
            const double previousK = i == 0 ? raw : kp;
            slowK = k > 1 ? ((k - 1) * previousK + raw) / k : raw;
            const double previousD = i == 0 ? slowK : dp;
            slowD = d > 1 ? ((d - 1) * previousD + slowK) / d : slowK;
        }
        row[0] = slowK;
        row[1] = slowD;
        kp = slowK;
        dp = slowD;
        AppendWithinRoom(rows, row);
    }
    MarkRows(signals, start, count, SignalBit::kSsto, cell, [&](std::size_t i) {
        const double kp = rows[i - 1][0], dp = rows[i - 1][1];
        const double slowK = rows[i][0], slowD = rows[i][1];
        // The level at which the lines cross between the two bars; the
        // crossing conditions keep its divisor away from 0.
        auto crossLevel = [&] {
            return slowD + (slowK - slowD) * (dp - slowD) / ((slowK - slowD) - (kp - dp));
        };
        if (dp >= kp && slowD < slowK && crossLevel() < threshold2) {
            return Signal::kBuy;
        }
        if (dp <= kp && slowD > slowK && crossLevel() > threshold1) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

}  // namespace indicators
