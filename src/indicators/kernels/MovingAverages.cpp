#include "indicators/kernels/MovingAverages.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "indicators/kernels/WindowScan.h"

namespace indicators {
namespace {

// Each kind fills rows start to count - 1 of out, which holds the rows before
// start and has room for the others.

// The first rows of each phase of the simple average are written before its
// running part, so that loop holds no branch and carries the previous value
// in a register: the value is a chain through the row before, and a read
// back from the row just written would lengthen every link.
template <class Price>
void Simple(Price price, std::size_t count, std::vector<double>& out, std::size_t start, int period) {
    const std::size_t n = static_cast<std::size_t>(period);
    std::size_t i = start;
    if (n == 1) {
        if (i == 0) {
            out.push_back(0.0);
            i = 1;
        }
        for (; i < count; ++i) {
            out.push_back(price(i));
        }
        return;
    }
    for (; i < count && i + 1 < n; ++i) {
        out.push_back(0.0);
    }
    if (i < count && i + 1 == n) {
        // The first value leaves bar 0 out: a mean of n - 1 bars.
        double sum = 0.0;
        for (std::size_t k = 1; k <= i; ++k) {
            sum += price(k);
        }
        out.push_back(sum / static_cast<double>(n - 1));
        ++i;
    }
    if (i >= count) {
        return;
    }
    double previous = out[i - 1];
    if (i == n) {
        previous = (previous * static_cast<double>(n - 1) + price(i)) / period;
        out.push_back(previous);
        ++i;
    }
    for (; i < count; ++i) {
        previous = (previous * period - price(i - n) + price(i)) / period;
        out.push_back(previous);
    }
}

// The weighted average's full windows, rows first to count - 1 of rows. The
// window ending at i weighs bar k by i + 1 - k, that is (i + 1 - c) - (k - c)
// with c the start of the block of n bars the window ends in (blocks start at
// multiples of n): its weighted sum is (i + 1 - c) x the sum of its prices
// less the sum of (k - c) x price, where no factor exceeds n. Both sums are
// those SlidingSums<2> gives, bit for bit: the part of the window before the
// cut, summed from the newest back once for every start, plus the part from
// the cut, which grows by one term a row. The part before the next block's
// cut lies in this block, so its chain of additions takes one step a row
// beside this block's rows, instead of holding up the rows between blocks.
template <class Price>
void WeightedWindows(Price price, std::size_t n, std::size_t first, std::size_t count, double divisor,
                     double* rows) {
    // A bar's terms for a block: its price and (k - cut) x price. The weights
    // are whole numbers, counted in doubles without rounding.
    auto term = [&price](std::size_t k, double weight) {
        const double p = price(k);
        return LanePair{p, weight * p};
    };
    auto write = [&](std::size_t i, double factor, LanePair sums) {
        rows[i] = (factor * sums[0] - sums[1]) / divisor;
    };
    // before[j]: the sums of bars cut - n + j to cut - 1 (j = 1 .. n - 1);
    // bars below 0 add nothing. next: the same for the next block.
    std::vector<LanePair> before(n), next(n);
    std::size_t cut = first - first % n;
    LanePair sums{};
    for (std::size_t j = n; j-- > 1;) {
        if (cut > 0) {
            sums += term(cut + j - n, -static_cast<double>(n - j));
        }
        before[j] = sums;
    }
    std::size_t i = first;
    // Whole blocks with a block after them.
    for (; cut + n < count; cut += n) {
        LanePair from{};
        LanePair ahead{};
        double weight = 0.0;  // k - cut of the next row k
        // Row k's own terms, and its step of the next block's sums before
        // that block's cut: bar cut + n - 1 - (k - cut), weighing -(k - cut + 1).
        auto add = [&](std::size_t k) {
            from += term(k, weight);
            weight += 1.0;
            const std::size_t bar = 2 * cut + n - 1 - k;
            ahead += term(bar, -weight);
            next[bar - cut] = ahead;
        };
        for (std::size_t k = cut; k < i; ++k) {
            add(k);  // a pass begun inside the block
        }
        // Two rows at a time while two are left before the block's last:
        // write's formula lane by lane, one division for both.
        for (; i + 2 < cut + n; i += 2) {
            add(i);
            const LanePair early = before[i + 1 - cut] + from;
            const double earlyFactor = weight;
            add(i + 1);
            const LanePair late = before[i + 2 - cut] + from;
            const LanePair values =
                (LanePair{earlyFactor, weight} * LanePair{early[0], late[0]} - LanePair{early[1], late[1]}) /
                LanePair{divisor, divisor};
            std::memcpy(rows + i, &values, sizeof values);
        }
        for (; i + 1 < cut + n; ++i) {
            add(i);
            write(i, weight, before[i + 1 - cut] + from);
        }
        from += term(i, weight);
        write(i, weight + 1.0, from);
        ++i;
        std::swap(before, next);
    }
    // The last block, maybe cut short.
    LanePair from{};
    double weight = 0.0;
    for (std::size_t k = cut; k < i; ++k, weight += 1.0) {
        from += term(k, weight);
    }
    for (; i < count; ++i) {
        from += term(i, weight);
        weight += 1.0;
        const std::size_t j = i + 1 - cut;
        write(i, weight, j < n ? before[j] + from : from);
    }
}

template <class Price>
void Weighted(Price price, std::size_t count, std::vector<double>& out, std::size_t start, int period) {
    const std::size_t n = static_cast<std::size_t>(period);
    // A window that starts at bar 0 has fewer weights.
    std::size_t i = start;
    for (; i < count && i + 1 < n; ++i) {
        double sum = 0.0;
        double divisor = 0.0;
        double weight = period;
        for (std::size_t k = 0; k <= i; ++k, weight -= 1.0) {
            sum += weight * price(k);
            divisor += weight;
        }
        out.push_back(sum / (divisor == 0.0 ? 1.0 : divisor));
    }
    if (i >= count) {
        return;
    }
    // Full windows: the divisor is the same whole number for each.
    double divisor = 0.0;
    for (double weight = period; weight > 0.0; weight -= 1.0) {
        divisor += weight;
    }
    // Rows written in place: a loop that may call (a growing append) keeps
    // its running sums in memory.
    ResizeRows(out, count);
    WeightedWindows(price, n, i, count, divisor, out.data());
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
        AppendWithinRoom(out, previous);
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
