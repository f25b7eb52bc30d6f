#include "indicators/kernels/DirectionalMovement.h"

#include <algorithm>
#include <cmath>

#include "indicators/kernels/WindowScan.h"

namespace indicators {
namespace {

struct Rules {
    bool trendFilter;
    bool turningPoint;
    double threshold;
};

// The side the directional indicators cross to from prev to row: a buy when
// +DI rises above -DI, a sell when it falls below, else kNone. Every row asks
// it, so it stays small enough to inline; the filters run at crossings only.
Signal CrossingOf(const IndicatorRows10& prev, const IndicatorRows10& row) {
    using C = DmiColumn;
    if (prev[C::kMinusDi] >= prev[C::kPlusDi] && row[C::kMinusDi] < row[C::kPlusDi]) {
        return Signal::kBuy;
    }
    if (prev[C::kMinusDi] <= prev[C::kPlusDi] && row[C::kMinusDi] > row[C::kPlusDi]) {
        return Signal::kSell;
    }
    return Signal::kNone;
}

// The signal a crossing leaves after the trend and turning-point filters
// (kNone when filtered out). Inlined by force: the computation's loop asks
// it at crossings, and a call there, however rare, would keep the loop's
// running values in memory.
__attribute__((always_inline)) inline Signal Filtered(Signal crossing, const IndicatorRows10& prev,
                                                      const IndicatorRows10& row, const Rules& rules) {
    using C = DmiColumn;
    if (rules.trendFilter && !(rules.threshold / 100 < row[C::kAdx])) {
        crossing = Signal::kNone;
    }
    if (rules.turningPoint) {
        const double dPlus = row[C::kPlusDi] - prev[C::kPlusDi];
        const double dMinus = row[C::kMinusDi] - prev[C::kMinusDi];
        const double dAdx = row[C::kAdx] - prev[C::kAdx];
        // A crossing always moves the two lines differently, so dMinus != dPlus.
        const double t = (row[C::kPlusDi] + (dMinus - dPlus) - row[C::kMinusDi]) / (dMinus - dPlus);
        const double level = row[C::kPlusDi] + (dPlus * t - dPlus);
        const double adxThere = dAdx * t + (row[C::kAdx] - dAdx);
        if (!(level < adxThere)) {
            crossing = Signal::kNone;
        }
    }
    return crossing;
}

// Two quotients, a / c and b / d, from one packed division. The divider is
// what the rows wait on, and it takes a pair in the time of one; each lane
// rounds as a division of its own, so the values are those of two.
struct Quotients {
    double first;
    double second;
};
Quotients DivideTwo(double a, double b, double c, double d) {
    const LanePair q = LanePair{a, b} / LanePair{c, d};
    return {q[0], q[1]};
}

// A crossing waiting for its extreme-point confirmation.
struct Pending {
    Signal signal = Signal::kNone;
    double extreme = 0.0;
};

// The pending crossing as a computation from bar 0 would hold it on reaching
// row first: the last crossing before it, unless a later bar confirmed it.
Pending PendingBefore(const PriceColumns& px, const std::vector<IndicatorRows10>& rows, std::size_t first,
                      const Rules& rules) {
    Pending pending;
    std::size_t j = first;
    while (j-- > 1) {
        const Signal crossing = CrossingOf(rows[j - 1], rows[j]);
        if (crossing != Signal::kNone) {
            const Signal signal = Filtered(crossing, rows[j - 1], rows[j], rules);
            if (signal == Signal::kNone) {
                return pending;
            }
            pending = {signal, signal == Signal::kBuy ? px.high[j] : px.low[j]};
            break;
        }
    }
    if (pending.signal == Signal::kNone) {
        return pending;
    }
    for (std::size_t k = j + 1; k < first; ++k) {
        const bool confirmed =
            pending.signal == Signal::kBuy ? px.high[k] > pending.extreme : px.low[k] < pending.extreme;
        if (confirmed) {
            return {};
        }
    }
    return pending;
}

}  // namespace

void DMI(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows10>& rows, int diPeriod,
         int adxPeriod, bool trendFilter, bool turningPoint, bool extremePoint, double threshold,
         SignalCell cell, Signals signals) {
    using C = DmiColumn;
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    const std::size_t first = std::max<std::size_t>(1, BeginAppend(rows, count));
    if (bars.empty()) {
        return;
    }
    const double n = AtLeastOne(diPeriod);
    const double m = AtLeastOne(adxPeriod);

    const double range0 = px.high[0] - px.low[0];
    IndicatorRows10 row0{};
    row0[C::kTrueRange] = range0;
    row0[C::kTrueRangeSum] = range0;
    if (rows.empty()) {
        rows.push_back(row0);
    } else {
        rows[0] = row0;
    }

    const Rules rules{trendFilter, turningPoint, threshold};
    Pending pending = extremePoint ? PendingBefore(px, rows, std::min(first, count), rules) : Pending{};
    // Computes and appends the row of bar i (written once, not cleared
    // first) and returns its mark. The previous row stays in registers: the
    // sums and ADX are chains through it, and a read back from the row just
    // written would lengthen every link. The mark is decided from the same
    // registers, in the computation's own loop: that loop waits on the
    // chains, which leaves room for the mark's work. (Moved into a function
    // of its own, the decision left GCC 12 short of registers: it kept the
    // ADX in memory.)
    IndicatorRows10 prev = rows[first - 1];
    auto step = [&](std::size_t i) __attribute__((always_inline)) {
        const double high = px.high[i], low = px.low[i];
        const double prevHigh = px.high[i - 1], prevLow = px.low[i - 1];
        const double prevClose = px.close[i - 1];
        IndicatorRows10 row{};

        row[C::kTrueRange] =
            std::max({std::fabs(high - low), std::fabs(high - prevClose), std::fabs(low - prevClose)});
        const double up = std::max(high - prevHigh, 0.0);
        const double down = std::max(prevLow - low, 0.0);
        row[C::kPlusDm] = up > down ? up : 0.0;
        row[C::kMinusDm] = down > up ? down : 0.0;
        // The third sum's division stays alone: a partner from later in the
        // row would put that row's divisions on the sum's chain.
        const Quotients decay = DivideTwo(prev[C::kTrueRangeSum], prev[C::kPlusDmSum], n, n);
        row[C::kTrueRangeSum] = prev[C::kTrueRangeSum] - decay.first + row[C::kTrueRange];
        row[C::kPlusDmSum] = prev[C::kPlusDmSum] - decay.second + row[C::kPlusDm];
        row[C::kMinusDmSum] = prev[C::kMinusDmSum] - prev[C::kMinusDmSum] / n + row[C::kMinusDm];
        if (row[C::kTrueRangeSum] > 0) {
            const Quotients di = DivideTwo(row[C::kPlusDmSum], row[C::kMinusDmSum], row[C::kTrueRangeSum],
                                           row[C::kTrueRangeSum]);
            row[C::kPlusDi] = di.first;
            row[C::kMinusDi] = di.second;
        }
        const double diSum = row[C::kPlusDi] + row[C::kMinusDi];
        row[C::kDx] = diSum > 0 ? std::fabs(row[C::kPlusDi] - row[C::kMinusDi]) / diSum : 0.0;
        if (i >= 2) {
            row[C::kAdx] = m == 1 ? row[C::kDx] : ((m - 1) * prev[C::kAdx] + row[C::kDx]) / m;
        }
        AppendWithinRoom(rows, row);

        // A crossing's filtered signal, or with the extreme-point rule the
        // first later bar beyond the crossing bar's high (buy) or low (sell).
        Signal mark = Signal::kNone;
        const Signal crossing = CrossingOf(prev, row);
        if (crossing != Signal::kNone) {
            const Signal signal = Filtered(crossing, prev, row, rules);
            pending = {signal, signal == Signal::kBuy ? high : low};
            mark = extremePoint ? Signal::kNone : signal;
        } else if (extremePoint && pending.signal != Signal::kNone &&
                   (pending.signal == Signal::kBuy ? high > pending.extreme : low < pending.extreme)) {
            mark = pending.signal;
            pending = {};
        }
        prev = row;
        return mark;
    };
    // Rows beyond the columns, or all of them for a cell outside the grid,
    // are computed alone, their marks dropped.
    const std::size_t markEnd = MarkedEnd(signals, first, count, cell);
    MarkRows(signals, first, markEnd, SignalBit::kDmi, cell, step);
    for (std::size_t i = markEnd; i < count; ++i) {
        step(i);
    }
}

}  // namespace indicators
