#include "indicators/kernels/Bollinger.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "indicators/kernels/WindowScan.h"

namespace indicators {
namespace {

// The column of the band price: 1 high, 2 low, 3 close, any other the open.
const double* BandPrices(const PriceColumns& px, int price) {
    switch (price) {
        case 1:
            return px.high;
        case 2:
            return px.low;
        case 3:
            return px.close;
        default:
            return px.open;
    }
}

}  // namespace

void BollingerBands(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    int type, int price, int deviation) {
    const std::size_t count = bars.size();
    // Rows written in place: a loop that may call (a growing append) keeps
    // its running values in memory, a longer link in the middle's chain.
    const std::size_t start = BeginRows(rows, count);
    if (start >= count) {
        return;
    }
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    const double k = deviation / 100.0;
    const double a = 2.0 / static_cast<double>(n + 1);
    const PriceColumns px = calc.Columns(bars);
    const double* p = BandPrices(px, price);
    // The middle band of row i from the middle of row i - 1, kept in a
    // register rather than read back from the row just written.
    auto middleAt = [&](std::size_t i, double previous) {
        std::size_t w = std::min(n, i);
        if (type == 1) {
            double sum = 0.0, divisor = 0.0;
            for (std::size_t l = 0; l < w; ++l) {
                const double weight = static_cast<double>(n - l);
                sum += weight * p[i - l];
                divisor += weight;
            }
            return sum / (divisor == 0.0 ? 1.0 : divisor);
        }
        if (type == 2) {
            if (i == 0) {
                const BarPrices first = px.At(0);
                return (first.open + first.high + first.low + first.close) / 4;
            }
            return ToSingle(p[i] * a + (1 - a) * previous);
        }
        w = w == 0 ? 1 : w;
        if (i > n) {
            return (previous * static_cast<double>(w) - p[i - w] + p[i]) / static_cast<double>(w);
        }
        double sum = 0.0;
        for (std::size_t l = 0; l < w; ++l) {
            sum += p[i - l];
        }
        return sum / static_cast<double>(w);
    };
    auto band = [&](std::size_t i, std::size_t w, double middle, double variance) {
        const double sd = std::sqrt(variance / static_cast<double>(w == 0 ? 1 : w));
        rows[i] = {middle + k * sd, middle, middle - k * sd};
    };
    // The variance of a full window from sliding sums of the prices less c,
    // the price where the window's block starts: with e = m - c, the
    // sum of (p - m) squared is the sum of (p - c) squared - 2e x the sum of
    // (p - c) + n e squared. As c lies in the window, no term is much larger
    // than the window's spread; rounding may still leave a variance of 0 a
    // hair below it, which counts as 0.
    auto moments = [p](std::size_t k, std::size_t cut) {
        const double d = p[k] - p[cut];
        return std::array<double, 2>{d, d * d};
    };
    double previous = start > 0 ? rows[start - 1][1] : 0.0;
    std::size_t i = start;
    for (; i < count && i < n; ++i) {
        std::size_t w = i;
        if (type != 1 && type != 2 && w == 0) {
            w = 1;  // the simple middle of bar 0 is its own price
        }
        previous = middleAt(i, previous);
        // The first windows' sum, from the newest bar back.
        double variance = 0.0;
        for (std::size_t l = 0; l < w; ++l) {
            const double d = p[i - l] - previous;
            variance += d * d;
        }
        band(i, w, previous, variance);
    }
    SlidingSums<2>(
        n, i, count, moments, [&](std::size_t row, const std::array<double, 2>& sums, std::size_t cut) {
            previous = middleAt(row, previous);
            const double e = previous - p[cut];
            band(row, n, previous, std::max(0.0, sums[1] - e * (2 * sums[0] - static_cast<double>(n) * e)));
        });
}

void BandWidth(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period, int type,
               int price, int deviation, std::vector<IndicatorRows3>& bands) {
    const std::size_t start = BeginAppend(out, bars.size());
    BollingerBands(calc, bars, bands, period, type, price, deviation);
    for (std::size_t i = start; i < bars.size(); ++i) {
        const IndicatorRows3& band = bands[i];
        out.push_back(band[1] == 0.0 ? 0.0 : (band[0] - band[2]) / band[1]);
    }
}

}  // namespace indicators
