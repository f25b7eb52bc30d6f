/*
 * Tests the position grid cells built from a symbol's offer and its open trades, the per-side
 * position totals, and the truncation of a local order's entry price. Each test adds offers,
 * trades or local orders through the tables fixture, then reads the resulting cell text or totals.
 * Row 0 is the only filled row, and any other row or an unknown column yields an empty string.
 * Successful entry changes also post one orders-changed message each to the main window.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "foundation/LocaleDateText.h"
#include "foundation/RegisteredMessages.h"
#include "testing/Eventually.h"
#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

using PositionCellsTest = PlyxTablesFixture;

// T3's symbol only begins with "EUR/USD" and must be left out. The position shows net lots: 3-1 is
// Long 2, 1-3 is Short 2, and 2-2 is Even. The profit is the sum, e.g. 10.0 + -2.5 = 7.50. With no
// trades both cells are empty.
TEST_F(PositionCellsTest, PositionAndProfitSumTheSymbolsOpenTrades) {
    AddOffer("EUR/USD", 1.3, 1.3002);
    const struct {
        int buyLots;
        int sellLots;
        double buyProfit;
        double sellProfit;
        const char* position;
        const char* profit;
    } cases[] = {
        {3, 1, 10.0, -2.5, "~io>i~Long 2", "~$io>i~7.50"},
        {1, 3, -10.0, -2.5, "~io<i~Short 2", "~$io<i~-12.50"},
        {2, 2, 2.5, -2.5, "~io|i~Even", "~$io|i~0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        Tables().m_OpenTrades.clear();
        AddTrade("T1", "EUR/USD", true, c.buyLots, 1.29, c.buyProfit);
        AddTrade("T2", "EUR/USD", false, c.sellLots, 1.31, c.sellProfit);
        AddTrade("T3", "EUR/USDX", true, 5, 1.29, 100.0);  // another symbol
        EXPECT_EQ(Tables().GetPositionCellText(0, 1), c.position);
        EXPECT_EQ(Tables().GetPositionCellText(0, 2), c.profit);
    }
    Tables().m_OpenTrades.clear();
    EXPECT_EQ(Tables().GetPositionCellText(0, 1), "");
    EXPECT_EQ(Tables().GetPositionCellText(0, 2), "");
}

// Prices are fixed to five places ("1.25" becomes "1.25000"), and money columns have two places
// behind "$ ". The margin 1500 has no thousands separator. Columns 1 and 2 are empty without
// trades.
TEST_F(PositionCellsTest, OfferColumnsAreFixedPointWithoutSeparators) {
    auto& offer = AddOffer("EUR/USD", 1.23456, 1.23481);
    offer.Hi = 1.25;
    offer.Low = 1.2;
    offer.PipCost = 1.0;
    offer.SpreadPips = 2.5;
    offer.IntrB = 0.35;
    offer.IntrS = -1.2;
    offer.MMR = 1500.0;
    const char* expected[] = {"EUR/USD", "",          "",        "$ 1.00",  "2.5",     "$ 2.50", "$ 0.35",
                              "$ -1.20", "$ 1500.00", "1.23456", "1.23481", "1.25000", "1.20000"};
    for (int column = 0; column < 13; ++column) {
        EXPECT_EQ(Tables().GetPositionCellText(0, column), expected[column]) << column;
    }
    // 10:30 UTC in Tokyo.
    EXPECT_EQ(Tables().GetPositionCellText(0, 13),
              foundation::FormatLocaleDateOrTime(plat::OleDate(2026, 1, 12, 19, 30, 0)));
    // Column 14, row 1 and row -1 lie outside the filled cells and give empty text.
    EXPECT_EQ(Tables().GetPositionCellText(0, 14), "");
    EXPECT_EQ(Tables().GetPositionCellText(1, 0), "");
    EXPECT_EQ(Tables().GetPositionCellText(-1, 0), "");
}

// The long average is weighted by lots: (1 x 1.1 + 3 x 1.2) / 4 = 1.175. The USD/JPY trade is
// ignored. The stale symbol and the short side's 9.0 values are reset before the sum.
TEST_F(PositionCellsTest, TotalsAreTheQuantityAndWeightedAveragePricePerSide) {
    TRAPI::PositionTotals totals;
    totals.symbol = "left over";
    totals.SetShort(9.0, 9.0, 9.0);
    AddTrade("T1", "EUR/USD", true, 1, 1.1000);
    AddTrade("T2", "EUR/USD", true, 3, 1.2000);
    AddTrade("T3", "USD/JPY", false, 7, 110.0);
    Tables().AccumulatePositionTotals("EUR/USD", totals);
    EXPECT_EQ(totals.symbol, "");
    EXPECT_DOUBLE_EQ(totals.longQuantity, 4.0);
    EXPECT_NEAR(totals.longAveragePrice, 1.175, 1e-12);
    EXPECT_EQ(totals.longOpenProfit, 0.0);
    EXPECT_EQ(totals.shortQuantity, 0.0);
    EXPECT_EQ(totals.shortAveragePrice, 0.0);
    EXPECT_EQ(totals.shortOpenProfit, 0.0);

    Tables().m_OpenTrades.clear();
    // Short side: (2 x 1.3 + 2 x 1.1) / 4 = 1.2, with the long side now back at zero.
    AddTrade("S1", "EUR/USD", false, 2, 1.3000);
    AddTrade("S2", "EUR/USD", false, 2, 1.1000);
    Tables().AccumulatePositionTotals("EUR/USD", totals);
    EXPECT_DOUBLE_EQ(totals.shortQuantity, 4.0);
    EXPECT_NEAR(totals.shortAveragePrice, 1.2, 1e-12);
    EXPECT_EQ(totals.longQuantity, 0.0);

    // A symbol with no trades leaves every field at its default, which clears the short side left
    // from the last call.
    Tables().AccumulatePositionTotals("GBP/USD", totals);
    EXPECT_EQ(totals, TRAPI::PositionTotals());
}

TEST_F(PositionCellsTest, ALocalOrdersEntryIsCutToThePairsDecimals) {
    const std::string euro = AddLocalOrder("EUR/USD", true, TRAPI::OrderKind::Limit, 1.3, 1);
    const std::string yen = AddLocalOrder("USD/JPY", true, TRAPI::OrderKind::Limit, 110.0, 1);
    const struct {
        const std::string& id;
        double price;
        double stored;
    } cases[] = {
        // 1.15 is 1.1499999... in binary: it must not come out as 1.14999.
        {euro, 1.15, 1.15},        {euro, 1.0003, 1.0003},   {euro, 1.234567, 1.23456},
        {euro, 1.234564, 1.23456}, {yen, 110.1239, 110.123}, {yen, 110.1231, 110.123},
        {yen, 110.1, 110.1},
    };
    TRAPI::OrderPoint point;
    point.Set(plat::OleDate(2026, 1, 12, 11, 0, 0), 0.0, 3, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        point.price = c.price;
        ASSERT_TRUE(Tables().SetLocalOrderEntryTruncated(c.id, point, 0));
        const TRAPI::OrderPoint stored = Tables().LocalOrders().Copy(c.id)->GetEntryPoint();
        EXPECT_DOUBLE_EQ(stored.price, c.stored);
        EXPECT_EQ(stored.quantity, 3);
        EXPECT_EQ(stored.dateTime, point.dateTime);
    }

    // An unknown id returns false. Exactly seven orders-changed posts then arrive, one per
    // successful change and none for this call.
    EXPECT_FALSE(Tables().SetLocalOrderEntryTruncated("LOCAL-none", point, 0));
    const int changes = static_cast<int>(std::size(cases));
    m_loop.RunUntil([&] { return MainWindowCount(RWM_API_ORDERS_CHANGED) >= changes; },
                    testing_support::kEventBound);
    EXPECT_EQ(MainWindowCount(RWM_API_ORDERS_CHANGED), changes);
}

}  // namespace
