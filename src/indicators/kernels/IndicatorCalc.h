#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/SignalColumns.h"
#include "marketdata/BarColumns.h"
#include "marketdata/PriceRecord.h"
#include "platform/LargeMemory.h"

// The calculation context every indicator object embeds, and what all
// kernels share. A kernel is a free function of this namespace called as
//   Kernel(calc, bars, results..., parameters..., [cell], [signals], [scratch...])
// over read-only bars (index 0 the oldest) that the indicator object reads
// from its series. Results live in the object's vectors, one element per bar,
// kept between calls: a kernel resumes at the last filled row, so emptying
// the vectors makes it start over from bar 0. Kernels report no errors, take
// no locks, read no settings and never write the context.
namespace indicators {

// The bars a kernel reads: the records, and packed columns of their prices
// and volumes that the kernels' loops read instead of the records. A series
// passes the columns it keeps for its bars; bars of no series (a vector of
// records) get columns of their own, built on first use.
class Bars {
public:
    Bars() : Bars(std::span<const PriceRecord>()) {}
    Bars(std::span<const PriceRecord> records)
        : m_records(records), m_own(std::make_shared<marketdata::BarColumns>()), m_columns(m_own.get()) {}
    Bars(std::span<PriceRecord> records) : Bars(std::span<const PriceRecord>(records)) {}
    Bars(const std::vector<PriceRecord>& records) : Bars(std::span<const PriceRecord>(records)) {}
    // The columns must describe these records (or more bars of the same ones).
    Bars(std::span<const PriceRecord> records, marketdata::BarColumns& columns)
        : m_records(records), m_columns(&columns) {}

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const PriceRecord& operator[](std::size_t i) const { return m_records[i]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }
    // The first count bars, reading the same columns.
    Bars first(std::size_t count) const { return Bars(*this, m_records.first(count)); }

    marketdata::BarColumns::Prices PriceRow(PriceRecord::Row row) const {
        return m_columns->PriceRow(m_records, row);
    }
    // GetVolume of each bar when daily, else GetIntradayVolume, as doubles.
    const double* Volumes(bool daily) const { return m_columns->Volumes(m_records, daily); }

private:
    Bars(const Bars& whole, std::span<const PriceRecord> records)
        : m_records(records), m_own(whole.m_own), m_columns(whole.m_columns) {}

