/*
 * Tests IndicatorCalc's price reading and the row and signal helpers that kernels share. FullBar
 * fills all four price rows so that each setting's row can be told apart. The tests check which
 * row each PriceRow, Heikin-Ashi and close-for-high-low setting reads, how missing rows fall back,
 * and what each PriceSource computes. They also check where BeginRows resumes, and that MarkSignal
 * and MarkRows set or clear only their own bit and agree row by row.
 */
#include "indicators/kernels/IndicatorCalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace indicators {
namespace {

// Trade 10/14/9/12, bid 20/24/19/22, ask 30/34/29/32, Heikin-Ashi 40/44/39/42.
PriceRecord FullBar() {
    PriceRecord bar;
    // Row r gets 10 * (r + 1) plus its column's offset, so no price in one row equals a price in
    // another; the last row fills the smoothed fields that the Heikin-Ashi setting reads.
    const std::uint32_t rows[4][4] = {
        {PriceField::kTradeOpen, PriceField::kTradeHigh, PriceField::kTradeLow, PriceField::kTradeClose},
        {PriceField::kBidOpen, PriceField::kBidHigh, PriceField::kBidLow, PriceField::kBidClose},
        {PriceField::kAskOpen, PriceField::kAskHigh, PriceField::kAskLow, PriceField::kAskClose},
        {PriceField::kSmoothedOpen, PriceField::kSmoothedHigh, PriceField::kSmoothedLow,
         PriceField::kSmoothedClose},
    };
    const double offsets[4] = {0, 4, -1, 2};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            bar.SetField(rows[row][column], 10.0 * (row + 1) + offsets[column]);
        }
    }
    return bar;
}

TEST(IndicatorCalc, ReadsTheRowItIsSetTo) {
    struct Case {
        int priceRow;
        bool heikinAshi;
        bool closeForHighLow;
        BarPrices expected;
    };
    // Rows 0, 1 and 2 read trade, bid and ask, while 5 and -1 fall back to trade. Heikin-Ashi
    // overrides the row, and close-for-high-low replaces high and low by the close but keeps the
    // open.
    const Case cases[] = {
        {0, false, false, {10, 14, 9, 12}},  {1, false, false, {20, 24, 19, 22}},
        {2, false, false, {30, 34, 29, 32}}, {5, false, false, {10, 14, 9, 12}},
        {-1, false, false, {10, 14, 9, 12}}, {1, true, false, {40, 44, 39, 42}},
        {0, false, true, {10, 12, 12, 12}},  {2, true, true, {40, 42, 42, 42}},
    };
    const std::vector<PriceRecord> bars{FullBar()};
    for (const Case& c : cases) {
        IndicatorCalc calc;
        calc.PriceRow = c.priceRow;
        calc.UseHeikinAshi = c.heikinAshi;
        calc.CloseForHighLow = c.closeForHighLow;
        SCOPED_TRACE(testing::Message()
                     << "row " << c.priceRow << " ha " << c.heikinAshi << " cfhl " << c.closeForHighLow);
        EXPECT_EQ(calc.Open(bars, 0), c.expected.open);
        EXPECT_EQ(calc.High(bars, 0), c.expected.high);
        EXPECT_EQ(calc.Low(bars, 0), c.expected.low);
        EXPECT_EQ(calc.Close(bars, 0), c.expected.close);
        const BarPrices p = calc.Prices(bars, 0);
        EXPECT_EQ(p.open, c.expected.open);
        EXPECT_EQ(p.high, c.expected.high);
        EXPECT_EQ(p.low, c.expected.low);
        EXPECT_EQ(p.close, c.expected.close);
    }
}

