#include "indicators/kernels/Bollinger.h"

#include <algorithm>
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
    const std::size_t start = BeginAppend(rows, count);
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    const double k = deviation / 100.0;
    const double a = 2.0 / static_cast<double>(n + 1);
    const PriceColumns px = calc.Columns(bars);
    const double* p = BandPrices(px, price);
    // The middle band of row i, from the rows before it.
    auto middleAt = [&](std::size_t i) {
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
            return ToSingle(p[i] * a + (1 - a) * rows[i - 1][1]);
        }
        w = w == 0 ? 1 : w;
        if (i > n) {
            return (rows[i - 1][1] * static_cast<double>(w) - p[i - w] + p[i]) / static_cast<double>(w);
        }
        double sum = 0.0;
        for (std::size_t l = 0; l < w; ++l) {
            sum += p[i - l];
        }
        return sum / static_cast<double>(w);
    };
    // The variance sums p(i - l) - m squared from the newest bar back.
    auto band = [&](std::size_t w, double middle, double variance) {
        const double sd = std::sqrt(variance / static_cast<double>(w == 0 ? 1 : w));
        rows.push_back({middle + k * sd, middle, middle - k * sd});
    };
    std::size_t i = start;
    for (; i < count && i < n; ++i) {
        std::size_t w = std::min(n, i);
        if (type != 1 && type != 2 && w == 0) {
            w = 1;  // the simple middle of bar 0 is its own price
        }
        const double middle = middleAt(i);
        double variance = 0.0;
        for (std::size_t l = 0; l < w; ++l) {
            const double d = p[i - l] - middle;
            variance += d * d;
        }
        band(w, middle, variance);
    }
    // Full windows of n bars: the middles in order, then the variances of
    // eight rows side by side.
    constexpr std::size_t kLanes = 8;
    for (; i < count; i += kLanes) {
        const std::size_t lanes = std::min(kLanes, count - i);
        std::array<double, kLanes> middles{};
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            middles[lane] = middleAt(i + lane);
            rows.push_back({0.0, middles[lane], 0.0});  // the next middle reads it
        }
        rows.resize(i);
        const auto variances = LaneSums<kLanes>(n, [&](std::size_t lane, std::size_t l) {
            const std::size_t row = std::min(i + lane, count - 1);
            const double d = p[row - l] - middles[lane];
            return d * d;
        });
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            band(n, middles[lane], variances[lane]);
        }
    }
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
