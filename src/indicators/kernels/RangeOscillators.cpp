/*
 * Computes three range oscillators (CCI, fast stochastic and Williams %R) row by row, appending
 * from the row BeginAppend returns. Each then hands the rows to MarkRows with a rule that compares
 * a row with the row before it. The stochastic and %R read the highest high and lowest low of a
 * sliding window through WindowRange. WindowRange is primed with the bars before the start, so a
 * resumed run sees full windows. BreakoutCross turns a threshold crossing into a buy or a sell for
 * CCI and %R.
 */
#include "indicators/kernels/RangeOscillators.h"

#include <algorithm>
#include <cmath>

#include "indicators/kernels/WindowScan.h"

namespace indicators {
namespace {

// The highest high and lowest low of the last period bars ending at the bar
// pushed last, from the bar a computation starts at on.
class WindowRange {
public:
    WindowRange(const PriceColumns& px, std::size_t period, std::size_t start)
        : m_highest(px.high, period, true), m_lowest(px.low, period, false) {
        // Pushes the period - 1 bars before start, so pushing start completes the window. Example:
        // period 5 and start 10 push bars 6 to 9, and Push(10) makes the window bars 6 to 10.
        for (std::size_t k = start + 1 > period ? start + 1 - period : 0; k < start; ++k) {
            Push(k);
        }
    }
    void Push(std::size_t i) {
        m_highest.Push(i);
        m_lowest.Push(i);
    }
    double Highest() const { return m_highest.Value(); }
    double Lowest() const { return m_lowest.Value(); }

private:
    WindowExtreme m_highest;
    WindowExtreme m_lowest;
};

// A crossing up through `up` is a buy, down through `down` a sell.
Signal BreakoutCross(double previous, double current, double up, double down) {
    // Example with up and down both 0: a move from -5 to 3 is a buy, and a move from 2 to -1 is a
    // sell.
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
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    // Rows i to i + lanes - 1 get their typical price first, which their
    // windows read; then the window sums (each from its oldest bar). Once
    // windows are full, eight rows' sums run side by side over a packed copy
    // of their typical prices, two rows to a vector register.
    constexpr std::size_t kLanes = 8;
    // Eight lanes need n + 7 typical prices, the windows of rows i to i + 7. With fewer than eight
    // rows to compute, every row takes the one-lane path, so no buffer is made.
    std::vector<double> window(count - start >= kLanes ? n + kLanes - 1 : 0);  // none for a row or two
    for (std::size_t i = start; i < count;) {
        // Eight lanes are used only when row i's window is full and eight rows remain; otherwise
        // one row is done. With n 20, rows 0 to 18 always go one at a time.
        const std::size_t lanes = i + 1 >= n && i + kLanes <= count ? kLanes : 1;
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t row = i + lane;
            AppendWithinRoom(rows, {0.0, (px.high[row] + px.low[row] + px.close[row]) / 3, 0.0, 0.0});
        }
        std::array<double, kLanes> averages{};
        std::array<double, kLanes> deviations{};
        if (lanes == 1) {
            // Sums the up to n typical prices ending at row i; row i's own price was appended just
            // above.
            const std::size_t first = i + 1 >= n ? i + 1 - n : 0;
            double sum = 0.0;
            for (std::size_t k = first; k <= i; ++k) {
                sum += rows[k][1];
            }
            averages[0] = sum / static_cast<double>(n);
            double deviation = 0.0;
            for (std::size_t k = first; k <= i; ++k) {
                deviation += std::fabs(averages[0] - rows[k][1]);
            }
            deviations[0] = deviation;
        } else {
            for (std::size_t k = 0; k < window.size(); ++k) {
                // Copies the typical prices from row i + 1 - n through row i + 7, that is, from
                // the oldest bar of row i's window to the newest row of the batch.
                window[k] = rows[i + 1 - n + k][1];
            }
            const auto sums = WindowSums<kLanes>(window.data(), n);
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                averages[lane] = sums[lane] / static_cast<double>(n);
            }
            deviations = AbsoluteDeviationSums<kLanes>(window.data(), n, averages);
        }
        // The inner loop advances i, so the outer loop resumes after the batch, and each full row
        // replaces the typical-only row appended earlier. Example: typical 105, average 100 and
        // mean deviation 2 give 5 / 0.03 = 166.7. A mean deviation of 1 would give 333.3, which is
        // held at 300.
        for (std::size_t lane = 0; lane < lanes; ++lane, ++i) {
            const double typical = rows[i][1];
            const double average = averages[lane];
            const double deviation = deviations[lane] / static_cast<double>(n);
            const double cci =
                deviation == 0.0 ? 0.0 : std::clamp((typical - average) / (deviation * 0.015), -300.0, 300.0);
            rows[i] = {cci, typical, average, deviation};
        }
    }
    MarkRows(signals, start, count, SignalBit::kCci, cell, [&](std::size_t i) {
        return signalType == 1 ? BreakoutCross(rows[i - 1][0], rows[i][0], threshold2, threshold1)
                               : BreakoutCross(rows[i - 1][0], rows[i][0], 0.0, 0.0);
    });
}