TEST(IndicatorCalc, MissingRowsFallBack) {
    PriceRecord tradeOnly;
    // Each bar sets only two fields and leaves the rest unset.
    tradeOnly.SetField(PriceField::kTradeHigh, 14).SetField(PriceField::kTradeClose, 12);
    PriceRecord quotesOnly;
    quotesOnly.SetField(PriceField::kBidClose, 10).SetField(PriceField::kAskClose, 11);
    const std::vector<PriceRecord> bars{tradeOnly, quotesOnly};

    IndicatorCalc bid;
    bid.PriceRow = 1;
    // When the bid row is missing from the bar, the trade prices are read instead, and the same
    // holds for Heikin-Ashi.
    EXPECT_EQ(bid.High(bars, 0), 14);
    EXPECT_EQ(bid.Close(bars, 0), 12);
    IndicatorCalc heikinAshi;
    heikinAshi.UseHeikinAshi = true;
    EXPECT_EQ(heikinAshi.Close(bars, 0), 12);
    IndicatorCalc trade;
    // A bar with quotes but no trade close uses the bid-ask midpoint, (10 + 11) / 2.
    EXPECT_EQ(trade.Close(bars, 1), 10.5);
    EXPECT_EQ(trade.Open(bars, 1), 0);  // no source at all
}

TEST(IndicatorCalc, PriceSources) {
    const std::vector<PriceRecord> bars{FullBar()};  // trade 10/14/9/12
    struct Case {
        int source;
        double expected;
    };
    // On trade 10/14/9/12, source 4 averages all four to 45 / 4, source 5 takes (14 + 9) / 2 and
    // source 7 takes (14 + 9 + 12) / 3; sources 9 and -1 fall back to the open.
    const Case cases[] = {
        {0, 10},   {1, 14}, {2, 9},        {3, 12}, {4, 45.0 / 4},
        {5, 11.5}, {6, 10}, {7, 35.0 / 3}, {9, 10}, {-1, 10},
    };
    const IndicatorCalc calc;
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(calc.Price(bars, 0, static_cast<PriceSource>(c.source)), c.expected) << c.source;
    }
    PriceRecord falling = FullBar();
    falling.SetField(PriceField::kTradeClose, 9.5);
    // With the close of 9.5 now below the open of 10, the lower body is the close.
    EXPECT_EQ(calc.Price(std::vector<PriceRecord>{falling}, 0, PriceSource::kLowerBody), 9.5);
}