    std::span<const PriceRecord> m_records;
    std::shared_ptr<marketdata::BarColumns> m_own;
    marketdata::BarColumns* m_columns;
};

struct BarPrices {
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
};

// Result rows of multi-line kinds; a new row is all zeros.
template <std::size_t N>
using IndicatorRows = std::array<double, N>;
using IndicatorRows2 = IndicatorRows<2>;
using IndicatorRows3 = IndicatorRows<3>;
using IndicatorRows4 = IndicatorRows<4>;
using IndicatorRows5 = IndicatorRows<5>;
using IndicatorRows8 = IndicatorRows<8>;
using IndicatorRows10 = IndicatorRows<10>;
using IndicatorRows12 = IndicatorRows<12>;

// Any value outside the named ones computes the simple average.
enum class MovingAverageType : std::int32_t {
    kSimple = 0,
    kWeighted = 1,     // the oldest bar of the window weighted heaviest
    kExponential = 2,  // kept in single precision
    kAdaptive = 3,     // efficiency ratio, on the close only
    kDirectional = 4,  // exponential of a direction-dependent price, single precision
};

// The price a kernel picks from a bar; any value outside the named ones reads
// the open.
enum class PriceSource : std::int32_t {
    kOpen = 0,
    kHigh = 1,
    kLow = 2,
    kClose = 3,
    kAverage = 4,    // (open + high + low + close) / 4
    kMedian = 5,     // (high + low) / 2
    kLowerBody = 6,  // the lower of open and close
    kTypical = 7,    // (high + low + close) / 3
};

// The one bit of a signal cell's masks each indicator kind owns.
struct SignalBit {
    static constexpr std::uint32_t kWad = 0x1;
    static constexpr std::uint32_t kCci = 0x2;
    static constexpr std::uint32_t kCmf = 0x4;
    static constexpr std::uint32_t kDmi = 0x8;
    static constexpr std::uint32_t kMacd = 0x10;
    static constexpr std::uint32_t kMom = 0x20;
    static constexpr std::uint32_t kPpo = 0x40;
    static constexpr std::uint32_t kPvo = 0x80;
    static constexpr std::uint32_t kPrcr = 0x100;
    static constexpr std::uint32_t kRsi = 0x200;
    static constexpr std::uint32_t kSrsi = 0x400;
    static constexpr std::uint32_t kFsto = 0x800;
    static constexpr std::uint32_t kSsto = 0x1000;
    static constexpr std::uint32_t kTrix = 0x2000;
    static constexpr std::uint32_t kUlt = 0x4000;
    static constexpr std::uint32_t kPrcb = 0x8000;
    static constexpr std::uint32_t kMfi = 0x10000;
    static constexpr std::uint32_t kZz = 0x20000;
    static constexpr std::uint32_t kKst = 0x40000;
    static constexpr std::uint32_t kRlgl = 0x80000;
    static constexpr std::uint32_t kAdv = 0x100000;
    static constexpr std::uint32_t kCot = 0x200000;
    static constexpr std::uint32_t kPsar = 0x400000;
    static constexpr std::uint32_t kMa = 0x1000000;
    static constexpr std::uint32_t kAtro = 0x2000000;
};

// The cell a kind marks: pane kinds get their pane and slot from the caller,
// overlays always use the overlay cell of the price pane.
struct SignalCell {
    int pane = 0;
    int slot = 0;
};
inline constexpr SignalCell kOverlayCell{10, 4};

enum class Signal { kNone, kBuy, kSell };

// The series' signal columns a kernel marks, row i belonging to bar i. The
// caller grows the columns to the bar count before the call; a row beyond
// them is not marked, so no columns (the default) mark nothing.
class Signals {
public:
    Signals() = default;
    Signals(SignalColumns& columns) : m_columns(&columns) {}

    std::size_t size() const { return m_columns == nullptr ? 0 : m_columns->size(); }
    bool empty() const { return size() == 0; }
    // The cell's signal of a kind's bit at a row, as SignalColumns answers it.
    int GetSignal(std::size_t row, std::uint32_t bit, SignalCell cell) const {
        return m_columns == nullptr ? 0 : m_columns->GetSignal(row, bit, cell.pane, cell.slot);
    }

private:
    friend void MarkSignal(Signals signals, std::size_t row, std::uint32_t bit, SignalCell cell,
                           Signal signal);
    template <class Decide>
    friend void MarkRows(Signals signals, std::size_t first, std::size_t end, std::uint32_t bit,
                         SignalCell cell, Decide decide);

