#include "indicators/kernels/Bollinger.h"

#include <algorithm>
#include <cmath>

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
    const std::size_t start = BeginRows(rows, bars.size());
    const std::size_t n = static_cast<std::size_t>(AtLeastOne(period));
    const double k = deviation / 100.0;
    const double a = 2.0 / static_cast<double>(n + 1);
    const PriceColumns px = calc.Columns(bars);
    const double* p = BandPrices(px, price);
    for (std::size_t i = start; i < bars.size(); ++i) {
        std::size_t w = std::min(n, i);
        double middle = 0.0;
        if (type == 1) {
            double sum = 0.0, divisor = 0.0;
            for (std::size_t l = 0; l < w; ++l) {
                const double weight = static_cast<double>(n - l);
                sum += weight * p[i - l];
                divisor += weight;
            }
            middle = sum / (divisor == 0.0 ? 1.0 : divisor);
        } else if (type == 2) {
            if (i == 0) {
                const BarPrices first = px.At(0);
                middle = (first.open + first.high + first.low + first.close) / 4;
            } else {
                middle = ToSingle(p[i] * a + (1 - a) * rows[i - 1][1]);
            }
        } else {
            w = w == 0 ? 1 : w;
            if (i > n) {
                middle = (rows[i - 1][1] * static_cast<double>(w) - p[i - w] +
                          p[i]) /
                         static_cast<double>(w);
            } else {
                double sum = 0.0;
                for (std::size_t l = 0; l < w; ++l) {
                    sum += p[i - l];
                }
                middle = sum / static_cast<double>(w);
            }
        }
        double variance = 0.0;
        for (std::size_t l = 0; l < w; ++l) {
            const double d = p[i - l] - middle;
            variance += d * d;
        }
        const double sd = std::sqrt(variance / static_cast<double>(w == 0 ? 1 : w));
        rows[i] = {middle + k * sd, middle, middle - k * sd};
    }
}

void BandWidth(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period, int type,
               int price, int deviation, std::vector<IndicatorRows3>& bands) {
    const std::size_t start = BeginRows(out, bars.size());
    BollingerBands(calc, bars, bands, period, type, price, deviation);
    for (std::size_t i = start; i < bars.size(); ++i) {
        const IndicatorRows3& band = bands[i];
        out[i] = band[1] == 0.0 ? 0.0 : (band[0] - band[2]) / band[1];
    }
}

}  // namespace indicators
