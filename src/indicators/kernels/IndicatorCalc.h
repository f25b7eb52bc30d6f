#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/SignalTable.h"
#include "marketdata/PriceRecord.h"

// The calculation context every indicator object embeds, and what all
// kernels share. A kernel is a free function of this namespace called as
//   Kernel(calc, bars, results..., parameters..., [cell], [signals], [scratch...])
// over a read-only span of bars (index 0 the oldest) that the indicator
// object copied from its series. Results live in the object's vectors, one
// element per bar, kept between calls: a kernel resumes at the last filled
// row, so emptying the vectors makes it start over from bar 0. Kernels report
// no errors, take no locks, read no settings and never write the context.
namespace indicators {

using Bars = std::span<const PriceRecord>;

// The series' signal tables, index i belonging to bar i. The caller grows the
// series' vector with cleared tables to the bar count before the call (the
// cleared table a marking row would otherwise append); a row beyond the span
// is not marked, so an empty span marks nothing.
using Signals = std::span<SignalTable>;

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

// The one bit of a signal-table cell each indicator kind owns.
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

// Decides a kind's mark of one bar: clears the bit in both grids of the cell,
// then sets it in the buy or sell grid. Other kinds' bits stay as they are.
// A row beyond the span or a cell outside the grids marks nothing.
inline void MarkSignal(Signals signals, std::size_t row, std::uint32_t bit, SignalCell cell, Signal signal) {
    if (row >= signals.size() || cell.pane < 0 || cell.pane >= SignalTable::kPanes || cell.slot < 0 ||
        cell.slot >= SignalTable::kSlots) {
        return;
    }
    SignalTable& table = signals[row];
    std::uint32_t& buy = table.buy[cell.pane][cell.slot];
    std::uint32_t& sell = table.sell[cell.pane][cell.slot];
    buy &= ~bit;
    sell &= ~bit;
    if (signal == Signal::kBuy) {
        buy |= bit;
    } else if (signal == Signal::kSell) {
        sell |= bit;
    }
}

// The row a computation starts at: the last filled one (recomputed, as the
// forming bar may have changed), or 0 for empty results.
inline std::size_t ResumeRow(std::size_t filled) {
    return filled == 0 ? 0 : filled - 1;
}

// Resizes rows to count (new rows value-initialised), keeping a quarter more
// room when it must grow: a chart then takes its next new bars without
// moving every row vector at once.
template <class T>
void ResizeRows(std::vector<T>& rows, std::size_t count) {
    if (count > rows.capacity()) {
        rows.reserve(count + count / 4);
    }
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

// Stores a smoothing step through single precision, as the kernels that
// name such a step do.
inline double ToSingle(double value) {
    return static_cast<double>(static_cast<float>(value));
}

// Periods from settings or files may be 0 or negative; kernels compute with
// at least 1 so no window is empty and no division by the period is by 0.
inline int AtLeastOne(int period) {
    return period < 1 ? 1 : period;
}

// Field order and defaults as the indicator object's constructor leaves them;
// its Calculate sets all four before each kernel call.
struct IndicatorCalc {
    std::int32_t PriceRow = 0;     // 0 trade, 1 bid, 2 ask, other values trade
    bool CloseForHighLow = false;  // high and low read the close of the same row
    bool ExcludeLastBar = false;   // leave the forming bar out (read by few kernels)
    bool UseHeikinAshi = false;    // read the fourth (Heikin-Ashi) row whatever PriceRow says

    double Open(Bars bars, std::size_t i) const { return bars[i].GetField(Code(PriceRecord::kOpen)); }
    double High(Bars bars, std::size_t i) const {
        return bars[i].GetField(Code(CloseForHighLow ? PriceRecord::kClose : PriceRecord::kHigh));
    }
    double Low(Bars bars, std::size_t i) const {
        return bars[i].GetField(Code(CloseForHighLow ? PriceRecord::kClose : PriceRecord::kLow));
    }
    double Close(Bars bars, std::size_t i) const { return bars[i].GetField(Code(PriceRecord::kClose)); }
    BarPrices Prices(Bars bars, std::size_t i) const {
        const PriceRecord& bar = bars[i];
        const double close = bar.GetField(Code(PriceRecord::kClose));
        if (CloseForHighLow) {
            return {bar.GetField(Code(PriceRecord::kOpen)), close, close, close};
        }
        return {bar.GetField(Code(PriceRecord::kOpen)), bar.GetField(Code(PriceRecord::kHigh)),
                bar.GetField(Code(PriceRecord::kLow)), close};
    }

    // The price of a PriceSource at bar i.
    double Price(Bars bars, std::size_t i, PriceSource source) const {
        switch (source) {
            case PriceSource::kHigh:
                return High(bars, i);
            case PriceSource::kLow:
                return Low(bars, i);
            case PriceSource::kClose:
                return Close(bars, i);
            case PriceSource::kAverage: {
                const BarPrices p = Prices(bars, i);
                return (p.open + p.high + p.low + p.close) / 4;
            }
            case PriceSource::kMedian:
                return (High(bars, i) + Low(bars, i)) / 2;
            case PriceSource::kLowerBody: {
                const double open = Open(bars, i);
                const double close = Close(bars, i);
                return close <= open ? close : open;
            }
            case PriceSource::kTypical:
                return (High(bars, i) + Low(bars, i) + Close(bars, i)) / 3;
            default:
                return Open(bars, i);
        }
    }

private:
    // The PriceField code of a column in the row the reads take.
    std::uint32_t Code(PriceRecord::Column column) const {
        PriceRecord::Row row = PriceRecord::kTradeRow;
        if (UseHeikinAshi) {
            row = PriceRecord::kSmoothedRow;
        } else if (PriceRow == 1) {
            row = PriceRecord::kBidRow;
        } else if (PriceRow == 2) {
            row = PriceRecord::kAskRow;
        }
        return PriceRecord::Bit(row, column);
    }
};

}  // namespace indicators