void FastStochastic(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                    int smoothing, int calculation, double threshold1, double threshold2, SignalCell cell,
                    Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    std::size_t s = static_cast<std::size_t>(AtLeastOne(smoothing));
    if (calculation == 0) {
        s = std::max<std::size_t>(s, 2);
    }
    const double sd = static_cast<double>(s);
    // Primed with the bars before start, so the first Push below already yields a full window
    // whenever enough bars exist.
    WindowRange range(px, n, start);
    // The previous row's %D stays in a register: %D is a chain through the
    // row before, and a read back from the row just written would lengthen
    // every link.
    double pd = start > 0 ? rows[start - 1][1] : 0.0;
    for (std::size_t i = start; i < count; ++i) {
        range.Push(i);
        const double highest = range.Highest(), lowest = range.Lowest();
        // Example: high 110, low 90 and close 105 give a %K of 75.
        const double k = highest == lowest ? 0.0 : (px.close[i] - lowest) / (highest - lowest) * 100;
        double d = 0.0;
        if (calculation == 0) {
            // Bar 0 has no earlier %D, so it starts from its own %K, and its %D equals its %K.
            const double previous = i == 0 ? k : pd;
            d = ((sd - 1) * previous + k) / sd;
        } else if (i > s) {
            d = (pd * sd - rows[i - s][0] + k) / sd;
        } else {
            double sum = k;
            // Earlier %K values are read back from rows already appended. A step back past bar 0
            // has no bar and counts the current %K.
            for (std::size_t back = 1; back < s; ++back) {
                sum += back <= i ? rows[i - back][0] : k;
            }
            d = sum / sd;
        }
        pd = d;
        AppendWithinRoom(rows, {k, d});
    }
    MarkRows(signals, start, count, SignalBit::kFsto, cell, [&](std::size_t i) {
        const double pk = rows[i - 1][0], pd = rows[i - 1][1];
        const double k = rows[i][0], d = rows[i][1];
        // up means %K moved from at or below %D to above it; down is the mirror case.
        const bool up = pd >= pk && d < k;
        const bool down = pd <= pk && d > k;
        if (up || down) {
            // The level where the lines crossed between the two bars.
            const double e1 = pk - pd, e2 = k - d;
            // e1 and e2 are %K minus %D before and after. For a cross they have opposite signs, or
            // e1 is 0 while e2 is not, so e2 - e1 is never 0. Example: %K going 10 to 40 and %D
            // going 30 to 20 cross at 25, a buy if threshold2 exceeds 25.
            const double level = d + e2 * (pd - d) / (e2 - e1);
            if (up && level < threshold2) {
                return Signal::kBuy;
            }
            if (down && level > threshold1) {
                return Signal::kSell;
            }
        }
        return Signal::kNone;
    });
}

void WilliamsR(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
               int calculation, double threshold1, double threshold2, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    // place maps both calculations to the close's position in the range. Example: high 110, low 90
    // and close 105 give r -25 for calculation 0 or -75 otherwise, and place 75 for both.
    auto place = [calculation](double r) { return calculation == 0 ? 100 + r : -r; };
    WindowRange range(px, n, start);
    for (std::size_t i = start; i < count; ++i) {
        range.Push(i);
        const double highest = range.Highest(), lowest = range.Lowest();
        const double close = px.close[i];
        const double numerator = calculation == 0 ? highest - close : close - lowest;
        const double denominator = highest - lowest;
        // A close at the measured end of the range, or a flat range, gives 0 rather than dividing.
        const double r = numerator == 0.0 || denominator == 0.0 ? 0.0 : numerator / denominator * -100;
        AppendWithinRoom(rows, {r, 0.0, 0.0, 0.0, 0.0});
    }
    MarkRows(signals, start, count, SignalBit::kPrcr, cell, [&](std::size_t i) {
        return BreakoutCross(place(rows[i - 1][0]), place(rows[i][0]), threshold2, threshold1);
    });
}

}  // namespace indicators
