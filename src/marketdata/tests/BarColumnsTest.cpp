#include "marketdata/BarColumns.h"

#include <gtest/gtest.h>

#include <vector>

namespace marketdata {
namespace {

PriceRecord Trade(double close) {
    PriceRecord bar;
    bar.SetField(PriceField::kTradeOpen, close - 1)
        .SetField(PriceField::kTradeHigh, close + 1)
        .SetField(PriceField::kTradeLow, close - 2)
        .SetField(PriceField::kTradeClose, close);
    bar.SetVolume(static_cast<std::int64_t>(close) * 10);
    return bar;
}

// The columns read what GetField and the volume getters read, fallbacks
// included, and follow the rows their owner marks as changed.
TEST(BarColumns, ReadAsTheRecordsAndFollowMarkedChanges) {
    std::vector<PriceRecord> bars{Trade(10), Trade(20)};
    PriceRecord quotes;  // bid and ask only: the trade row is their mean
    quotes.SetField(PriceField::kBidClose, 30).SetField(PriceField::kAskClose, 31);
    bars.push_back(quotes);

    BarColumns columns;
    for (PriceRecord::Row row : {PriceRecord::kTradeRow, PriceRecord::kBidRow, PriceRecord::kSmoothedRow}) {
        const BarColumns::Prices prices = columns.PriceRow(bars, row);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(prices.open[i], bars[i].GetField(PriceRecord::Bit(row, PriceRecord::kOpen)));
            EXPECT_EQ(prices.high[i], bars[i].GetField(PriceRecord::Bit(row, PriceRecord::kHigh)));
            EXPECT_EQ(prices.low[i], bars[i].GetField(PriceRecord::Bit(row, PriceRecord::kLow)));
            EXPECT_EQ(prices.close[i], bars[i].GetField(PriceRecord::Bit(row, PriceRecord::kClose)));
        }
    }
    EXPECT_EQ(columns.PriceRow(bars, PriceRecord::kTradeRow).close[2], 30.5);
    EXPECT_EQ(columns.Volumes(bars, true)[1], 200.0);

    // A changed last bar and a new one: read again once marked.
    bars[2] = Trade(40);
    bars.push_back(Trade(50));
    columns.Invalidate(2);
    const BarColumns::Prices trade = columns.PriceRow(bars, PriceRecord::kTradeRow);
    EXPECT_EQ(trade.close[1], 20.0);
    EXPECT_EQ(trade.close[2], 40.0);
    EXPECT_EQ(trade.close[3], 50.0);
    EXPECT_EQ(columns.Volumes(bars, true)[3], 500.0);
    // A prefix of the bars reads the same columns.
    EXPECT_EQ(columns.PriceRow(std::span(bars).first(2), PriceRecord::kTradeRow).close[1], 20.0);
}

}  // namespace
}  // namespace marketdata
