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

// The Williams line at bar k (k >= 1) from the line at bar k - 1: up by
// close - low on a higher close, down by high - close on a lower one.
inline double WadStep(const PriceColumns& px, std::size_t k, double line) {
    const double close = px.close[k];
    const double previousClose = px.close[k - 1];
    const double up = line + (close - px.low[k]);
    const double down = line - (px.high[k] - close);
    return previousClose < close ? up : previousClose > close ? down : line;
}

// Row i's average from the sum of its window: fewer than n bars at the start.
// i and n are whole numbers, held exactly as doubles, so a pass may count
// rows in a double instead of converting each row's number.
inline double WadAverage(double sum, double i, double n) {
    return sum / std::min(i, n);
}

// A row's mark from the row before: a buy where the line crosses up through
// its average, a sell where it crosses down.
inline Signal WadCross(const IndicatorRows2& before, const IndicatorRows2& row) {
    if (before[1] >= before[0] && row[1] < row[0]) {
        return Signal::kBuy;
    }
    if (before[1] <= before[0] && row[1] > row[0]) {
        return Signal::kSell;
    }
    return Signal::kNone;
}

// Whole blocks of the Williams A/D, block by block from a block cut: for
// the block at cut c (a multiple of n), rows c + 1 to c + n, whose averages
// are of the lines of bars c to c + n - 1 and those before. The sums are
// SlidingSums<1>'s over the lines, bit for bit. SlidingSums adds the part of
// each window before the cut when its block begins, a chain of n - 1
// additions that holds up every row; here the line runs a block ahead of
// the rows, so that chain for the next block takes one step a row beside
// the current block's rows, in the same order of additions.
class WadBlocks {
public:
    // Ready for the block at cut c, rows 0 to c present.
    WadBlocks(const PriceColumns& px, const std::vector<IndicatorRows2>& rows, std::size_t n, std::size_t c)
        : m_px(px), m_n(n), m_buffers(4 * n), m_line(rows[c][0]), m_last(rows[c]) {
        double sum = 0.0;
        for (std::size_t j = n; j-- > 1;) {
            if (c > 0) {
                sum += rows[c + j - n][0];
            }
            m_before[j] = sum;
        }
        m_lines[0] = m_line;
        for (std::size_t t = 1; t < n; ++t) {
            m_line = WadStep(px, c + t, m_line);
            m_lines[t] = m_line;
        }
    }
    // The buffers' pointers point into m_buffers.
    WadBlocks(const WadBlocks&) = delete;
    WadBlocks& operator=(const WadBlocks&) = delete;

