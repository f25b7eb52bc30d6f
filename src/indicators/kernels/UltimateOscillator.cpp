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
    explicit RecentTerms(std::size_t longest) : m_mask(std::bit_ceil(2 * longest) - 1), m_terms(m_mask + 1) {}

    LanePair operator[](std::size_t k) const { return m_terms[k & m_mask]; }
    void Set(std::size_t k, LanePair terms) { m_terms[k & m_mask] = terms; }

private:
    std::size_t m_mask;
    std::vector<LanePair> m_terms;
};

// The sums (pressure, range) of the three windows ending at one row.
struct RowSums {
    LanePair shortest, middle, longest;
};

// The sums of buying pressure and true range over the three window lengths,
// as SlidingSums rounds them (blocks cut at multiples of the length, no term
// ever taken off), kept row by row so that the windows share one pass over
// the bars. A window's sums at row i are those of its block's terms up to i,
// added in ascending order, plus those of the terms before the block that it
// still covers, added from the newest back.
class UltimateWindows {
public:
    // Lengths in ascending order. Ready for rows from first on; recent holds
    // the terms of the 2 x longest bars before first.
    UltimateWindows(std::size_t shortest, std::size_t middle, std::size_t longest, std::size_t first,
                    const RecentTerms& recent)
        : m_short(shortest, first, recent), m_middle(middle, first, recent), m_long(longest, first, recent) {}

    // The sums of the windows ending at row i, given row i's terms and those
    // of the rows before it.
    RowSums Sums(std::size_t i, LanePair terms, const RecentTerms& recent) {
        if (i == m_short.next || i == m_middle.next || i == m_long.next) {
            BeginBlocks(i, recent);
        }
        return {m_short.Add(i, terms), m_middle.Add(i, terms), m_long.Add(i, terms)};
    }

private:
    struct Window {
        Window(std::size_t length, std::size_t first, const RecentTerms& recent)
            : n(length), next(first - first % n + n), own(n) {
            // A block's last row has its block's sums alone: -0.0 added to
            // them leaves them as they are, whatever their sign.
            own[0] = LanePair{-0.0, -0.0};
            const std::size_t cut = next - n;
            // Indexes below 0 add nothing: before the first block the sums
            // stay 0.
            if (cut > 0) {
                AddBack(cut, recent);
            }
            for (std::size_t k = cut; k < first; ++k) {
                from += recent[k];  // a pass begun inside the block
            }
        }
        // sums may point into own.
        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;

        // own[d], d > 0: the sums of the d terms before a block beginning at
        // cut, added from the newest back.
        void AddBack(std::size_t cut, const RecentTerms& recent) {
            LanePair sums{};
            for (std::size_t d = 1; d < n; ++d) {
                sums += recent[cut - d];
                own[d] = sums;
            }
        }

        // Begins a block at row i, the sums of the terms before it read from
        // before (laid out as own).
        void Begin(std::size_t i, const LanePair* before) {
            next = i + n;
            sums = before;
            from = LanePair{};
        }

        // The window's sums at row i of its block, given row i's terms.
        LanePair Add(std::size_t i, LanePair terms) {
            from += terms;
            return sums[next - 1 - i] + from;
        }

        std::size_t n;
        std::size_t next;  // the row the next block begins at
        std::vector<LanePair> own;
        const LanePair* sums = own.data();  // by distance from the block's last row
        LanePair from{};                    // the block's terms so far
    };

    // Begins the blocks of the windows that begin one at row i. They all
    // begin with the same additions, from the newest term back: the longest
    // of them adds them, the others read theirs from it.
    void BeginBlocks(std::size_t i, const RecentTerms& recent) {
        const LanePair* shared = nullptr;
        auto begin = [&](Window& window) {
            if (i == window.next) {
                if (shared == nullptr) {
                    window.AddBack(i, recent);
                    shared = window.own.data();
                }
                window.Begin(i, shared);
            }
        };
        begin(m_long);
        begin(m_middle);
        begin(m_short);
    }

    Window m_short;
    Window m_middle;
    Window m_long;
};

// Pressure over range in each lane, 0.5 where there is no range.
LanePair Ratios(LanePair pressures, LanePair ranges) {
    const LaneMask none = ranges == LanePair{};
    const LanePair half = {0.5, 0.5};
    return reinterpret_cast<LanePair>((reinterpret_cast<LaneMask>(pressures / ranges) & ~none) |
                                      (reinterpret_cast<LaneMask>(half) & none));
}

// The oscillator of two rows, one in each lane, in its order: (short x 4 / 7
// + middle x 2 / 7 + long x 1 / 7) x 100. The rows' divisions go two by two,
// the divider being what bounds the loop, and neither row waits for a
// division of the other.
LanePair Oscillators(const RowSums& a, const RowSums& b) {
    auto ratios = [](LanePair first, LanePair second) {
        return Ratios(LanePair{first[0], second[0]}, LanePair{first[1], second[1]});
    };
    return (ratios(a.shortest, b.shortest) * 4 / 7 + ratios(a.middle, b.middle) * 2 / 7 +
            ratios(a.longest, b.longest) / 7) *
           100;
}

// Rows are computed and marked this many at a time, so the marks read
// values still in the cache.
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
    UltimateWindows windows(shortest, middle, longest, first, recent);
    for (std::size_t begin = first; begin < count; begin += kRun) {
        const std::size_t end = std::min(count, begin + kRun);
        // Inlined by force: called twice a loop, it would otherwise be a call
        // that keeps the running sums in memory.
        auto rowSums = [&](std::size_t i) __attribute__((always_inline)) {
            const double range = TrueRange(px, i);
            AppendWithinRoom(trueRanges, range);
            const LanePair terms = {pressure(i), range};
            recent.Set(i, terms);
            return windows.Sums(i, terms, recent);
        };
        std::size_t i = begin;
        for (; i + 1 < end; i += 2) {
            const RowSums a = rowSums(i);
            const LanePair two = Oscillators(a, rowSums(i + 1));
            AppendWithinRoom(values, two[0]);
            AppendWithinRoom(values, two[1]);
        }
        if (i < end) {
            const RowSums a = rowSums(i);
            AppendWithinRoom(values, Oscillators(a, a)[0]);
        }
        // Marked run by run, while the run's values are still in the cache.
        MarkRows(signals, begin, end, SignalBit::kUlt, cell, [&](std::size_t row) {
            const double before = values[row - 1];
            if (before <= threshold2 && threshold2 < values[row]) {
                return Signal::kBuy;
            }
            if (before >= threshold1 && threshold1 > values[row]) {
                return Signal::kSell;
            }
            return Signal::kNone;
        });
    }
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