    SignalColumns* m_columns = nullptr;
};

// The side SignalMasks::Decide takes for a signal.
inline int SideOf(Signal signal) {
    return signal == Signal::kBuy ? 1 : signal == Signal::kSell ? -1 : 0;
}

// Decides a kind's mark of one bar: clears the bit in both masks of the
// cell, then sets it in the buy or sell mask. Other kinds' bits stay as they
// are. A row beyond the columns or a cell outside the grid marks nothing.
inline void MarkSignal(Signals signals, std::size_t row, std::uint32_t bit, SignalCell cell, Signal signal) {
    if (signals.m_columns != nullptr) {
        signals.m_columns->Mark(row, cell.pane, cell.slot, bit, SideOf(signal));
    }
}

// Marks rows first to end - 1 with a kind's bit: bar 0 with no signal, as it
// has no bar before it to cross from, any other as decide(row) says, called
// for each in ascending order (so it may carry state from row to row). A
// kernel marks in a loop of its own after its computation's, or hands its
// whole row step in as decide, inlined by force: the compiler keeps a loop's
// running values in memory across any call the loop may make, a longer link
// in every chain of the computation. Without columns, or for a cell outside
// the grid, there is no loop at all; MarkedEnd says how far it goes. The
// cell's column is looked up once: until the first buy or sell there may be
// none, and rows without a signal need none.
template <class Decide>
void MarkRows(Signals signals, std::size_t first, std::size_t end, std::uint32_t bit, SignalCell cell,
              Decide decide) {
    end = std::min(end, signals.size());
    if (first >= end || !SignalColumns::IsCell(cell.pane, cell.slot)) {
        return;
    }
    // Each signal's masks to set, by the signal's value: a load a row
    // instead of the tests turning a signal into a side.
    const std::uint64_t keep = ~SignalMasks::Word(bit, bit);
    const std::array<std::uint64_t, 3> set = {0, SignalMasks::Word(bit, 0), SignalMasks::Word(0, bit)};
    static_assert(static_cast<int>(Signal::kBuy) == 1 && static_cast<int>(Signal::kSell) == 2);
    SignalColumns& columns = *signals.m_columns;
    SignalMasks* column = columns.Find(cell.pane, cell.slot);
    if (first == 0) {
        if (column != nullptr) {
            column[0].Apply(keep, 0);
        }
        first = 1;
    }
    std::size_t row = first;
    for (; column == nullptr && row < end; ++row) {
        const Signal signal = decide(row);
        if (signal != Signal::kNone) {
            column = columns.Column(cell.pane, cell.slot);
            column[row].Apply(keep, set[static_cast<std::size_t>(signal)]);
        }
    }
    for (; row < end; ++row) {
        column[row].Apply(keep, set[static_cast<std::size_t>(decide(row))]);
    }
}

// The end of the rows MarkRows(signals, first, end, ..., cell, decide), with
// first above 0, asks decide for: none for a cell outside the grid, else
// those within the columns. A kernel whose decide computes its rows computes
// the rows from there to end in a loop of its own.
inline std::size_t MarkedEnd(Signals signals, std::size_t first, std::size_t end, SignalCell cell) {
    if (first >= end || !SignalColumns::IsCell(cell.pane, cell.slot)) {
        return first;
    }
    return std::clamp(signals.size(), first, end);
}

// Kernels that compute and mark in stretches take this many rows at a time:
// the marks read the stretch's rows, or the marks decided with them, while
// they are still in the cache, where a pass over all of them would read them
// back from memory.
inline constexpr std::size_t kMarkBlock = 512;

// The row a computation starts at: the last filled one (recomputed, as the
// forming bar may have changed), or 0 for empty results.
inline std::size_t ResumeRow(std::size_t filled) {
    return filled == 0 ? 0 : filled - 1;
}

// Resizes rows to count (new rows value-initialised), keeping a quarter more
// room, mapped at once, when it must grow (plat::ReserveRows): a chart then
// takes its next new bars without moving every row vector at once, and
// without a page fault every few rows of a long series.
template <class T>
void ResizeRows(std::vector<T>& rows, std::size_t count) {
    plat::ReserveRows(rows, count);
    rows.resize(count);
}

// Takes the start row from a result vector's size on entry and resizes it to
// the bar count (new rows zero; fewer bars shorten it, leaving no row to do).
template <class T>
std::size_t BeginRows(std::vector<T>& results, std::size_t barCount) {
    const std::size_t start = ResumeRow(results.size());
    ResizeRows(results, barCount);
    return start;
}

// The start row as BeginRows takes it, for a kernel that appends each row it
// computes, from a zero row, in ascending order: the results are cut to the
// start row (with room for the bar count), so every row is written once
// instead of cleared and then written.
template <class T>
std::size_t BeginAppend(std::vector<T>& results, std::size_t barCount) {
    const std::size_t start = std::min(ResumeRow(results.size()), barCount);
    results.resize(start);
    plat::ReserveRows(results, barCount);
    return start;
}

// Appends a row within the room BeginAppend keeps for the bar count, for a
// kernel that appends at most that many. Telling the compiler that the vector
// never grows takes the reallocating call out of the loop: no vector register
// survives a call, so with it there the running values would live in memory,
// and so would the vector's end. (The sanitised tests trap if it grew.)
// Inlined by force for the same reason.
template <class T>
__attribute__((always_inline)) inline void AppendWithinRoom(std::vector<T>& rows, const T& row) {
    if (rows.size() == rows.capacity()) {
        __builtin_unreachable();
    }
    rows.emplace_back(row);
}

// Stores a smoothing step through single precision, as the kernels that
// name such a step do. The empty asm makes the single-precision value a
// value of its own: GCC 12's vectoriser, packing two such steps of a row
// into one register, otherwise stores the unrounded double.
inline double ToSingle(double value) {
    float single = static_cast<float>(value);
    asm("" : "+x"(single));
    return static_cast<double>(single);
}

// Periods from settings or files may be 0 or negative; kernels compute with
// at least 1 so no window is empty and no division by the period is by 0.
inline int AtLeastOne(int period) {
    return period < 1 ? 1 : period;
}

// The four prices of the row a context reads, as packed columns resolved
// once per kernel call: what the kernels' loops read.
struct PriceColumns {
    const double* open = nullptr;
    const double* high = nullptr;
    const double* low = nullptr;
    const double* close = nullptr;