    // Appends the rows of up to `blocks` blocks from cut c, each with all the
    // bars of the block after it below count, and decides their marks into
    // marks (unless null), a row's mark from the row before. Returns the cut
    // after them.
    // Out of line, and the carried values copied into locals: a call between
    // stretches (the marking) would otherwise keep them in memory in the
    // loop, a store and a load in every link of the line's chain.
    __attribute__((noinline)) std::size_t Stretch(std::vector<IndicatorRows2>& rows, std::size_t c,
                                                  std::size_t blocks, std::size_t count, Signal* marks) {
        const std::size_t n = m_n;
        double line = m_line;
        IndicatorRows2 last = m_last;
        double* before = m_before;
        double* ahead = m_ahead;
        double* lines = m_lines;
        double* nextLines = m_nextLines;
        const double full = static_cast<double>(n);
        double rowNumber = static_cast<double>(c + 1);  // whole numbers, counted without rounding
        for (; blocks > 0 && c + 2 * n <= count; --blocks, c += n) {
            double from = 0.0;  // the block's lines so far
            double sums = 0.0;  // the next block's lines before its cut, from the newest back
            for (std::size_t t = 0; t < n; ++t) {
                line = WadStep(m_px, c + n + t, line);
                nextLines[t] = line;
                from += lines[t];
                double window = from;
                double rowLine = nextLines[0];
                if (t + 1 < n) {
                    sums += lines[n - 1 - t];
                    ahead[n - 1 - t] = sums;
                    window = before[t + 1] + from;
                    rowLine = lines[t + 1];
                }
                const IndicatorRows2 now = {rowLine, WadAverage(window, rowNumber, full)};
                rowNumber += 1.0;
                AppendWithinRoom(rows, now);
                if (marks != nullptr) {
                    *marks++ = WadCross(last, now);
                }
                last = now;
            }
            std::swap(lines, nextLines);
            std::swap(before, ahead);
        }
        m_line = line;
        m_last = last;
        m_before = before;
        m_ahead = ahead;
        m_lines = lines;
        m_nextLines = nextLines;
        return c;
    }

private:
    const PriceColumns& m_px;
    std::size_t m_n;
    std::vector<double> m_buffers;
    // m_before[j]: the lines of bars c - n + j to c - 1 (j = 1 .. n - 1)
    // added from the newest back, 0 before the first block; m_ahead: the same
    // for the next block. m_lines, m_nextLines: the lines of the block's bars
    // and of the next block's.
    double* m_before = m_buffers.data();
    double* m_ahead = m_before + m_n;
    double* m_lines = m_ahead + m_n;
    double* m_nextLines = m_lines + m_n;
    double m_line;          // the newest line computed
    IndicatorRows2 m_last;  // the newest row appended
};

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
    for (std::size_t begin = first; begin < count; begin += kMarkBlock) {
        const std::size_t end = std::min(count, begin + kMarkBlock);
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
    const std::size_t start = BeginAppend(rows, count);
    const PriceColumns px = calc.Columns(bars);
    if (start == 0 && count > 0) {
        // The average is of the bars before this one: the first bar has
        // none, so no value, and no mark can follow from it on the next bar.
        AppendWithinRoom(rows, IndicatorRows2{0.0, std::numeric_limits<double>::quiet_NaN()});
        MarkSignal(signals, 0, SignalBit::kWad, cell, Signal::kNone);
    }
    const std::size_t first = std::max<std::size_t>(start, 1);
    if (first >= count) {
        return;
    }
    // Rows from to end - 1 through SlidingSums over the stored lines: the
    // rows up to the first block cut and those too near the end for
    // WadBlocks. Row i averages the lines of the n bars before it, the
    // window ending at i - 1.
    auto rowByRow = [&](std::size_t from, std::size_t end) {
        if (from >= end) {
            return;
        }
        double previous = rows[from - 1][0];
        auto line = [&rows](std::size_t k, std::size_t) { return std::array<double, 1>{rows[k][0]}; };
        SlidingSums<1>(n, from - 1, end - 1, line,
                       [&](std::size_t before, const std::array<double, 1>& sum, std::size_t) {
                           const std::size_t i = before + 1;
                           previous = WadStep(px, i, previous);
                           AppendWithinRoom(
                               rows, IndicatorRows2{previous, WadAverage(sum[0], static_cast<double>(i),
                                                                         static_cast<double>(n))});
                       });
        MarkRows(signals, from, end, SignalBit::kWad, cell,
                 [&rows](std::size_t i) { return WadCross(rows[i - 1], rows[i]); });
    };
    // The first row from first whose window ends at a block cut (row cut +
    // 1): whole blocks of rows begin there.
    const std::size_t head = (first - 1) % n == 0 ? first : first - 1 - (first - 1) % n + n + 1;
    rowByRow(first, std::min(head, count));
    if (head >= count) {
        return;
    }
    std::size_t c = head - 1;
    if (c + 2 * n <= count) {
        WadBlocks blocks(px, rows, n, c);
        // A stretch's marks are decided with its rows, and stored together.
        const std::size_t blocksPerStretch = std::max<std::size_t>(1, kMarkBlock / n);
        std::vector<Signal> marks(blocksPerStretch * n);
        while (c + 2 * n <= count) {
            const std::size_t from = c;
            c = blocks.Stretch(rows, c, blocksPerStretch, count, signals.empty() ? nullptr : marks.data());
            MarkRows(signals, from + 1, c + 1, SignalBit::kWad, cell,
                     [&](std::size_t i) { return marks[i - from - 1]; });
        }
    }
    rowByRow(c + 1, count);
}

}  // namespace indicators