TEST(IndicatorCalc, BeginRowsResumesAtTheLastFilledRow) {
    std::vector<double> rows;
    // Empty rows start at row 0.
    EXPECT_EQ(BeginRows(rows, 4), 0u);
    rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten filled rows are grown to 12: the last filled row, 9, is computed again and the two new
    // rows start at zero.
    EXPECT_EQ(BeginRows(rows, 12), 9u);
    EXPECT_EQ(rows, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
    // A shorter series shortens the rows and leaves no row to compute.
    EXPECT_EQ(BeginRows(rows, 5), 11u);
    EXPECT_EQ(rows.size(), 5u);
}

TEST(IndicatorCalc, MarkSignalDecidesOnlyItsOwnBit) {
    SignalColumns signals(2);
    // Another kind's buy sits in the cell first, to show that it survives every call.
    signals.Column(3, 1)[1].buy = SignalBit::kRsi;
    MarkSignal(signals, 1, SignalBit::kCci, {3, 1}, Signal::kBuy);
    EXPECT_EQ(signals.At(1, 3, 1).buy, SignalBit::kRsi | SignalBit::kCci);

    // A sell for the same bit moves that bit from the buy side to the sell side.
    MarkSignal(signals, 1, SignalBit::kCci, {3, 1}, Signal::kSell);
    EXPECT_EQ(signals.At(1, 3, 1).buy, SignalBit::kRsi);
    EXPECT_EQ(signals.At(1, 3, 1).sell, SignalBit::kCci);

    // None clears this bit from both sides.
    MarkSignal(signals, 1, SignalBit::kCci, {3, 1}, Signal::kNone);
    EXPECT_EQ(signals.At(1, 3, 1).sell, 0u);
    EXPECT_EQ(signals.At(1, 3, 1).buy, SignalBit::kRsi);

    // The overlay cell is read back at pane 10, slot 4.
    MarkSignal(signals, 0, SignalBit::kAdv, kOverlayCell, Signal::kBuy);
    EXPECT_EQ(signals.GetSignal(0, SignalBit::kAdv, 10, 4), 1);

    // Rows beyond the columns and cells outside the grid are left alone.
    MarkSignal(signals, 2, SignalBit::kCci, {3, 1}, Signal::kBuy);
    MarkSignal(signals, 0, SignalBit::kCci, {11, 0}, Signal::kBuy);
    MarkSignal(signals, 0, SignalBit::kCci, {0, -1}, Signal::kBuy);
    EXPECT_FALSE(signals.HasAny(0, SignalBit::kCci));
    MarkSignal(Signals(), 0, SignalBit::kCci, {3, 1}, Signal::kBuy);  // no columns: nothing to mark
}

// MarkRows looks the cell's column up once, and makes it only at the first
// buy or sell: its marks equal MarkSignal's row by row, whether the column
// exists before, comes with a mark on the way, or never comes; bar 0 is
// always cleared, and rows beyond the columns are not marked.
TEST(IndicatorCalc, MarkRowsMarksAsMarkSignalDoesRowByRow) {
    constexpr std::uint32_t bit = SignalBit::kRsi;
    constexpr SignalCell cell{2, 3};
    constexpr std::size_t kRows = 6;
    struct Case {
        const char* name;
        bool markedBefore;  // every row holds the bit as a sell, and another kind's buy
        std::size_t first;
        std::size_t end;
        Signal signals[kRows];
    };
    constexpr Signal N = Signal::kNone, B = Signal::kBuy, S = Signal::kSell;
    // first and end bound the rows that get decided; end may pass the 6 columns, and first may
    // skip earlier rows.
    const Case cases[] = {
        {"nothing to mark", false, 0, kRows, {N, N, N, N, N, N}},
        {"first mark on the way", false, 0, kRows, {N, N, N, B, N, S}},
        {"a mark on bar 0 is dropped", false, 0, kRows, {B, N, N, N, N, N}},
        {"resumed", false, 3, kRows, {N, N, N, N, S, N}},
        {"beyond the columns", false, 2, kRows + 3, {N, N, B, N, N, S}},
        {"column there before", true, 0, kRows, {S, N, B, N, N, S}},
        {"column there, resumed", true, 4, kRows, {N, N, N, N, B, N}},
        {"empty range", true, 5, 5, {N, N, N, N, N, N}},
    };
    for (const Case& c : cases) {
        SignalColumns byRows(kRows);
        SignalColumns byMarks(kRows);
        if (c.markedBefore) {
            for (SignalColumns* signals : {&byRows, &byMarks}) {
                for (std::size_t row = 0; row < kRows; ++row) {
                    signals->Column(cell.pane, cell.slot)[row] = {SignalBit::kCci, bit};
                }
            }
        }
        std::vector<std::size_t> decided;
        // Each decided row is recorded, to check that the callback runs once per row and in order.
        MarkRows(byRows, c.first, c.end, bit, cell, [&](std::size_t row) {
            decided.push_back(row);
            return c.signals[row];
        });
        for (std::size_t row = c.first; row < std::min(c.end, kRows); ++row) {
            // The reference marks row by row with MarkSignal and forces none on bar 0.
            MarkSignal(byMarks, row, bit, cell, row == 0 ? Signal::kNone : c.signals[row]);
        }
        std::vector<std::size_t> expected;
        // Rows are decided from max(first, 1) to min(end, 6), so the beyond-the-columns case
        // decides rows 2 to 5 only.
        for (std::size_t row = std::max<std::size_t>(c.first, 1); row < std::min(c.end, kRows); ++row) {
            expected.push_back(row);
        }
        EXPECT_EQ(decided, expected) << c.name << ": decided once a row, in order";
        for (std::size_t row = 0; row < kRows; ++row) {
            EXPECT_TRUE(byRows.At(row, cell.pane, cell.slot) == byMarks.At(row, cell.pane, cell.slot))
                << c.name << " row " << row;
        }
        // MarkRows must create the column only where a buy or a sell needed one, as MarkSignal
        // does.
        EXPECT_EQ(byRows.Find(cell.pane, cell.slot) != nullptr, byMarks.Find(cell.pane, cell.slot) != nullptr)
            << c.name << ": a column only where a mark needed one";
    }
    // A cell outside the grid: no rows decided, nothing marked.
    SignalColumns signals(kRows);
    bool decided = false;
    // {11, 0} lies outside the grid, so the callback must never run.
    MarkRows(signals, 0, kRows, bit, SignalCell{11, 0}, [&](std::size_t) {
        decided = true;
        return Signal::kBuy;
    });
    EXPECT_FALSE(decided);
    EXPECT_FALSE(signals.HasAny(1, bit));
}

}  // namespace
}  // namespace indicators
