#include "indicators/kernels/UltimateOscillator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <vector>

#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/WindowScan.h"

namespace indicators {

namespace {

// The terms (buying pressure, true range) of the latest bars, indexed by bar:
// enough for the windows' block sums to be added from them, so a bar's terms
// are computed once.
class RecentTerms {
public:
    explicit RecentTerms(std::size_t longest)
        : m_mask(std::bit_ceil(2 * longest) - 1), m_terms(m_mask + 1) {}

    LanePair operator[](std::size_t k) const { return m_terms[k & m_mask]; }
    void Set(std::size_t k, LanePair terms) { m_terms[k & m_mask] = terms; }

private:
    std::size_t m_mask;
    std::vector<LanePair> m_terms;
};

// The sums of buying pressure and true range over one window length, as
// SlidingSums rounds them (blocks cut at multiples of n, no term ever taken
// off), kept row by row so that the three windows share one pass over the
// bars.
class UltimateWindow {
public:
    // Ready for rows from first on; recent holds the terms of the 2n - 2
    // bars before first.
    UltimateWindow(std::size_t n, std::size_t first, const RecentTerms& recent)
        : m_n(n), m_cut(first - first % n), m_before(n) {
        BeginBlock(recent);
        for (std::size_t k = m_cut; k < first; ++k) {
            m_from += recent[k];  // a pass begun inside the block
        }
    }

    // The sums of the window ending at row i, the rows taken in ascending
    // order, given row i's terms and those of the n - 1 rows before it.
    LanePair Sums(std::size_t i, LanePair terms, const RecentTerms& recent) {
        if (i == m_cut + m_n) {
            m_cut = i;
            BeginBlock(recent);
        }
        m_from += terms;
        const std::size_t j = i + 1 - m_cut;
        return j < m_n ? m_before[j] + m_from : m_from;
    }

private:
    // m_before[j]: the sums of indexes cut - n + j to cut - 1, added from the
    // newest back; indexes below 0 add nothing.
    void BeginBlock(const RecentTerms& recent) {
        LanePair sums{};
        for (std::size_t j = m_n; j-- > 1;) {
            if (m_cut > 0) {
                sums += recent[m_cut + j - m_n];
            }
            m_before[j] = sums;
        }
        m_from = LanePair{};
    }

