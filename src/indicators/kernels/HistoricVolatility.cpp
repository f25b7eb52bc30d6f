#include "indicators/kernels/HistoricVolatility.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "indicators/kernels/AdvantageLines.h"
#include "indicators/kernels/WindowScan.h"

namespace indicators {

void HistoricVolatility(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period) {
    const PriceColumns px = calc.Columns(bars);
    const int n = AtLeastOne(period);
    const auto window = static_cast<std::size_t>(n);
    const double annualise = std::sqrt(262.0);
    const std::size_t count = bars.size();
    const std::size_t start = BeginRows(rows, count);
    for (std::size_t i = start; i < count; ++i) {
        double logReturn = 1.0;
        if (i > 0) {
            const double previous = px.close[i - 1];
            const double ratio = px.close[i] / (previous == 0 ? 1.0 : previous);
            logReturn = ratio > 0 ? std::log(ratio) : 0.0;
        }
        rows[i] = {0.0, logReturn};
    }
    if (n == 1) {
        return;
    }
    // The deviations of full windows from sliding sums of the returns less
    // the return where the window's block starts, c, which lies in the
    // window: the sum of (r - mean) squared is the sum of (r - c) squared
    // less the sum of (r - c) times its mean. Rounding may leave a window of
    // equal returns a hair below 0, which counts as 0.
    auto returns = [&rows](std::size_t k, std::size_t cut) {
        const double d = rows[k][1] - rows[cut][1];
        return std::array<double, 2>{d, d * d};
    };
    SlidingSums<2>(window, std::max(start, window), count, returns,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       const double squares = std::max(0.0, sums[1] - sums[0] * (sums[0] / n));
                       rows[i][0] = std::sqrt(squares / (n - 1)) * annualise;
                   });
}

void Gator(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, MovingAverageType type,
           PriceSource price, int jawsPeriod, int teethPeriod, int lipsPeriod, int jawsOffset,
           int teethOffset, int lipsOffset, std::vector<IndicatorRows3>& alligator, std::vector<double>& jaws,
           std::vector<double>& teeth, std::vector<double>& lips) {
    const std::size_t start = BeginRows(rows, bars.size());
    Alligator(calc, bars, alligator, type, price, jawsPeriod, teethPeriod, lipsPeriod, jaws, teeth, lips);
    auto shifted = [&](std::size_t i, int offset, std::size_t line) {
        const auto back = static_cast<std::size_t>(offset < 0 ? 0 : offset);
        return alligator[i < back ? i : i - back][line];
    };
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double jawsValue = shifted(i, jawsOffset, 0);
        const double teethValue = shifted(i, teethOffset, 1);
        const double lipsValue = shifted(i, lipsOffset, 2);
        rows[i][0] = std::fabs(jawsValue - teethValue);
        rows[i][1] = -std::fabs(teethValue - lipsValue);
    }
}

void PowerWeightedAverage(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period,
                          double power) {
    const std::size_t start = BeginRows(values, bars.size());
    if (start >= bars.size()) {
        return;
    }
    // A window of no bars weighs nothing: every value is 0.
    if (period < 1) {
        std::fill(values.begin() + static_cast<std::ptrdiff_t>(start), values.end(), 0.0);
        return;
    }
    const PriceColumns px = calc.Columns(bars);
    const auto n = static_cast<std::size_t>(period);
    // Weights by position from the oldest bar, the same for every window.
    std::vector<double> weights(n);
    for (std::size_t k = 0; k < n; ++k) {
        weights[k] = std::pow(static_cast<double>(k + 1), power);
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        const std::size_t first = i + 1 > n ? i + 1 - n : 0;
        double sum = 0.0;
        double weightSum = 0.0;
        for (std::size_t j = first; j <= i; ++j) {
            sum += weights[j - first] * px.close[j];
            weightSum += weights[j - first];
        }
        values[i] = sum / weightSum;
    }
}

}  // namespace indicators
