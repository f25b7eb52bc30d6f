/*
 * Drives the Dravik adapter's account-table calls and checks the texts they return. It covers the
 * layout of the seven tables and the watch list, balance and key information cells, open profits
 * by side, working and local orders, done-order counts, closed-trade pairing and closed-trade
 * figures. The logged-in fixture writes positions, opening positions and transactions straight
 * into the selected account, feeds quotes through OnL1Quote, and reads cells back with
 * GetAcctTableText. A second fixture without log-in checks the empty cells and the saved settings.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Setting.h"
#include "foundation/SettingsStore.h"
#include "trading/backends/drv/DRVTransaction.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/drv/DravikCellTexts.h"
#include "trading/backends/drv/tests/DravikFixture.h"
#include "trading/backends/drv/tests/DravikTableSupport.h"

namespace drv_test {
namespace {

using TRAPI::DRV::Dravik;
using TRAPI::DRV::DRVAccount;

// Logged in, with the selected account's positions, opening positions and
// transactions set by the test (nothing is pumped afterwards, so nothing
// the stand-in says replaces them).
class DravikAccountTablesTest : public DravikFixture {
protected:
    void SetUp() override { LogInWithAccounts(); }

    // Returns the adapter's own account object, so changes made through it are what the tables
    // read next.
    std::shared_ptr<DRVAccount> Account() { return Api().FindAccount(kMainAccount); }

    // Both maps are cleared first, so each case of a table-driven test starts from its own
    // positions only. Both are keyed by symbol, so of two records for one symbol only the last is
    // kept.
    void SetPositions(const std::vector<PositionRecord>& opening, const std::vector<PositionRecord>& now) {
        auto account = Account();
        account->openingPositions.clear();
        account->positions.clear();
        for (const PositionRecord& p : opening)
            account->openingPositions[TRAPI::DRV::FieldString(p.symbol)] = p;
        for (const PositionRecord& p : now)
            account->positions[TRAPI::DRV::FieldString(p.symbol)] = p;
    }

    // Transactions are keyed by order number and built with the adapter's session handle and
    // subscriber id. Clearing first keeps the cases apart.
    void SetTransactions(const std::vector<OrderStatusRecord>& records) {
        auto account = Account();
        account->transactions.clear();
        for (const OrderStatusRecord& r : records) {
            const std::string key = TRAPI::DRV::FieldString(r.orderNumber);
            account->transactions[key] = std::make_shared<TRAPI::DRV::DRVTransaction>(
                Api().GetSessionHandle(), Api().GetSubscriberId(), key, r);
        }
    }

    // Bid and ask sit one cent either side of last. The quote name is the symbol plus " Name",
    // which the working orders' name column and key information row 8 then show.
    void SetLast(const std::string& symbol, double last) {
        DRVL1Quote quote = MakeQuote(symbol, 0x7, last - 0.01, last + 0.01, last);
        TRAPI::DRV::SetFieldString(quote.name, symbol + " Name");
        quote.digits = 2;
        Api().OnL1Quote(quote);
    }

    // The row count is asked for first, which builds the closed-trade list; each row is then read
    // as symbol/quantity.
    std::vector<std::string> ClosedRows() {
        const int rows = Api().GetAcctTableRowCount(kClosed);
        std::vector<std::string> texts;
        for (int row = 0; row < rows; ++row)
            texts.push_back(Api().GetAcctTableText(kClosed, row, 0, "") + "/" +
                            Api().GetAcctTableText(kClosed, row, 2, ""));
        return texts;
    }

    std::string Text(int table, int row, int column, const std::string& symbol = "") {
        return Api().GetAcctTableText(table, row, column, symbol);
    }
};

TEST_F(DravikAccountTablesTest, LaysOutSevenTablesAndTheWatchList) {
    Dravik& api = Api();
    ASSERT_EQ(api.GetAcctTableCount(), 7);
    const std::vector<std::string> titles = {"Account Overview", "Key Information", "Quick Key Information",
                                             "Local Orders",     "Working Orders",  "Open Orders",
                                             "Closed Orders"};
    for (int table = 0; table < 7; ++table)
        EXPECT_EQ(api.GetAcctTableName(table), titles[static_cast<std::size_t>(table)]);

    struct Columns {
        int table;
        std::vector<std::string> titles;
        std::vector<int> widths;
    };
    // Each listed table's column titles and widths are checked, and the title one past the last
    // column must be empty.
    const Columns columns[] = {
        {kOverview, {"Field", "Label"}, {200, 100}},
        {kQuickKeyInfo, {"Field1", "Field2", "Field3", "Field4"}, {50, 50, 50, 50}},
        {kWorking,
         {"Ticket", "Symbol", "Name", "Date/Time", "Buy/Sell", "Quantity", "Type", "Rate", "Current",
          "Status"},
         {70, 70, 250, 140, 70, 70, 70, 70, 70, 70}},
        {kOpen,
         {"CUSIP", "Symbol", "Name", "Buy/Sell", "Quantity", "Paid", "Current", "Used Margin", "Gain $",
          "Total Gain"},
         {65, 65, 250, 65, 65, 65, 65, 65, 65, 65}},
        {kClosed,
         {"Symbol", "Name", "Quantity", "Rate", "Type", "Rate", "Amount", "Fees", "Total"},
         {70, 250, 70, 70, 70, 70, 70, 70, 70}},
    };
    for (const Columns& c : columns) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(api.GetAcctTableColCount(c.table), static_cast<int>(c.titles.size()));
        for (int i = 0; i < static_cast<int>(c.titles.size()); ++i) {
            EXPECT_EQ(api.GetAcctTableColTitle(c.table, i), c.titles[static_cast<std::size_t>(i)]);
            EXPECT_EQ(api.GetAcctTableColWidth(c.table, i), c.widths[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(api.GetAcctTableColTitle(c.table, static_cast<int>(c.titles.size())), "");
    }
    // Key information's second column is titled "Label", as in the overview.
    EXPECT_EQ(api.GetAcctTableColTitle(kKeyInfo, 1), "Label");

    // Closed orders carry super headers over the opened and closed rates and the three totals. Ten
    // columns are asked for although the table has nine, and the tenth is empty.
    const std::vector<std::string> superHeaders = {"",       "",       "",       "Opened", "",
                                                   "Closed", "Totals", "Totals", "Totals", ""};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(api.GetAcctTableSuperHeader(kClosed, column),
                  superHeaders[static_cast<std::size_t>(column)]);
    EXPECT_EQ(api.GetAcctTableSuperHeader(kOpen, 3), "");

    // With nothing saved, every watch column is 65 wide and sits in its own place in the order.
    ASSERT_EQ(api.GetWatchColumnCount(), 48);
    for (int column = 0; column < 48; ++column) {
        EXPECT_EQ(api.GetWatchColumnWidth(column), 65);
        EXPECT_EQ(api.GetWatchColumnOrder(column), column);
    }
    EXPECT_EQ(api.GetWatchColumnTitle(13), "Bid size");
    EXPECT_EQ(api.GetWatchColumnTitle(47), "Rho");

    // The overview has rows 0 to 55, key information 12 rows and quick key information 6. A table
    // number outside 0 to 6 has no rows.
    EXPECT_EQ(api.GetAcctTableRowCount(kOverview), 56);
    EXPECT_EQ(api.GetAcctTableRowCount(kKeyInfo), 12);
    EXPECT_EQ(api.GetAcctTableRowCount(kQuickKeyInfo), 6);
    EXPECT_EQ(api.GetAcctTableRowCount(7), 0);
    EXPECT_EQ(api.GetAcctTableRowCount(-1), 0);
}

TEST_F(DravikAccountTablesTest, ShowsBalancesKeyInformationAndTheWatchList) {
    BalancesRecord balances{};
    TRAPI::DRV::SetFieldString(balances.accountId, kMainAccount);
    // dayTrader -1 shows as "Yes" and roundTrips as its number. The cash balance, account value
    // and available funds feed the overview, key information and quick key rows checked below.
    balances.dayTrader = -1;
    balances.roundTrips = 3;
    balances.cashBalance.current = -1234.5;
    balances.accountValue.current = 5000;
    balances.availableFundsForTrading = 1234.5;
    Account()->balances = balances;
    SetLast("MSFT", 30.0);
    SetLast("IBM", 120.0);

    struct Cell {
        int table, row, column;
        std::string symbol, text;
    };
    // Overview row 6 and quick key row 4 both show the cash balance; row 55 and quick key row 3
    // show the available funds. Key information rows 7 and 8 need the given symbol's quote, so XYZ
    // gives an empty cell.
    const Cell cells[] = {
        {kOverview, 0, 0, "", "Account"},
        {kOverview, 0, 1, "", "~R~123456789"},
        {kOverview, 1, 1, "", "~R+~Yes"},
        {kOverview, 2, 1, "", "~R~3"},
        {kOverview, 3, 1, "", "~RN+~No"},
        {kOverview, 6, 1, "", "~$+~-1234.50"},
        {kOverview, 55, 0, "", "Available Funds for Trading"},
        {kOverview, 55, 1, "", "~$+~1234.50"},
        {kOverview, 56, 0, "", ""},
        {kOverview, 56, 1, "", ""},
        {kKeyInfo, 0, 0, "", "~C B W2 XBEEEEEE~Account Information"},
        {kKeyInfo, 0, 1, "", ""},
        {kKeyInfo, 1, 1, "", "~R~123456789"},
        {kKeyInfo, 3, 1, "", "~$+~5000.00"},
        {kKeyInfo, 5, 1, "", "~$+~1234.50"},
        {kKeyInfo, 6, 1, "IBM", ""},
        {kKeyInfo, 7, 1, "IBM", "~R~IBM"},
        {kKeyInfo, 8, 1, "IBM", "~R~IBM Name"},
        {kKeyInfo, 7, 1, "XYZ", ""},
        {kKeyInfo, 1, 2, "", ""},
        {kKeyInfo, 12, 0, "", ""},
        {kQuickKeyInfo, 3, 2, "", "~W2 R~$ 1,234.50"},
        {kQuickKeyInfo, 4, 2, "", "~R W2 + B~$ -1,234.50"},
        {kQuickKeyInfo, 0, 0, "", "~L W2 h$h~Chart Open P/L: $"},
        {kWorking, 0, 12, "", ""},
        {7, 0, 0, "", ""},
        {-1, 0, 0, "", ""},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.table) + "," + std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(Text(c.table, c.row, c.column, c.symbol), c.text);
    }

    Dravik& api = Api();
    // IBM comes first in the watch list although MSFT was quoted first. Past the end the symbol is
    // empty.
    EXPECT_EQ(api.GetWatchItemSymbol(0), "IBM");
    EXPECT_EQ(api.GetWatchItemSymbol(1), "MSFT");
    EXPECT_EQ(api.GetWatchItemSymbol(2), "");
    // Watch cell 0 of MSFT equals the position cell text of row 1. An unquoted symbol and a row
    // past the end give empty text.
    EXPECT_EQ(api.GetWatchItemCell("MSFT", 0), api.GetPositionCellText(1, 0));
    EXPECT_EQ(api.GetWatchItemCell("MSFT", 3), "~$+~30.00");
    EXPECT_EQ(api.GetWatchItemCell("AAPL", 0), "");
    EXPECT_EQ(api.GetPositionCellText(2, 0), "");
}

TEST_F(DravikAccountTablesTest, WorksOutOpenProfitsBySide) {
    // Long 100 at 10, short 50 at 20; IBM last 12.5, MSFT last 18.
    SetPositions({}, {MakePosition(kMainAccount, "IBM", "LONG", 100, 10.0),
                      MakePosition(kMainAccount, "MSFT", "SHORT", 50, 20.0)});
    // No quotes yet: no figure, and the quotes are subscribed, with no
    // snapshot request while the cells are painted.
    EXPECT_EQ(Text(kQuickKeyInfo, 0, 2, "IBM"), "");
    EXPECT_EQ(Text(kQuickKeyInfo, 1, 2), "");
    EXPECT_EQ(Text(kOpen, 0, 9), "");
    // Painting only subscribes, so no trading request path may contain "/Quote;".
    for (const auto& request : m_broker.TradingRequests())
        EXPECT_EQ(request.path.find("/Quote;"), std::string::npos) << request.path;
    SetLast("IBM", 12.5);
    SetLast("MSFT", 18.0);

    // IBM: (12.5 - 10) * 100 = 250. MSFT, short: -(18 - 20) * 50 = 100. Together they make 350.
    EXPECT_EQ(Text(kQuickKeyInfo, 0, 2, "IBM"), "~R W2 +~$ 250.00");
    EXPECT_EQ(Text(kQuickKeyInfo, 0, 2, "MSFT"), "~R W2 +~$ 100.00");
    // The chart's symbol must match exactly.
    EXPECT_EQ(Text(kQuickKeyInfo, 0, 2, "ibm"), "~R W2 +~$ 0.00");
    EXPECT_EQ(Text(kQuickKeyInfo, 1, 2), "~R W2 +~$ 350.00");

    struct Cell {
        int row, column;
        std::string text;
    };
    // Row 0 is IBM and row 1 MSFT. Column 8 is the gain per share (2.5 and 2), column 9 that gain
    // times the quantity, and column 7 is empty; a row or column past the end is empty.
    const Cell cells[] = {
        {0, 0, "CIBM"}, {0, 1, "IBM"},       {0, 2, "IBM Corp"},   {0, 3, "Buy"},      {0, 4, "100"},
        {0, 5, "10"},   {0, 6, "12.500000"}, {0, 7, ""},           {0, 8, "2.500000"}, {0, 9, "250.000000"},
        {1, 3, "Sell"}, {1, 8, "2.000000"},  {1, 9, "100.000000"}, {2, 0, ""},         {0, 10, ""},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(Text(kOpen, c.row, c.column), c.text);
    }
    EXPECT_EQ(Api().GetAcctTableRowCount(kOpen), 2);
    // Footers sum their columns: 250 + 100 = 350 for total gain and 2.5 + 2 = 4.5 for gain per
    // share. Used margin has no footer. With no closed trades the closed amount footer is 0.00,
    // while its column 5 footer is empty.
    EXPECT_EQ(Api().GetAcctTableFooter(kOpen, 9), "$ 350.00");
    EXPECT_EQ(Api().GetAcctTableFooter(kOpen, 8), "$ 4.50");
    EXPECT_EQ(Api().GetAcctTableFooter(kOpen, 7), "");
    EXPECT_EQ(Api().GetAcctTableFooter(kClosed, 5), "");
    EXPECT_EQ(Api().GetAcctTableFooter(kClosed, 6), "$ 0.00");
}

TEST_F(DravikAccountTablesTest, ListsWorkingOrdersAndCountsDoneOnes) {
    SetLast("IBM", 120.0);
    // Orders 1001, 1005 and 1006 still have quantity remaining and make up the three working rows
    // in that order. Orders 1002, 1003 and 1004 are done.
    SetTransactions({
        MakeStatus(kMainAccount, "1001", "IBM", "B", 100, 100, 119.5, kAfterSession, "L", "OPEN"),
        MakeStatus(kMainAccount, "1002", "IBM", "S", 30, 0, 121.0),
        MakeStatus(kMainAccount, "1003", "IBM", "B", 40, 0, 118.0),
        MakeStatus(kMainAccount, "1004", "MSFT", "B", 5, 0, 30.0),
        MakeStatus(kMainAccount, "1005", "MSFT", "BC", 7, 2, 30.0, kAfterSession, "M", "OPEN"),
        MakeStatus(kMainAccount, "1006", "MSFT", "SS", 9, 9, 31.0, kAfterSession, "S", "OPEN"),
    });
    ASSERT_EQ(Api().GetAcctTableRowCount(kWorking), 3);
    struct Cell {
        int row, column;
        std::string text;
    };
    // Row 1 is order 1005, whose "BC" action shows as Buy with 2 remaining. Row 2 is the stop
    // order, which shows its stop price 31 as the rate.
    const Cell cells[] = {
        {0, 0, "1001"},       {0, 1, "IBM"},  {0, 2, "IBM Name"}, {0, 3, "2009-Oct-22 09:30:15"},
        {0, 4, "Buy"},        {0, 5, "100"},  {0, 6, "Limit"},    {0, 7, "~$+~119.5"},
        {0, 8, "120.000000"}, {0, 9, "OPEN"}, {1, 0, "1005"},     {1, 4, "Buy"},
        {1, 5, "2"},          {2, 4, "Sell"}, {2, 6, "Stop"},     {2, 7, "~$+~31"},
        {3, 0, ""},           {0, 10, ""},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(Text(kWorking, c.row, c.column), c.text);
    }
    // Done orders: buys of IBM 40, sales of IBM 30, buys of all 45.
    EXPECT_EQ(Text(kQuickKeyInfo, 5, 0, "ibm"), "~C XbEEEEEE ^P~Long:  40");
    EXPECT_EQ(Text(kQuickKeyInfo, 5, 1, "IBM"), "~C XbEEEEEE ^N~Short:  30");
    EXPECT_EQ(Text(kQuickKeyInfo, 5, 0, ""), "~C XbEEEEEE ^P~Long:  45");
    EXPECT_EQ(Text(kQuickKeyInfo, 5, 2, "IBM"), "~C XbEEEEEE ^P~T-Long:  45");
    EXPECT_EQ(Text(kQuickKeyInfo, 5, 3, "IBM"), "~C XbEEEEEE ^N~T-Short:  30");
}

TEST_F(DravikAccountTablesTest, ShowsLocalOrders) {
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 12.25, 10, 0);
    // Both orders share one entry point: 10 at 12.25.
    const std::string first = Api().CreateLocalOrder("IBM", true, TRAPI::OrderKind::Limit, entry, 0, true);
    const std::string second =
        Api().CreateLocalOrder("MSFT", false, TRAPI::OrderKind::MarketIfTouched, entry, 0, true);
    ASSERT_EQ(Api().GetAcctTableRowCount(kLocal), 2);
    EXPECT_EQ(Text(kLocal, 0, 0), "IBM");
    EXPECT_EQ(Text(kLocal, 0, 1), first);
    EXPECT_EQ(Text(kLocal, 0, 2), "12.25");
    EXPECT_EQ(Text(kLocal, 0, 3), "Limit");
    EXPECT_EQ(Text(kLocal, 1, 1), second);
    // A market-if-touched order has no kind text in this table.
    EXPECT_EQ(Text(kLocal, 1, 3), "");
    EXPECT_EQ(Text(kLocal, 2, 0), "");
    EXPECT_EQ(Text(kLocal, -1, 0), "");
}

TEST_F(DravikAccountTablesTest, PairsClosedTrades) {
    struct Case {
        const char* name;
        std::vector<PositionRecord> opening;
        std::vector<PositionRecord> now;
        std::vector<OrderStatusRecord> transactions;
        std::vector<std::string> rows;  // symbol/quantity of each row
    };
    const std::string a = kMainAccount;
    // The cases show the pairing. A sale closes a session-start position or a buy filed strictly
    // earlier. Working orders, orders from before the session, short sales and covers do not pair.
    // One buy can be closed by several sales, each giving its own row.
    const Case cases[] = {
        {"a position of the session start sold",
         {MakePosition(a, "AAPL", "LONG", 100, 10)},
         {},
         {MakeStatus(a, "1001", "AAPL", "S", 100, 0, 12)},
         {"AAPL/100"}},
        {"a position partly sold twice",
         {MakePosition(a, "AAPL", "LONG", 100, 10)},
         {MakePosition(a, "AAPL", "LONG", 40, 10)},
         {MakeStatus(a, "1001", "AAPL", "S", 50, 0, 12), MakeStatus(a, "1002", "AAPL", "S", 50, 0, 12)},
         {"AAPL/50", "AAPL/50"}},
        {"a position opened in the session hides nothing after it",
         {MakePosition(a, "AAPL", "LONG", 100, 10), MakePosition(a, "MSFT", "LONG", 10, 20)},
         {MakePosition(a, "AAPL", "LONG", 100, 10), MakePosition(a, "IBM", "LONG", 5, 100),
          MakePosition(a, "MSFT", "LONG", 10, 20)},
         {MakeStatus(a, "1001", "MSFT", "S", 10, 0, 22)},
         {}},
        {"a buy and a later sale",
         {},
         {},
         {MakeStatus(a, "1001", "IBM", "B", 100, 0, 10, "20991231120000"),
          MakeStatus(a, "1002", "IBM", "S", 100, 0, 12, "20991231120500")},
         {"IBM/100"}},
        {"a sale reported at the buy's time does not pair",
         {},
         {},
         {MakeStatus(a, "1001", "IBM", "B", 100, 0, 10, "20991231120000"),
          MakeStatus(a, "1002", "IBM", "S", 100, 0, 12, "20991231120000")},
         {}},
        {"a sale filed before the buy does not pair",
         {},
         {},
         {MakeStatus(a, "1001", "IBM", "S", 100, 0, 12, "20991231120500"),
          MakeStatus(a, "1002", "IBM", "B", 100, 0, 10, "20991231120000")},
         {}},
        {"working orders and orders of before the session do not pair",
         {},
         {},
         {MakeStatus(a, "1001", "IBM", "B", 100, 0, 10, kBeforeSession),
          MakeStatus(a, "1002", "IBM", "S", 100, 0, 12, "20991231120500"),
          MakeStatus(a, "1003", "IBM", "B", 100, 50, 10, "20991231120600", "L", "OPEN"),
          MakeStatus(a, "1004", "IBM", "S", 100, 0, 12, "20991231120700")},
         {}},
        {"short sales and covers never pair",
         {},
         {},
         {MakeStatus(a, "1001", "IBM", "SS", 100, 0, 12, "20991231120000"),
          MakeStatus(a, "1002", "IBM", "BC", 100, 0, 10, "20991231120500")},
         {}},
        {"one buy closed by two sales",
         {},
         {},
         {MakeStatus(a, "1001", "IBM", "B", 100, 0, 10, "20991231120000"),
          MakeStatus(a, "1002", "IBM", "S", 60, 0, 12, "20991231120500"),
          MakeStatus(a, "1003", "IBM", "S", 40, 0, 13, "20991231120600")},
         {"IBM/60", "IBM/40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPositions(c.opening, c.now);
        SetTransactions(c.transactions);
        EXPECT_EQ(ClosedRows(), c.rows);
        // Counting again builds the same rows, not twice as many.
        EXPECT_EQ(ClosedRows(), c.rows);
    }
}

TEST_F(DravikAccountTablesTest, ShowsClosedTradeFiguresBySide) {
    const std::string a = kMainAccount;
    // The AAPL sale of 100 at 12, with 5 in commission, closes the session-start long position of
    // 100 at 10.
    SetPositions({MakePosition(a, "AAPL", "LONG", 100, 10)}, {});
    OrderStatusRecord sale = MakeStatus(a, "1001", "AAPL", "S", 100, 0, 12);
    sale.totalCommission = 5;
    // The IBM sale has no opening position and comes first, so the later buy closes it as a short.
    // The side is -1, sold at 50 and bought back at 45.
    OrderStatusRecord shortSale = MakeStatus(a, "1002", "IBM", "S", 10, 0, 50, "20991231120000");
    shortSale.totalCommission = 1;
    OrderStatusRecord cover = MakeStatus(a, "1003", "IBM", "B", 10, 0, 45, "20991231120500");
    cover.totalCommission = 1;
    SetTransactions({sale, shortSale, cover});
    ASSERT_EQ(Api().GetAcctTableRowCount(kClosed), 2);

    struct Cell {
        int row, column;
        std::string text;
    };
    const Cell cells[] = {
        // Sold a position of the session start: bought at 10, sold at 12.
        {0, 0, "AAPL"},
        {0, 2, "100"},
        {0, 3, "~$+~10"},
        {0, 4, "Buy"},
        {0, 5, "~$+~12"},
        {0, 6, "200.000000"},
        {0, 7, "5.000000"},
        {0, 8, "195.000000"},
        // Sold short at 50 and covered at 45: a gain.
        {1, 0, "IBM"},
        {1, 3, "~$+~50"},
        {1, 4, "Market"},
        {1, 5, "~$+~45"},
        {1, 6, "50.000000"},
        {1, 7, "2.000000"},
        {1, 8, "48.000000"},
        {2, 0, ""},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(Text(kClosed, c.row, c.column), c.text);
    }
    // Realized P/L and the closed total footer both sum the rows: 195 + 48 = 243.
    EXPECT_EQ(Text(kQuickKeyInfo, 2, 2), "~R W2 +~$ 243.00");
    EXPECT_EQ(Api().GetAcctTableFooter(kClosed, 8), "$ 243.00");
}

// Before the log-in the adapter has no account.
using DravikTablesWithoutAccountTest = DravikFixture;

TEST_F(DravikTablesWithoutAccountTest, LeavesAccountCellsEmpty) {
    // Without an account the list tables have no rows and the account cells are empty. Field names
    // and the done counts, which read 0, still show; row 5 column 2 checks for an account first
    // and so stays empty.
    Dravik& api = Api();
    for (const int table : {kWorking, kOpen, kClosed})
        EXPECT_EQ(api.GetAcctTableRowCount(table), 0) << table;
    EXPECT_EQ(api.GetAcctTableText(kOverview, 0, 0, ""), "Account");
    EXPECT_EQ(api.GetAcctTableText(kOverview, 0, 1, ""), "");
    EXPECT_EQ(api.GetAcctTableText(kKeyInfo, 1, 1, ""), "");
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(api.GetAcctTableText(kQuickKeyInfo, row, 2, "IBM"), "") << row;
    EXPECT_EQ(api.GetAcctTableText(kQuickKeyInfo, 5, 0, "IBM"), "~C XbEEEEEE ^P~Long:  0");
    EXPECT_EQ(api.GetAcctTableText(kQuickKeyInfo, 5, 1, "IBM"), "~C XbEEEEEE ^N~Short:  0");
    EXPECT_EQ(api.GetAcctTableText(kQuickKeyInfo, 5, 2, "IBM"), "");
    EXPECT_EQ(api.GetAcctTableText(kQuickKeyInfo, 5, 3, "IBM"), "~C XbEEEEEE ^N~T-Short:  0");
    EXPECT_EQ(api.GetAcctTableFooter(kClosed, 7), "$ 0.00");
}

TEST_F(DravikTablesWithoutAccountTest, ReadsSavedWatchColumnsAndDisplayChoices) {
    // Widths of 100 + i and a reversed order are saved for the 48 watch columns, along with a
    // chart display choice of 7, before the adapter's getters are called.
    std::array<std::int32_t, 48> widths{};
    std::array<std::int32_t, 48> order{};
    for (int i = 0; i < 48; ++i) {
        widths[static_cast<std::size_t>(i)] = 100 + i;
        order[static_cast<std::size_t>(i)] = 47 - i;
    }
    WriteSetting("DRV_WATCH_COL_WID", widths.data(), sizeof widths, SettingType::IntArrays, 48);
    WriteSetting("DRV_WATCH_COL_ORD", order.data(), sizeof order, SettingType::IntArrays, 48);
    foundation::Setting<std::int32_t>("DRV_WhichDisplayChartPL", 0).Write(7);
    Dravik& api = Api();
    EXPECT_EQ(api.GetWatchColumnWidth(0), 100);
    EXPECT_EQ(api.GetWatchColumnWidth(47), 147);
    EXPECT_EQ(api.GetWatchColumnOrder(0), 47);
    // A choice of 7 is neither 0 nor 1, so the points title shows.
    EXPECT_EQ(api.GetAcctTableText(kQuickKeyInfo, 0, 0, ""), "~L W2 hPtsh~Chart Open P/L: Pts");
}

}  // namespace
}  // namespace drv_test