    BarPrices At(std::size_t i) const { return {open[i], high[i], low[i], close[i]}; }

    // The price of a PriceSource at bar i.
    double Price(std::size_t i, PriceSource source) const {
        switch (source) {
            case PriceSource::kHigh:
                return high[i];
            case PriceSource::kLow:
                return low[i];
            case PriceSource::kClose:
                return close[i];
            case PriceSource::kAverage:
                return (open[i] + high[i] + low[i] + close[i]) / 4;
            case PriceSource::kMedian:
                return (high[i] + low[i]) / 2;
            case PriceSource::kLowerBody:
                return close[i] <= open[i] ? close[i] : open[i];
            case PriceSource::kTypical:
                return (high[i] + low[i] + close[i]) / 3;
            default:
                return open[i];
        }
    }
};

// Calls f with a function of the bar index giving the price of source,
// chosen once: the loops inside f then read their price without a switch.
template <class F>
void WithPrice(const PriceColumns& px, PriceSource source, F f) {
    switch (source) {
        case PriceSource::kHigh:
            return f([p = px.high](std::size_t i) { return p[i]; });
        case PriceSource::kLow:
            return f([p = px.low](std::size_t i) { return p[i]; });
        case PriceSource::kClose:
            return f([p = px.close](std::size_t i) { return p[i]; });
        case PriceSource::kAverage:
        case PriceSource::kMedian:
        case PriceSource::kLowerBody:
        case PriceSource::kTypical:
            return f([px, source](std::size_t i) { return px.Price(i, source); });
        default:
            return f([p = px.open](std::size_t i) { return p[i]; });
    }
}

// Field order and defaults as the indicator object's constructor leaves them;
// its Calculate sets all four before each kernel call.
struct IndicatorCalc {
    std::int32_t PriceRow = 0;     // 0 trade, 1 bid, 2 ask, other values trade
    bool CloseForHighLow = false;  // high and low read the close of the same row
    bool ExcludeLastBar = false;   // leave the forming bar out (read by few kernels)
    bool UseHeikinAshi = false;    // read the fourth (Heikin-Ashi) row whatever PriceRow says

    // The columns of the row this context reads; with CloseForHighLow the
    // high and low columns are the close.
    PriceColumns Columns(Bars bars) const {
        const marketdata::BarColumns::Prices row = bars.PriceRow(Row());
        if (CloseForHighLow) {
            return {row.open, row.close, row.close, row.close};
        }
        return {row.open, row.high, row.low, row.close};
    }

    // Single reads, for the few places outside a kernel's loop.
    double Open(Bars bars, std::size_t i) const { return Columns(bars).open[i]; }
    double High(Bars bars, std::size_t i) const { return Columns(bars).high[i]; }
    double Low(Bars bars, std::size_t i) const { return Columns(bars).low[i]; }
    double Close(Bars bars, std::size_t i) const { return Columns(bars).close[i]; }
    BarPrices Prices(Bars bars, std::size_t i) const { return Columns(bars).At(i); }
    double Price(Bars bars, std::size_t i, PriceSource source) const {
        return Columns(bars).Price(i, source);
    }

private:
    // The row the reads take.
    PriceRecord::Row Row() const {
        if (UseHeikinAshi) {
            return PriceRecord::kSmoothedRow;
        }
        if (PriceRow == 1) {
            return PriceRecord::kBidRow;
        }
        return PriceRow == 2 ? PriceRecord::kAskRow : PriceRecord::kTradeRow;
    }
};

}  // namespace indicators
