#include "indicators/kernels/IndicatorCalc.h"

#include <gtest/gtest.h>

#include <vector>

namespace indicators {
namespace {

// Trade 10/14/9/12, bid 20/24/19/22, ask 30/34/29/32, Heikin-Ashi 40/44/39/42.
PriceRecord FullBar() {
    PriceRecord bar;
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
    tradeOnly.SetField(PriceField::kTradeHigh, 14).SetField(PriceField::kTradeClose, 12);
    PriceRecord quotesOnly;
    quotesOnly.SetField(PriceField::kBidClose, 10).SetField(PriceField::kAskClose, 11);
    const std::vector<PriceRecord> bars{tradeOnly, quotesOnly};

    IndicatorCalc bid;
    bid.PriceRow = 1;
    EXPECT_EQ(bid.High(bars, 0), 14);
    EXPECT_EQ(bid.Close(bars, 0), 12);
    IndicatorCalc heikinAshi;
    heikinAshi.UseHeikinAshi = true;
    EXPECT_EQ(heikinAshi.Close(bars, 0), 12);
    IndicatorCalc trade;
    EXPECT_EQ(trade.Close(bars, 1), 10.5);
    EXPECT_EQ(trade.Open(bars, 1), 0);  // no source at all
}

TEST(IndicatorCalc, PriceSources) {
    const std::vector<PriceRecord> bars{FullBar()};  // trade 10/14/9/12
    struct Case {
        int source;
        double expected;
    };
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
    EXPECT_EQ(calc.Price(std::vector<PriceRecord>{falling}, 0, PriceSource::kLowerBody), 9.5);
}

TEST(IndicatorCalc, BeginRowsResumesAtTheLastFilledRow) {
    std::vector<double> rows;
    EXPECT_EQ(BeginRows(rows, 4), 0u);
    rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(BeginRows(rows, 12), 9u);
    EXPECT_EQ(rows, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
    // A shorter series shortens the rows and leaves no row to compute.
    EXPECT_EQ(BeginRows(rows, 5), 11u);
    EXPECT_EQ(rows.size(), 5u);
}

TEST(IndicatorCalc, MarkSignalDecidesOnlyItsOwnBit) {
    std::vector<SignalTable> tables(2);
    tables[1].buy[3][1] = SignalBit::kRsi;
    MarkSignal(tables, 1, SignalBit::kCci, {3, 1}, Signal::kBuy);
    EXPECT_EQ(tables[1].buy[3][1], SignalBit::kRsi | SignalBit::kCci);

    MarkSignal(tables, 1, SignalBit::kCci, {3, 1}, Signal::kSell);
    EXPECT_EQ(tables[1].buy[3][1], SignalBit::kRsi);
    EXPECT_EQ(tables[1].sell[3][1], SignalBit::kCci);

    MarkSignal(tables, 1, SignalBit::kCci, {3, 1}, Signal::kNone);
    EXPECT_EQ(tables[1].sell[3][1], 0u);
    EXPECT_EQ(tables[1].buy[3][1], SignalBit::kRsi);

    MarkSignal(tables, 0, SignalBit::kAdv, kOverlayCell, Signal::kBuy);
    EXPECT_EQ(tables[0].GetSignal(SignalBit::kAdv, 10, 4), 1);

    // Rows beyond the span and cells outside the grids are left alone.
    MarkSignal(tables, 2, SignalBit::kCci, {3, 1}, Signal::kBuy);
    MarkSignal(tables, 0, SignalBit::kCci, {11, 0}, Signal::kBuy);
    MarkSignal(tables, 0, SignalBit::kCci, {0, -1}, Signal::kBuy);
    EXPECT_FALSE(tables[0].HasAny(SignalBit::kCci));
}

// Two indicators of one kind in two panes share the kind's bit of every row.
// Marked with the series' row kinds, the tables come out as marked without
// them, and a row's kinds keep the bit while any cell still holds it.
TEST(IndicatorCalc, RowKindsSkipOnlyRowsWithoutTheBit) {
    constexpr std::uint32_t bit = SignalBit::kRsi;
    constexpr SignalCell first{1, 0};
    constexpr SignalCell second{2, 0};
    struct Step {
        std::size_t row;
        SignalCell cell;
        Signal signal;
    };
    const std::vector<Step> steps{
        {0, first, Signal::kBuy},   {0, second, Signal::kSell}, {0, first, Signal::kNone},
        {1, second, Signal::kNone}, {1, first, Signal::kSell},  {0, second, Signal::kNone},
        {1, first, Signal::kNone},  {2, first, Signal::kBuy},   {2, first, Signal::kBuy},
        {0, first, Signal::kBuy},   {2, second, Signal::kNone}, {2, first, Signal::kNone},
    };
    std::vector<SignalTable> plain(3);
    std::vector<SignalTable> kept(3);
    std::vector<std::uint32_t> kinds(3);
    kept[1].sell[4][2] = SignalBit::kCci;  // another kind's mark, set before the kinds knew of it
    plain[1].sell[4][2] = SignalBit::kCci;
    kinds[1] = SignalBit::kCci;
    for (const Step& step : steps) {
        MarkSignal(plain, step.row, bit, step.cell, step.signal);
        MarkSignal(Signals(kept, kinds), step.row, bit, step.cell, step.signal);
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(kept[row].buy, plain[row].buy) << row;
            EXPECT_EQ(kept[row].sell, plain[row].sell) << row;
            EXPECT_EQ((kinds[row] & bit) != 0, kept[row].HasAny(bit)) << row;
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{bit, SignalBit::kCci, 0}));

    // Pending marks, written after the run, end as those written at once;
    // reading a table writes them first.
    std::vector<SignalTable> deferred(3);
    std::vector<std::uint32_t> deferredKinds(3);
    deferred[1].sell[4][2] = SignalBit::kCci;
    deferredKinds[1] = SignalBit::kCci;
    PendingMarks pending;
    const Signals signals(deferred, deferredKinds, &pending);
    for (const Step& step : steps) {
        MarkSignal(signals, step.row, bit, step.cell, step.signal);
    }
    EXPECT_FALSE(pending.empty());
    EXPECT_EQ(signals[0].GetSignal(bit, first.pane, first.slot), 1);
    EXPECT_TRUE(pending.empty());
    MarkSignal(signals, 2, bit, second, Signal::kSell);
    MarkSignal(signals, 2, bit, second, Signal::kNone);
    signals.Flush();
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(deferred[row].buy, plain[row].buy) << row;
        EXPECT_EQ(deferred[row].sell, plain[row].sell) << row;
    }
    EXPECT_EQ(deferredKinds, kinds);
}

}  // namespace
}  // namespace indicators
