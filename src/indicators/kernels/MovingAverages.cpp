#include "indicators/kernels/MovingAverages.h"

#include <cmath>

namespace indicators {
namespace {

void Simple(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start, int period,
            PriceSource source) {
    const std::size_t n = static_cast<std::size_t>(period);
    for (std::size_t i = start; i < count; ++i) {
        if (n == 1) {
            out[i] = i == 0 ? 0.0 : px.Price(i, source);
        } else if (i + 1 < n) {
            out[i] = 0.0;
        } else if (i + 1 == n) {
            // The first value leaves bar 0 out: a mean of n - 1 bars.
            double sum = 0.0;
            for (std::size_t k = 1; k <= i; ++k) {
                sum += px.Price(k, source);
            }
            out[i] = sum / static_cast<double>(n - 1);
        } else if (i == n) {
            out[i] = (out[i - 1] * static_cast<double>(n - 1) + px.Price(i, source)) / period;
        } else {
            out[i] = (out[i - 1] * period - px.Price(i - n, source) + px.Price(i, source)) /
                     period;
        }
    }
}

void Weighted(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start, int period,
              PriceSource source) {
    const std::size_t n = static_cast<std::size_t>(period);
    for (std::size_t i = start; i < count; ++i) {
        const std::size_t first = i + 1 >= n ? i + 1 - n : 0;
        double sum = 0.0;
        double divisor = 0.0;
        double weight = period;
        for (std::size_t k = first; k <= i; ++k, weight -= 1.0) {
            sum += weight * px.Price(k, source);
            divisor += weight;
        }
        out[i] = sum / (divisor == 0.0 ? 1.0 : divisor);
    }
}

void Exponential(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start,
                 int period, PriceSource source) {
    const double a = 2.0 / (period + 1);
    if (start == 0) {
        out[0] = px.Price(0, source);
        start = 1;
    }
    for (std::size_t i = start; i < count; ++i) {
        out[i] = ToSingle(px.Price(i, source) * a + (1 - a) * out[i - 1]);
    }
}

void Adaptive(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start, int period) {
    const std::size_t n = static_cast<std::size_t>(period);
    if (start == 0) {
        out[0] = 0.0;
        start = 1;
    }
    for (std::size_t i = start; i < count; ++i) {
        const double close = px.close[i];
        double er = 0.0;
        if (i > n) {
            double volatility = 0.0;
            for (std::size_t k = i - n + 1; k <= i; ++k) {
                volatility += std::fabs(px.close[k] - px.close[k - 1]);
            }
            if (volatility <= 0.0) {
                volatility = 1.0;
            }
            er = std::fabs(close - px.close[i - n]) / volatility;
        }
        const double root = er * 0.6022 + 0.0645;
        const double sc = root * root;
        out[i] = close * sc + (1 - sc) * out[i - 1];
    }
}

void Directional(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start,
                 int period) {
    const double a = 2.0 / (period + 1);
    if (start == 0) {
        out[0] = px.close[0];
        start = 1;
    }
    for (std::size_t i = start; i < count; ++i) {
        const BarPrices p = px.At(i);
        double q = p.close;
        if (p.open < p.close) {
            q = (p.high + p.close) / 2;
        } else if (p.open > p.close) {
            q = (p.low + p.close) / 2;
        }
        out[i] = ToSingle(q * a + (1 - a) * out[i - 1]);
    }
}

}  // namespace

void MovingAverage(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period,
                   MovingAverageType type, PriceSource source) {
    const std::size_t start = BeginRows(out, bars.size());
    if (start >= bars.size()) {
        return;
    }
    period = AtLeastOne(period);
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    switch (type) {
        case MovingAverageType::kWeighted:
            Weighted(px, count, out, start, period, source);
            break;
        case MovingAverageType::kExponential:
            Exponential(px, count, out, start, period, source);
            break;
        case MovingAverageType::kAdaptive:
            Adaptive(px, count, out, start, period);
            break;
        case MovingAverageType::kDirectional:
            Directional(px, count, out, start, period);
            break;
        default:
            Simple(px, count, out, start, period, source);
            break;
    }
}

}  // namespace indicators
