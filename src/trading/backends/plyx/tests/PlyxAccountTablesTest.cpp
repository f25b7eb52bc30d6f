/*
 * Checks the plyx backend's account tables: each test fills the fixture's offers, orders and
 * trades through its Add helpers, then reads the tables back one cell at a time as formatted
 * strings. Tables are addressed by index: 4 is working orders, 5 open orders, 6 closed orders and
 * 7 offers. Cell text starts with a prefix between tildes, such as ~R~, placed ahead of the value.
 * Some tests change fixture state, such as m_Fifo, a filter or a cached order, between reads, and
 * the next read reflects the change.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "foundation/LocaleDateText.h"
#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;
using plyx_test::TablesApi;

class AccountTablesTest : public PlyxTablesFixture {
protected:
    // Every test reads cells through this one call form, always passing an empty string as the
    // last argument.
    std::string Cell(int table, int row, int column) {
        return Tables().GetAcctTableText(table, row, column, std::string());
    }
};

TEST_F(AccountTablesTest, TheAdaptersTablesAreTitledLaidOutAndWorkingOrdersShown) {
    TablesApi& tables = Tables();
    EXPECT_EQ(tables.GetAcctTableCount(), 8);
    EXPECT_EQ(tables.GetAcctTableName(2), "Quick Key Information");
    EXPECT_EQ(tables.GetAcctTableName(4), "Working Orders");
    EXPECT_EQ(tables.GetAcctTableName(5), "Open Orders");
    EXPECT_EQ(tables.GetAcctTableName(6), "Closed Orders");
    EXPECT_EQ(tables.GetAcctTableName(7), "Offers");
    EXPECT_EQ(tables.GetSelectedAcctTable(), 4);
    EXPECT_EQ(tables.GetLocalOrdersTableIndex(), 4);

    // Each entry gives a table, its expected column count, one column, and that column's title and
    // width. Table 5's Ticket column expects width 0, while table 3's expects 140.
    const struct {
        int table;
        int columns;
        int column;
        const char* title;
        int width;
    } layout[] = {{2, 4, 3, "Field4", 50},     {4, 9, 2, "Date/Time", 140}, {4, 9, 8, "Status", 85},
                  {5, 11, 0, "Ticket", 0},     {5, 11, 10, "Total Gain", 75}, {6, 10, 5, "Date/Time", 140},
                  {6, 10, 9, "Total", 80},     {7, 12, 7, "Spread Pips", 75}, {7, 12, 11, "MMR", 65},
                  {3, 11, 0, "Ticket", 140}};
    for (const auto& c : layout) {
        SCOPED_TRACE(std::to_string(c.table) + "," + std::to_string(c.column));
        EXPECT_EQ(tables.GetAcctTableColCount(c.table), c.columns);
        EXPECT_EQ(tables.GetAcctTableColTitle(c.table, c.column), c.title);
        EXPECT_EQ(tables.GetAcctTableColWidth(c.table, c.column), c.width);
    }

    // ASSERT rather than EXPECT, because the checks below index up to column 13 and need all 14
    // columns.
    ASSERT_EQ(tables.GetWatchColumnCount(), 14);
    EXPECT_EQ(tables.GetWatchColumnTitle(0), "Instrument");
    EXPECT_EQ(tables.GetWatchColumnWidth(1), 115);
    EXPECT_EQ(tables.GetWatchColumnWidth(11), 65);
    EXPECT_EQ(tables.GetWatchColumnWidth(12), 110);
    EXPECT_EQ(tables.GetWatchColumnTitle(13), "Time");
    EXPECT_EQ(tables.GetWatchColumnOrder(13), 13);
}

TEST_F(AccountTablesTest, StoredWatchColumnLayoutIsReadAtConstruction) {
    // Builds a reversed order in which position i holds 13 - i, so position 0 holds 13 and
    // position 13 holds 0.
    std::array<std::int32_t, 14> order{};
    for (int i = 0; i < 14; ++i) {
        order[static_cast<std::size_t>(i)] = 13 - i;
    }
    Tables().SetWatchColumnOrder(order);
    Tables().SetWatchColumnWidths(std::array<std::int32_t, 3>{90, 91, 92});
    // The stored order and widths are read only at construction, so the object is rebuilt before
    // it is checked.
    Recreate();
    EXPECT_EQ(Tables().GetWatchColumnOrder(0), 13);
    EXPECT_EQ(Tables().GetWatchColumnOrder(13), 0);
    // An array shorter than the columns keeps the others' defaults.
    EXPECT_EQ(Tables().GetWatchColumnWidth(2), 92);
    EXPECT_EQ(Tables().GetWatchColumnWidth(12), 110);
}

TEST_F(AccountTablesTest, UnknownTablesRowsAndColumnsGiveNoText) {
    // With one offer, the offers table has exactly one row, so row 1 below is past the end.
    AddOffer("EUR/USD", 1.3, 1.3002);
    // Tables 1, 8 and -1 give the literal text "Unknown Table". Table 0, and out-of-range rows or
    // columns of a known table, give an empty string instead.
    EXPECT_EQ(Cell(1, 0, 0), "Unknown Table");
    EXPECT_EQ(Cell(8, 0, 0), "Unknown Table");
    EXPECT_EQ(Cell(-1, 0, 0), "Unknown Table");
    EXPECT_EQ(Cell(0, 0, 0), "");
    EXPECT_EQ(Cell(7, 1, 0), "");
    EXPECT_EQ(Cell(7, -1, 0), "");
    // Column 12 is one past the offers table's 12 columns, which are numbered 0 to 11.
    EXPECT_EQ(Cell(7, 0, 12), "");
    EXPECT_EQ(Tables().GetAcctTableRowCount(0), 0);
    EXPECT_EQ(Tables().GetAcctTableRowCount(1), 0);
    EXPECT_EQ(Tables().GetAcctTableRowCount(2), 6);
    EXPECT_EQ(Tables().GetAcctTableRowCount(7), 1);
    // Asking an unknown table for its row count gives 0 rather than failing.
    EXPECT_EQ(Tables().GetAcctTableRowCount(9), 0);
}

TEST_F(AccountTablesTest, WorkingOrdersListOrdersThenTheStopAndLimitOfEachTrade) {
    AddOffer("EUR/USD", 1.3000, 1.3002);
    AddOrder("O1", "EUR/USD", true, 1, 1.3100, true);
    // StatusCode 1 shows as "Processing", while O1's default status shows as "Waiting".
    AddOrder("O2", "EUR/USD", false, 2, 1.3200, false).StatusCode = 1;
    auto& trade = AddTrade("T1", "EUR/USD", true, 3, 1.2900);
    trade.Stop = 1.2800;
    trade.Limit = 1.3300;
    // T2 adds no rows, so the count is 2 orders plus T1's stop and limit, giving 4.
    AddTrade("T2", "EUR/USD", false, 1, 1.3050);  // neither stop nor limit

    // Order rows come first, followed by one row each for the stop and the limit of each trade.
    ASSERT_EQ(Tables().GetAcctTableRowCount(4), 4);
    EXPECT_EQ(Cell(4, 0, 0), "O1");
    EXPECT_EQ(Cell(4, 0, 3), "Buy");
    EXPECT_EQ(Cell(4, 0, 4), "1");
    EXPECT_EQ(Cell(4, 0, 5), "STP");
    EXPECT_EQ(Cell(4, 0, 6), "~R~1.31000");
    EXPECT_EQ(Cell(4, 0, 7), "~R~1.30020");  // a buy fills at the ask
    EXPECT_EQ(Cell(4, 0, 8), "Waiting");
    EXPECT_EQ(Cell(4, 0, 2), ShownTime(plat::OleDate(2026, 1, 12, 8, 0, 0)));
    EXPECT_EQ(Cell(4, 1, 5), "LMT");
    EXPECT_EQ(Cell(4, 1, 7), "~R~1.30000");
    EXPECT_EQ(Cell(4, 1, 8), "Processing");

    // An exit row's ticket is the trade id with -S or -L added. Its side is the opposite of the
    // trade's, so T1, a buy, exits with a sell, and it keeps the trade's 3 lots.
    const struct {
        int row;
        const char* ticket;
        const char* side;
        const char* kind;
        const char* rate;
    } exits[] = {{2, "T1-S", "Sell", "STP", "~R~1.28000"}, {3, "T1-L", "Sell", "LMT", "~R~1.33000"}};
    for (const auto& c : exits) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Cell(4, c.row, 0), c.ticket);
        EXPECT_EQ(Cell(4, c.row, 1), "EUR/USD");
        // Exit rows show the time given to the trade (9:15), not the orders' 8:00.
        EXPECT_EQ(Cell(4, c.row, 2), ShownTime(plat::OleDate(2026, 1, 12, 9, 15, 0)));
        EXPECT_EQ(Cell(4, c.row, 3), c.side);
        EXPECT_EQ(Cell(4, c.row, 4), "3");
        EXPECT_EQ(Cell(4, c.row, 5), c.kind);
        EXPECT_EQ(Cell(4, c.row, 6), c.rate);
        EXPECT_EQ(Cell(4, c.row, 7), "~R~1.30000");  // closing a buy sells at the bid
        EXPECT_EQ(Cell(4, c.row, 8), "OCO Part");
    }
    // Row 4 is one past the four rows, so it is empty.
    EXPECT_EQ(Cell(4, 4, 0), "");
}

TEST_F(AccountTablesTest, AnOcoOrderShowsItsPairsOtherMemberInARowOfItsOwn) {
    Tables().m_Fifo = true;
    AddOffer("EUR/USD", 1.3000, 1.3002);
    // S1 is a sell stop. Its partner row takes its ticket from OcoLimitOrderID and its rate from
    // Limit.
    auto& stop = AddOrder("S1", "EUR/USD", false, 2, 1.2900, true);
    stop.InOcoGroup = true;
    stop.Limit = 1.3300;
    stop.OcoStopOrderID = "S1";
    stop.OcoLimitOrderID = "L1";
    // X1 is a buy limit. Its partner row takes its ticket from OcoStopOrderID and its rate from
    // Stop, 99.5.
    auto& limit = AddOrder("X1", "USD/JPY", true, 1, 101.25, false);
    limit.InOcoGroup = true;
    limit.Stop = 99.5;
    limit.OcoStopOrderID = "X2";
    limit.OcoLimitOrderID = "X1";

    // The rows are S1, X1, then the partners L1 and X2, in the same order as their orders.
    ASSERT_EQ(Tables().GetAcctTableRowCount(4), 4);
    EXPECT_EQ(Cell(4, 0, 0), "S1");
    EXPECT_EQ(Cell(4, 0, 5), "STP");
    EXPECT_EQ(Cell(4, 0, 6), "~R~1.29000");
    EXPECT_EQ(Cell(4, 0, 8), "OCO Part");
    // The stop order's partner is its limit; the limit order's its stop.
    EXPECT_EQ(Cell(4, 2, 0), "L1");
    // A partner row keeps its order's own side (Sell for S1), unlike a trade's exit rows, which
    // take the opposite side.
    EXPECT_EQ(Cell(4, 2, 3), "Sell");
    EXPECT_EQ(Cell(4, 2, 5), "LMT");
    EXPECT_EQ(Cell(4, 2, 6), "~R~1.33000");
    EXPECT_EQ(Cell(4, 2, 8), "OCO Part");
    EXPECT_EQ(Cell(4, 3, 0), "X2");
    EXPECT_EQ(Cell(4, 3, 5), "STP");
    // Without an offer a price has no digits and the current price is 0.
    EXPECT_EQ(Cell(4, 3, 6), "~R~99");
    EXPECT_EQ(Cell(4, 3, 7), "~R~0");
}

TEST_F(AccountTablesTest, AWorkingOrdersStatusAndLocalOrdersComingFirst) {
    AddOffer("EUR/USD", 1.3000, 1.3002);
    // StatusCode 2 shows as "Canceled".
    AddOrder("O1", "EUR/USD", true, 1, 1.3100, true).StatusCode = 2;
    const std::string local = AddLocalOrder("EUR/USD", false, TRAPI::OrderKind::Limit, 1.3456, 4);
    // The local order is listed ahead of the cached order O1.
    ASSERT_EQ(Tables().GetAcctTableRowCount(4), 2);
    EXPECT_EQ(Cell(4, 0, 0), local);
    EXPECT_EQ(Cell(4, 0, 3), "Sell");
    EXPECT_EQ(Cell(4, 0, 4), "4");
    EXPECT_EQ(Cell(4, 0, 5), "LMT");
    EXPECT_EQ(Cell(4, 0, 6), "~R~1.34560");
    // A sell's current price is the bid, 1.3000.
    EXPECT_EQ(Cell(4, 0, 7), "~R~1.30000");
    EXPECT_EQ(Cell(4, 0, 8), "Local Order");
    EXPECT_EQ(Cell(4, 1, 8), "Canceled");
    // The order is changed in the cache after it was read once. The next read shows "OCO Part", so
    // being in an OCO group outranks status code 2.
    Tables().m_Orders["O1"].InOcoGroup = true;
    EXPECT_EQ(Cell(4, 1, 8), "OCO Part");

    // Table 3 lists only the local order, with an upper-case status and a one-letter side.
    EXPECT_EQ(Tables().GetAcctTableRowCount(3), 1);
    EXPECT_EQ(Cell(3, 0, 0), local);
    EXPECT_EQ(Cell(3, 0, 1), "EUR/USD");
    EXPECT_EQ(Cell(3, 0, 3), "WAITING");
    EXPECT_EQ(Cell(3, 0, 4), "S");
    EXPECT_EQ(Cell(3, 0, 6), "LMT");
    EXPECT_EQ(Cell(3, 0, 7), "~R~1.34560");
    EXPECT_EQ(Cell(3, 0, 9), "");
    EXPECT_EQ(Cell(3, 0, 10), "~R~0.00000");
}

TEST_F(AccountTablesTest, OpenOrdersFollowTheFilterAndSumTheirMoneyColumns) {
    auto& offer = AddOffer("EUR/USD", 1.3000, 1.3002);
    offer.MMR = 25.0;
    // The last argument is the trade's gain, 12.75, which feeds columns 9 and 10.
    auto& first = AddTrade("T1", "EUR/USD", true, 3, 1.2950, 12.75);
    first.Com = -1.0;
    first.Int = 0.5;
    first.Close = 1.3000;
    AddTrade("T2", "USD/JPY", false, 1, 110.5, -4.0);
    AddTrade("T3", "EUR/USD", false, 3, 1.3100, 2.0);

    EXPECT_EQ(Tables().GetAcctTableRowCount(5), 3);
    EXPECT_EQ(Cell(5, 0, 1), "EUR/USD");
    // The filter keeps only the EUR/USD trades, T1 and T3, and puts "* " in front of the
    // instrument.
    Tables().SetAcctTableFilter("EUR/USD");
    ASSERT_EQ(Tables().GetAcctTableRowCount(5), 2);
    EXPECT_EQ(Cell(5, 0, 0), "T1");
    EXPECT_EQ(Cell(5, 0, 1), "* EUR/USD");
    EXPECT_EQ(Cell(5, 1, 0), "T3");
    EXPECT_EQ(Cell(5, 0, 3), "Buy");
    EXPECT_EQ(Cell(5, 1, 3), "Sell");
    EXPECT_EQ(Cell(5, 0, 4), "~R~3");
    EXPECT_EQ(Cell(5, 0, 5), "~R~1.29500");
    EXPECT_EQ(Cell(5, 0, 6), "~R~1.30000");
    // Column 7 is Com plus Int: -1.0 + 0.5 = -0.50.
    EXPECT_EQ(Cell(5, 0, 7), "~$+~-0.50");
    // Column 8 is minus lots times MMR: -(3 × 25.0) = -75.00.
    EXPECT_EQ(Cell(5, 0, 8), "~$+~-75.00");
    EXPECT_EQ(Cell(5, 0, 9), "~R+~12.8");
    // Column 10 is the gain plus column 7: 12.75 - 0.50 = 12.25.
    EXPECT_EQ(Cell(5, 0, 10), "~$+~12.25");
    EXPECT_EQ(Cell(5, 2, 0), "");

    // Footers sum only the filtered rows. Column 8 is -75 from each of the two trades, giving
    // -150. Column 10 is 12.25 + 2.0, giving 14.25.
    EXPECT_EQ(Tables().GetAcctTableFooter(5, 8), "$ -150.00");
    EXPECT_EQ(Tables().GetAcctTableFooter(5, 10), "$ 14.25");
    EXPECT_EQ(Tables().GetAcctTableFooter(5, 7), "");
    Tables().SetAcctTableFilter("");
    // With no filter all three trades count. Their gains 12.75, -4.0 and 2.0 add to 10.75, but the
    // footer shows 10.80, matching the one-decimal 12.8 shown in column 9.
    EXPECT_EQ(Tables().GetAcctTableFooter(5, 9), "$ 10.80");
}

TEST_F(AccountTablesTest, ClosedOrdersShowBothEndsAndTotals) {
    AddOffer("EUR/USD", 1.3000, 1.3002);
    AddClosedTrade("C1", "EUR/USD", true, 2, 1.2000, 1.2100, 2000.0);
    // A trade of no lots has no amount per lot to show.
    AddClosedTrade("C2", "EUR/USD", false, 0, 1.2500, 1.2400, 30.0);
    ASSERT_EQ(Tables().GetAcctTableRowCount(6), 2);
    EXPECT_EQ(Cell(6, 0, 0), "EUR/USD");
    EXPECT_EQ(Cell(6, 0, 1), "2");
    EXPECT_EQ(Cell(6, 0, 2), ShownTime(plat::OleDate(2026, 1, 5, 9, 0, 0)));
    EXPECT_EQ(Cell(6, 0, 3), "~R~1.20000");
    EXPECT_EQ(Cell(6, 0, 4), "Buy");
    EXPECT_EQ(Cell(6, 0, 5), ShownTime(plat::OleDate(2026, 1, 6, 17, 45, 0)));
    EXPECT_EQ(Cell(6, 0, 6), "~R~1.21000");
    // Column 7 is the amount per lot, 2000 / 2 = 1,000.00, written with a thousands separator.
    EXPECT_EQ(Cell(6, 0, 7), "~$+~1,000.00");
    EXPECT_EQ(Cell(6, 0, 8), "~$+~0.00");
    EXPECT_EQ(Cell(6, 0, 9), "~$+~2,000.00");
    EXPECT_EQ(Cell(6, 1, 4), "Sell");
    EXPECT_EQ(Cell(6, 1, 7), "~$+~0.00");

    // Column 7's footer is 1000 + 0. Column 9's footer is 2000 + 30 = 2,030.00, so C2 counts in
    // totals even with no lots.
    EXPECT_EQ(Tables().GetAcctTableFooter(6, 7), "$ 1,000.00");
    EXPECT_EQ(Tables().GetAcctTableFooter(6, 8), "$ 0.00");
    EXPECT_EQ(Tables().GetAcctTableFooter(6, 9), "$ 2,030.00");
    EXPECT_EQ(Tables().GetAcctTableFooter(6, 6), "");

    // A filter that matches nothing gives zero rows, but the sum footer still reads "$ 0.00"
    // rather than empty text.
    Tables().SetAcctTableFilter("USD/JPY");
    EXPECT_EQ(Tables().GetAcctTableRowCount(6), 0);
    EXPECT_EQ(Tables().GetAcctTableFooter(6, 9), "$ 0.00");
}

TEST_F(AccountTablesTest, OffersShowTheirPricesWithTheDirectionOfTheLastChange) {
    auto& offer = AddOffer("EUR/USD", 1.30001, 1.30026);
    offer.BidChangeDirection = 1;
    offer.AskChangeDirection = -1;
    offer.Hi = 1.3101;
    offer.Low = 1.2901;
    offer.SpreadPips = 2.5;
    offer.PipCost = 1.0;
    offer.IntrB = 0.126;
    offer.IntrS = -1.5;
    offer.MMR = 1234.5;
    EXPECT_EQ(Cell(7, 0, 0), "EUR/USD");
    // 10:30 UTC is 19:30 in Tokyo; the time of day alone.
    EXPECT_EQ(Cell(7, 0, 1), foundation::FormatLocaleDateOrTime(plat::OleDate(1899, 12, 30, 19, 30, 0)));
    // A bid direction of 1 adds "+P" to the prefix, and an ask direction of -1 adds "+N".
    EXPECT_EQ(Cell(7, 0, 2), "~R+P~1.30001");
    EXPECT_EQ(Cell(7, 0, 3), "~R+N~1.30026");
    EXPECT_EQ(Cell(7, 0, 4), "~R~1.31010");
    EXPECT_EQ(Cell(7, 0, 6), "~$~1.00");
    EXPECT_EQ(Cell(7, 0, 7), "~R~2.5");
    // 2.5 spread pips at a pip cost of 1.0 shows as $ 2.50.
    EXPECT_EQ(Cell(7, 0, 8), "~R~$ 2.50");
    // IntrB 0.126 is shown with two decimals, as 0.13.
    EXPECT_EQ(Cell(7, 0, 9), "~R~0.13");
    EXPECT_EQ(Cell(7, 0, 10), "~R~-1.50");
    EXPECT_EQ(Cell(7, 0, 11), "~$~1,234.50");
    // This offer keeps its default change direction and sets Digits to 2. Its bid shows at two
    // decimals with a leading space and no direction letters.
    AddOffer("USD/JPY", 1.5, 1.52).Digits = 2;
    EXPECT_EQ(Cell(7, 1, 2), "~R~ 1.50");
}

TEST_F(AccountTablesTest, SuperHeadersGroupTheClosedAndOfferColumns) {
    // The cases test both edges of each group. In table 6, columns 2 to 4 are "Opened", 5 to 6
    // "Closed" and 7 to 9 "Totals". In table 7, columns 2 to 5 are "Current Prices", 6 to 8
    // "Spread" and 9 to 10 "Interest".
    const struct {
        int table;
        int column;
        const char* text;
    } cases[] = {{6, 1, ""},       {6, 2, "Opened"}, {6, 4, "Opened"},         {6, 5, "Closed"},
                 {6, 6, "Closed"}, {6, 7, "Totals"}, {6, 9, "Totals"},         {6, 10, ""},
                 {7, 1, ""},       {7, 2, "Current Prices"}, {7, 5, "Current Prices"}, {7, 6, "Spread"},
                 {7, 8, "Spread"}, {7, 9, "Interest"}, {7, 10, "Interest"}, {7, 11, ""},
                 {5, 8, ""},       {4, 2, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Tables().GetAcctTableSuperHeader(c.table, c.column), c.text) << c.table << "," << c.column;
    }
}

TEST_F(AccountTablesTest, ContextMenusByTableAndAccountKind) {
    const int tables[] = {3, 4, 5, 6, 7, 2, 9};
    // The three arrays line up with tables by position. Only tables 4 and 5 get different flags
    // when m_Fifo is set, and tables 2 and 9 give the same value.
    const int ordinary[] = {13, 13, 201, 8, 0, 0xffff, 0xffff};
    const int fifo[] = {13, 9, 9, 8, 0, 0xffff, 0xffff};
    // The key column is 0 for tables 3 to 5 and -1 for the rest.
    const int keys[] = {0, 0, 0, -1, -1, -1, -1};
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        SCOPED_TRACE(tables[i]);
        // m_Fifo is set before each call, since the flags follow its value at the time of the
        // call.
        Tables().m_Fifo = false;
        EXPECT_EQ(Tables().GetAcctTableMenuFlags(tables[i]), ordinary[i]);
        Tables().m_Fifo = true;
        EXPECT_EQ(Tables().GetAcctTableMenuFlags(tables[i]), fifo[i]);
        EXPECT_EQ(Tables().GetAcctTableKeyColumn(tables[i]), keys[i]);
    }
}

TEST_F(AccountTablesTest, TheRowCommandMarksAnOrderOrTradeUntilItLeavesTheCache) {
    AddTrade("T1", "EUR/USD", true, 1, 1.3);
    AddTrade("T2", "EUR/USD", true, 1, 1.3);
    AddOrder("O1", "EUR/USD", true, 1, 1.31, true);
    // Row 1 of table 5 is the second trade, T2. Row 0 of table 4 is order O1.
    Tables().OnAcctTableCommand(5, 1, 0);
    Tables().OnAcctTableCommand(4, 0, 0);
    EXPECT_TRUE(Tables().IsAcctTableRowMarked(5, 1));
    EXPECT_FALSE(Tables().IsAcctTableRowMarked(5, 0));
    EXPECT_TRUE(Tables().IsAcctTableRowMarked(4, 0));
    // The mark is stored on the cached trade itself, where IsMarked reads it.
    EXPECT_TRUE(Tables().m_OpenTrades.at("T2").IsMarked());

    // Beyond the rows, negative rows and other tables: nothing.
    Tables().OnAcctTableCommand(5, 2, 0);
    // A row past the end, a negative row and table 6 are all ignored, so T1 stays unmarked.
    Tables().OnAcctTableCommand(5, -1, 0);
    Tables().OnAcctTableCommand(6, 0, 0);
    EXPECT_FALSE(Tables().IsAcctTableRowMarked(5, 2));
    EXPECT_FALSE(Tables().IsAcctTableRowMarked(5, -1));
    EXPECT_FALSE(Tables().IsAcctTableRowMarked(3, 0));
    EXPECT_FALSE(Tables().m_OpenTrades.at("T1").IsMarked());
}

}  // namespace
