#include "indicators/kernels/MovingAverages.h"

#include <cmath>

#include "indicators/kernels/WindowScan.h"

namespace indicators {
namespace {

// Each kind appends rows start to count - 1 to out, which holds the rows
// before start.

template <class Price>
void Simple(Price price, std::size_t count, std::vector<double>& out, std::size_t start, int period) {
    const std::size_t n = static_cast<std::size_t>(period);
    for (std::size_t i = start; i < count; ++i) {
        double value = 0.0;
        if (n == 1) {
            value = i == 0 ? 0.0 : price(i);
        } else if (i + 1 < n) {
            value = 0.0;
        } else if (i + 1 == n) {
            // The first value leaves bar 0 out: a mean of n - 1 bars.
            double sum = 0.0;
            for (std::size_t k = 1; k <= i; ++k) {
                sum += price(k);
            }
            value = sum / static_cast<double>(n - 1);
        } else if (i == n) {
            value = (out[i - 1] * static_cast<double>(n - 1) + price(i)) / period;
        } else {
            value = (out[i - 1] * period - price(i - n) + price(i)) / period;
        }
        out.push_back(value);
    }
}

template <class Price>
void Weighted(Price price, std::size_t count, std::vector<double>& out, std::size_t start, int period) {
    const std::size_t n = static_cast<std::size_t>(period);
    // A window that starts at bar 0 has fewer weights.
    auto partial = [&](std::size_t i) {
        const std::size_t first = i + 1 >= n ? i + 1 - n : 0;
        double sum = 0.0;
        double divisor = 0.0;
        double weight = period;
        for (std::size_t k = first; k <= i; ++k, weight -= 1.0) {
            sum += weight * price(k);
            divisor += weight;
        }
        return sum / (divisor == 0.0 ? 1.0 : divisor);
    };
    std::size_t i = start;
    for (; i < count && i + 1 < n; ++i) {
        out.push_back(partial(i));
    }
    // Full windows: the divisor is the same whole number for each, and eight
    // rows' sums run side by side over a packed copy of their prices, two
    // rows to a vector register.
    double divisor = 0.0;
    for (double weight = period; weight > 0.0; weight -= 1.0) {
        divisor += weight;
    }
    constexpr std::size_t kLanes = 8;
    std::vector<double> window(i + kLanes <= count ? n + kLanes - 1 : 0);  // none for a row or two
    for (; i + kLanes <= count; i += kLanes) {
        const std::size_t first = i + 1 - n;
        for (std::size_t k = 0; k < window.size(); ++k) {
            window[k] = price(first + k);
        }
        const auto sums = WeightedWindowSums<kLanes>(window.data(), n, period);
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            out.push_back(sums[lane] / divisor);
        }
    }
    for (; i < count; ++i) {
        out.push_back(partial(i));
    }
}

template <class Price>
void Exponential(Price price, std::size_t count, std::vector<double>& out, std::size_t start, int period) {
    const double a = 2.0 / (period + 1);
    if (start == 0) {
        out.push_back(price(0));
        start = 1;
    }
    double previous = out[start - 1];
    for (std::size_t i = start; i < count; ++i) {
        previous = ToSingle(price(i) * a + (1 - a) * previous);
        out.push_back(previous);
    }
}

void Adaptive(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start,
              int period) {
    const std::size_t n = static_cast<std::size_t>(period);
    if (start == 0) {
        out.push_back(0.0);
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
        out.push_back(close * sc + (1 - sc) * out[i - 1]);
    }
}

void Directional(const PriceColumns& px, std::size_t count, std::vector<double>& out, std::size_t start,
                 int period) {
    const double a = 2.0 / (period + 1);
    if (start == 0) {
        out.push_back(px.close[0]);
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
        out.push_back(ToSingle(q * a + (1 - a) * out[i - 1]));
    }
}

}  // namespace

void MovingAverage(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period,
                   MovingAverageType type, PriceSource source) {
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(out, count);
    if (start >= count) {
        return;
    }
    period = AtLeastOne(period);
    const PriceColumns px = calc.Columns(bars);
    switch (type) {
        case MovingAverageType::kWeighted:
            WithPrice(px, source, [&](auto price) { Weighted(price, count, out, start, period); });
            break;
        case MovingAverageType::kExponential:
            WithPrice(px, source, [&](auto price) { Exponential(price, count, out, start, period); });
            break;
        case MovingAverageType::kAdaptive:
            Adaptive(px, count, out, start, period);
            break;
        case MovingAverageType::kDirectional:
            Directional(px, count, out, start, period);
            break;
        default:
            WithPrice(px, source, [&](auto price) { Simple(price, count, out, start, period); });
            break;
    }
}

}  // namespace indicators