    std::size_t m_n;
    std::size_t m_cut;
    std::vector<LanePair> m_before;
    LanePair m_from{};
};

// Pressure over range in each lane, 0.5 where there is no range.
LanePair Ratios(LanePair pressures, LanePair ranges) {
    const LaneMask none = ranges == LanePair{};
    const LanePair half = {0.5, 0.5};
    return reinterpret_cast<LanePair>((reinterpret_cast<LaneMask>(pressures / ranges) & ~none) |
                                      (reinterpret_cast<LaneMask>(half) & none));
}

// The oscillator's sum in its order, (short x 4 / 7 + middle x 2 / 7 + long
// x 1 / 7) x 100, from the sums (pressure, range) of the three windows. Its
// six divisions go two by two in the lanes of three registers, the long
// window's ratio beside the short share's division by 7 (7 is never 0, so
// Ratios leaves that lane as it is): the divider is what bounds the loop.
double Oscillator(LanePair s, LanePair m, LanePair l) {
    const LanePair shortMiddle = Ratios(LanePair{s[0], m[0]}, LanePair{s[1], m[1]});
    const LanePair longShort = Ratios(LanePair{l[0], shortMiddle[0] * 4}, LanePair{l[1], 7});
    const LanePair middleLong = LanePair{shortMiddle[1] * 2, longShort[0]} / LanePair{7, 7};
    return (longShort[1] + middleLong[0] + middleLong[1]) * 100;
}

// Rows are computed this many at a time into buffers and appended a run at a
// time: a push_back per row keeps the vector's end in memory, a store and a
// load in each row, and its call on growing keeps the running sums there.
constexpr std::size_t kRun = 256;

}  // namespace

void UltimateOscillator(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period1,
                        int period2, int period3, double threshold1, double threshold2, SignalCell cell,
                        Signals signals, std::vector<double>& trueRanges) {
    const int p1 = AtLeastOne(period1);
    const int p2 = AtLeastOne(period2);
    const int p3 = AtLeastOne(period3);
    const auto longest = static_cast<std::size_t>(std::max({p1, p2, p3}));
    const auto shortest = static_cast<std::size_t>(std::min({p1, p2, p3}));
    const auto middle = static_cast<std::size_t>(p1 + p2 + p3) - longest - shortest;

    // Both columns resume at the earlier of their last rows and have every
    // row from there appended once, never cleared first.
    const std::size_t count = bars.size();
    const std::size_t first = std::min(BeginAppend(values, count), BeginAppend(trueRanges, count));
    values.resize(first);
    trueRanges.resize(first);
    const PriceColumns px = calc.Columns(bars);
    auto pressure = [&px](std::size_t k) {
        const double close = px.close[k];
        const double previousClose = k == 0 ? close : px.close[k - 1];
        return close - std::min(px.low[k], previousClose);
    };
    RecentTerms recent(longest);
    for (std::size_t k = first - std::min(first, 2 * longest); k < first; ++k) {
        recent.Set(k, LanePair{pressure(k), trueRanges[k]});
    }
    UltimateWindow shortWindow(shortest, first, recent);
    UltimateWindow middleWindow(middle, first, recent);
    UltimateWindow longWindow(longest, first, recent);
    std::array<double, kRun> ranges;
    std::array<double, kRun> results;
    for (std::size_t begin = first; begin < count; begin += kRun) {
        const std::size_t end = std::min(count, begin + kRun);
        for (std::size_t i = begin; i < end; ++i) {
            ranges[i - begin] = TrueRange(px, i);
        }
        trueRanges.insert(trueRanges.end(), ranges.begin(), ranges.begin() + (end - begin));
        for (std::size_t i = begin; i < end; ++i) {
            const LanePair terms = {pressure(i), ranges[i - begin]};
            recent.Set(i, terms);
            const LanePair s = shortWindow.Sums(i, terms, recent);
            const LanePair m = middleWindow.Sums(i, terms, recent);
            const LanePair l = longWindow.Sums(i, terms, recent);
            results[i - begin] = Oscillator(s, m, l);
        }
        values.insert(values.end(), results.begin(), results.begin() + (end - begin));
    }
    MarkRows(signals, first, count, SignalBit::kUlt, cell, [&](std::size_t i) {
        const double before = values[i - 1];
        if (before <= threshold2 && threshold2 < values[i]) {
            return Signal::kBuy;
        }
        if (before >= threshold1 && threshold1 > values[i]) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

void WilliamsAD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                SignalCell cell, Signals signals) {
    const auto n = static_cast<std::size_t>(AtLeastOne(period));
    const std::size_t count = bars.size();
    const std::size_t start = BeginRows(rows, count);
    const PriceColumns px = calc.Columns(bars);
    if (start == 0 && count > 0) {
        // The average is of the bars before this one: the first bar has
        // none, so no value, and no mark can follow from it on the next bar.
        rows[0] = {0.0, std::numeric_limits<double>::quiet_NaN()};
        MarkSignal(signals, 0, SignalBit::kWad, cell, Signal::kNone);
    }
    // Row i averages the lines of the n bars before it, the window ending at
    // i - 1; the previous line stays in a register, as the line is a chain
    // through it.
    const std::size_t first = std::max<std::size_t>(start, 1);
    if (first >= count) {
        return;
    }
    double previous = rows[first - 1][0];
    auto line = [&rows](std::size_t k, std::size_t) { return std::array<double, 1>{rows[k][0]}; };
    SlidingSums<1>(n, first - 1, count - 1, line,
                   [&](std::size_t before, const std::array<double, 1>& sum, std::size_t) {
                       const std::size_t i = before + 1;
                       const double close = px.close[i];
                       const double previousClose = px.close[before];
                       if (previousClose < close) {
                           previous += close - px.low[i];
                       } else if (previousClose > close) {
                           previous -= px.high[i] - close;
                       }
                       rows[i] = {previous, sum[0] / static_cast<double>(std::min(i, n))};
                   });
    MarkRows(signals, first, count, SignalBit::kWad, cell, [&rows](std::size_t i) {
        const IndicatorRows2& prev = rows[i - 1];
        const IndicatorRows2& row = rows[i];
        if (prev[1] >= prev[0] && row[1] < row[0]) {
            return Signal::kBuy;
        }
        if (prev[1] <= prev[0] && row[1] > row[0]) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

}  // namespace indicators
