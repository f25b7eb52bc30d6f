/*
 * Tests of the GVX account tables, built on GvxTablesFixture: which rows each table lists and in
 * what order, the text of their cells, symbol filtering, footer totals and super-headers, symbol
 * lookups, and position totals per symbol. Most tests fill the API's order, position, closed and
 * rejected maps directly and then read rows back. OrderTablesTest adds helpers to read a cell,
 * format a price the contract's way, create a local order, and build closed-position records. The
 * final test instead sends a market order to the simulated broker and pumps events until the fill
 * shows up as a position row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Formatting.h"
#include "marketdata/BaseData.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/tests/GvxTablesFixture.h"

namespace {

using gvx_test::GvxTablesFixture;
using gvx_test::TablesApi;
using TRAPI::OrderKind;
using TRAPI::GVX::GVX_CPosition;
using TRAPI::GVX::GVX_Order;

class OrderTablesTest : public GvxTablesFixture {
protected:
    // Reads a cell with an empty last argument, as every cell read here does except one in the
    // final test.
    std::string Cell(int table, int row, int column) {
        return Tables().GetAcctTableText(table, row, column, {});
    }
    std::string Price(const std::string& symbol, double price) {
        // Expected prices are formatted by the contract itself, so the tests follow its tick
        // formatting instead of hard-coding text.
        return SimBroker().Contracts()->Item(symbol)->PriceToText(price);
    }
    std::string AddLocalOrder(const std::string& symbol, bool buy, OrderKind kind, double price) {
        TRAPI::OrderPoint entry;
        // Every local order enters at the same fixed time with quantity 2 and flag 1.
        entry.Set(plat::OleDate(2009, 5, 15, 14, 0, 0), price, 2, 1);
        return Tables().CreateLocalOrder(symbol, buy, kind, entry, 5, false);
    }
    static GVX_CPosition Closed(const std::string& id, const std::string& symbol, bool buy, double open,
                                double close, int quantity, double fees) {
        GVX_CPosition closed;
        closed.id = id;
        // The other id is derived by appending "9", so closed record "B" shows "B9" in column 8.
        closed.otherId = id + "9";
        closed.symbol = symbol;
        closed.buy = buy;
        closed.openingPrice = open;
        closed.closingPrice = close;
        closed.quantity = quantity;
        closed.fees = fees;
        closed.openingTime = plat::OleDate(2009, 5, 14, 10, 0, 0);
        closed.closingTime = plat::OleDate(2009, 5, 14, 11, 0, 0);
        return closed;
    }
};

TEST_F(OrderTablesTest, WorkingOrdersListLocalThenBrokerOrdersThenSecondLegs) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();
    const std::string localId = AddLocalOrder("ESM9", true, OrderKind::Limit, 4490.0);
    // The last argument is the order's state: 4 gives "Working", and 9 (order 102) gives empty
    // text.
    GVX_Order stop = WorkingOrder("101", "ESM9", false, OrderKind::Stop, 2, 4480.0, 4);
    stop.oco = true;
    // Making the stop OCO with a limit price adds a second row for its partner limit after all the
    // broker's orders.
    stop.SetLimitPrice(4520.0);
    api.m_orders["101"] = stop;
    api.m_orders["102"] = WorkingOrder("102", "NQM9", true, OrderKind::Limit, 1, 15700.0, 9);
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4500.0));

    // Table 4 holds four rows: the local order, orders 101 and 102, and the partner leg of 101.
    // Table 3 holds only the local order.
    ASSERT_EQ(api.GetAcctTableRowCount(4), 4);
    EXPECT_EQ(api.GetAcctTableRowCount(3), 1);
    // The local order, in both tables.
    EXPECT_EQ(Cell(3, 0, 0), localId);
    EXPECT_EQ(Cell(3, 0, 3), "WAITING");
    EXPECT_EQ(Cell(3, 0, 4), "B");
    EXPECT_EQ(Cell(3, 0, 6), "LMT");
    EXPECT_EQ(Cell(3, 0, 7), Price("ESM9", 4490.0));
    EXPECT_EQ(Cell(4, 0, 0), localId);
    EXPECT_EQ(Cell(4, 0, 4), "Buy");
    EXPECT_EQ(Cell(4, 0, 9), "Local Order");
    // The broker's orders in key order.
    EXPECT_EQ(Cell(4, 1, 0), "101");
    EXPECT_EQ(Cell(4, 1, 2), SimBroker().Contracts()->Item("ESM9")->Description());
    EXPECT_EQ(Cell(4, 1, 6), "STP");
    EXPECT_EQ(Cell(4, 1, 7), Price("ESM9", 4480.0));
    // Column 8 shows the contract's current price, set to 4500 above.
    EXPECT_EQ(Cell(4, 1, 8), Price("ESM9", 4500.0));
    EXPECT_EQ(Cell(4, 1, 9), "Working OCO");
    EXPECT_EQ(Cell(4, 2, 9), "");  // state 9 has no text
    // The stop's partner: a limit at the pair's limit price.
    EXPECT_EQ(Cell(4, 3, 0), "101");
    EXPECT_EQ(Cell(4, 3, 6), "LMT");
    EXPECT_EQ(Cell(4, 3, 7), Price("ESM9", 4520.0));
    // Reading past the last row of either table gives empty text.
    EXPECT_EQ(Cell(4, 4, 0), "");
    EXPECT_EQ(Cell(3, 1, 0), "");
}

TEST_F(OrderTablesTest, OpenPositionsFollowTheFilterAndTotalTheirColumns) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4510.0));
    // ES is worth 50 per point. Row "a" gains (4510 - 4500) × 2 × 50 = 1000, less 2.50 fees gives
    // 997.50 net, and the short "b" gains (4520 - 4510) × 1 × 50 = 500.
    api.m_positions["a"] = Position("ESM9", true, 2, 4500.0, 2.5, 1000.0);
    api.m_positions["b"] = Position("ESM9", false, 1, 4520.0, 1.25, 500.0);
    api.m_positions["c"] = Position("NQM9", true, 1, 15000.0);
    TRAPI::GVX::GVX_Position closed = Position("ESM9", true, 5, 4400.0);
    closed.closedCount = 1;
    api.m_positions["d"] = closed;

    // Position "d" has a nonzero closedCount, so only three of the four positions are listed.
    EXPECT_EQ(api.GetAcctTableRowCount(5), 3);
    api.SetAcctTableFilter("ESM9");
    ASSERT_EQ(api.GetAcctTableRowCount(5), 2);
    // Under a filter the symbol cell carries a "* " prefix. After the filter is cleared at the end
    // it shows the bare symbol.
    EXPECT_EQ(Cell(5, 0, 1), "* ESM9");
    EXPECT_EQ(Cell(5, 0, 4), "Buy");
    EXPECT_EQ(Cell(5, 0, 5), "2");
    EXPECT_EQ(Cell(5, 0, 6), Price("ESM9", 4500.0));
    EXPECT_EQ(Cell(5, 0, 7), Price("ESM9", 4510.0));
    EXPECT_EQ(Cell(5, 0, 8), "~$-~2.50");
    EXPECT_EQ(Cell(5, 0, 9), "~$~1,000.00");
    EXPECT_EQ(Cell(5, 0, 10), "~$+~1,000.00");
    EXPECT_EQ(Cell(5, 0, 11), "~$+~997.50");
    EXPECT_EQ(Cell(5, 1, 10), "~$+~500.00");
    EXPECT_EQ(Cell(5, 2, 1), "");

    // Footers total the filtered rows: fees 2.50 + 1.25 = 3.75, gains 1000 + 500 = 1500, and net
    // 997.50 + 498.75 = 1496.25.
    EXPECT_EQ(api.GetAcctTableFooter(5, 8), "$ 3.75");
    EXPECT_EQ(api.GetAcctTableFooter(5, 10), "$ 1500.00");
    EXPECT_EQ(api.GetAcctTableFooter(5, 11), "$ 1496.25");
    // Only totaled columns have a footer, and the working-orders table has none.
    EXPECT_EQ(api.GetAcctTableFooter(5, 7), "");
    EXPECT_EQ(api.GetAcctTableFooter(4, 8), "");

    // Without a price the gains are left empty.
    api.SetAcctTableFilter("NQM9");
    EXPECT_EQ(Cell(5, 0, 1), "* NQM9");
    api.SetAcctTableFilter("");
    EXPECT_EQ(Cell(5, 0, 1), "ESM9");
}

TEST_F(OrderTablesTest, ClosedOrdersShowTheNewestFirstThenTheRejections) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();
    // A is a buy of 1 from 4500 to 4510, a gain of 500. B is a sell of 2 over the same move, 10 ×
    // 2 × 50 = 1000 lost and 1005 after fees. B was appended last and is listed first.
    api.m_closedPositions.emplace_back("A", Closed("A", "ESM9", true, 4500.0, 4510.0, 1, 5.0));
    api.m_closedPositions.emplace_back("B", Closed("B", "ESM9", false, 4500.0, 4510.0, 2, 5.0));
    api.m_rejectedOrders["7"] = WorkingOrder("7", "ESM9", true, OrderKind::MarketIfTouched, 1, 4400.0, 7);
    api.m_rejectedOrders["8"] = WorkingOrder("8", "NQM9", false, OrderKind::Limit, 3, 15000.0, 7);

    // Two closed rows come first, then the two rejected orders (state 7) in key order.
    ASSERT_EQ(api.GetAcctTableRowCount(6), 4);
    EXPECT_EQ(Cell(6, 0, 4), "B");
    EXPECT_EQ(Cell(6, 0, 6), "Sell");
    EXPECT_EQ(Cell(6, 0, 8), "B9");
    EXPECT_EQ(Cell(6, 0, 10), "~$+~-1000.00");
    EXPECT_EQ(Cell(6, 0, 11), "~$-~5.00");
    EXPECT_EQ(Cell(6, 0, 12), "~$+~-1005.00");
    EXPECT_EQ(Cell(6, 1, 4), "A");
    EXPECT_EQ(Cell(6, 1, 10), "~$+~500.00");
    EXPECT_EQ(Cell(6, 2, 4), "7");
    EXPECT_EQ(Cell(6, 2, 7), "--Rejected--");  // Market If Touched has no abbreviation here
    EXPECT_EQ(Cell(6, 2, 10), "");
    // A rejected limit puts its abbreviation before the rejection text, and column 2 holds its
    // quantity, 3.
    EXPECT_EQ(Cell(6, 3, 7), "LMT  --Rejected--");
    EXPECT_EQ(Cell(6, 3, 2), "3");
    EXPECT_EQ(Cell(6, 4, 0), "");
    // Totals: gains 500 - 1000 = -500, and net -500 less 10 in fees gives -510.
    EXPECT_EQ(api.GetAcctTableFooter(6, 10), "$ -500.00");
    EXPECT_EQ(api.GetAcctTableFooter(6, 12), "$ -510.00");

    api.SetAcctTableFilter("NQM9");
    // Filtering on NQM9 leaves only rejected order 8.
    EXPECT_EQ(api.GetAcctTableRowCount(6), 1);
    EXPECT_EQ(Cell(6, 0, 0), "* NQM9");

    // Only the closed-orders table labels column groups, and the open-positions table returns
    // empty text for the same columns.
    const std::string headers[] = {"", "Opened", "Opened", "Closed", "Closed", "Totals", "Totals", ""};
    const int columns[] = {2, 3, 6, 7, 9, 10, 12, 13};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(api.GetAcctTableSuperHeader(6, columns[i]), headers[i]) << columns[i];
        EXPECT_EQ(api.GetAcctTableSuperHeader(5, columns[i]), "") << columns[i];
    }
}

TEST_F(OrderTablesTest, FootersOfLargeTotalsAreShownWhole) {
    TablesApi& api = Tables();
    api.m_positions["a"] = Position("ESM9", true, 1, 4500.0, 123456789012.0);
    // A fee total of 123456789012 is printed in full with two decimals, with no grouping or
    // exponent.
    EXPECT_EQ(api.GetAcctTableFooter(5, 8), "$ 123456789012.00");
}

TEST_F(OrderTablesTest, SymbolsOfTheShownTableAndOfAnId) {
    TablesApi& api = Tables();
    api.m_positions["p1"] = Position("NQH9", true, 1, 15000.0);
    api.m_positions["p2"] = Position("ESZ9", true, 1, 4500.0);
    api.m_positions["p3"] = Position("ESZ9", false, 1, 4500.0);
    api.m_closedPositions.emplace_back("c", Closed("c", "YMM9", true, 1.0, 2.0, 1, 0.0));
    api.m_rejectedOrders["r"] = WorkingOrder("r", "6EM9", true, OrderKind::Limit, 1, 1.0, 7);

    // The working-orders table is selected by default, and with no working orders it yields no
    // symbols.
    ASSERT_EQ(api.GetSelectedAcctTable(), 4);
    EXPECT_TRUE(api.GetTableSymbols().empty());
    api.SelectAcctTable(5);
    // Symbols come back sorted and without duplicates, so the two ESZ9 positions yield one entry.
    // Table 6 draws on both the closed and the rejected lists.
    EXPECT_EQ(api.GetTableSymbols(), (std::vector<std::string>{"ESZ9", "NQH9"}));
    api.SelectAcctTable(6);
    EXPECT_EQ(api.GetTableSymbols(), (std::vector<std::string>{"6EM9", "YMM9"}));

    // An id that is both a working order and a position names the order.
    TRAPI::GVX::GVX_Position position = Position("NQH9", true, 1, 15000.0);
    position.id = "42";
    api.m_positions["42"] = position;
    EXPECT_EQ(api.GetSymbolOfOrderId("42"), "NQH9");
    api.m_orders["42"] = WorkingOrder("42", "ESZ9", true, OrderKind::Limit, 1, 4400.0);
    EXPECT_EQ(api.GetSymbolOfOrderId("42"), "ESZ9");
    // An id found in no list gives an empty symbol.
    EXPECT_EQ(api.GetSymbolOfOrderId("43"), "");
}

TEST_F(OrderTablesTest, PositionTotalsAverageEachSideAndValueItAtTheQuote) {
    TablesApi& api = Tables();
    // The long average is (1 × 1000 + 3 × 1004) / 4 = 1003. Working quantities count only ESM9
    // orders: buy 2, sell 1.
    api.m_positions["1"] = Position("ESM9", true, 1, 1000.0);
    api.m_positions["2"] = Position("ESM9", true, 3, 1004.0);
    api.m_positions["3"] = Position("NQM9", false, 2, 15000.0);
    api.m_orders["10"] = WorkingOrder("10", "ESM9", true, OrderKind::Limit, 2, 990.0);
    api.m_orders["11"] = WorkingOrder("11", "ESM9", false, OrderKind::Limit, 1, 1010.0);
    api.m_orders["12"] = WorkingOrder("12", "NQM9", false, OrderKind::Limit, 5, 16000.0);

    // No quote yet: no open profit, and an empty side has no average.
    TRAPI::PositionTotals totals;
    totals.symbol = "kept";
    // Starting at -1 shows the working quantities are written, not added onto the caller's values,
    // and the symbol field is left as the caller set it.
    double workingBuy = -1.0;
    double workingSell = -1.0;
    api.AccumulatePositionTotals("ESM9", totals, workingBuy, workingSell);
    EXPECT_EQ(totals.longQuantity, 4.0);
    EXPECT_DOUBLE_EQ(totals.longAveragePrice, 1003.0);
    EXPECT_EQ(totals.longOpenProfit, 0.0);
    EXPECT_EQ(totals.shortQuantity, 0.0);
    EXPECT_EQ(totals.shortAveragePrice, 0.0);
    EXPECT_EQ(totals.shortOpenProfit, 0.0);
    EXPECT_EQ(workingBuy, 2.0);
    EXPECT_EQ(workingSell, 1.0);
    EXPECT_EQ(totals.symbol, "kept");

    MarketDataQuote quote;
    // The long side is valued at the bid: (1005 - 1003) × 4 = 8, expressed in price points.
    quote.bid = 1005.0;
    quote.ask = 1005.25;
    quote.received = true;
    api.FindSymbolData("ESM9", true)->AddQuote(quote);
    api.AccumulatePositionTotals("ESM9", totals);
    EXPECT_DOUBLE_EQ(totals.longOpenProfit, 8.0);  // four contracts two points above their average
    EXPECT_EQ(totals.workingBuyQuantity, 2.0);
    EXPECT_EQ(totals.workingSellQuantity, 1.0);

    // Every symbol, no quote.
    api.AccumulatePositionTotals("", totals, workingBuy, workingSell);
    // The long quantity is still 4 after three calls, so each call recomputes the totals instead
    // of adding to them. With an empty symbol the ESM9 quote is not applied, so open profit is
    // zero.
    EXPECT_EQ(totals.longQuantity, 4.0);
    EXPECT_EQ(totals.shortQuantity, 2.0);
    // The only short is the NQM9 position, 2 at 15000. Working sells are 1 + 5 = 6.
    EXPECT_DOUBLE_EQ(totals.shortAveragePrice, 15000.0);
    EXPECT_EQ(totals.longOpenProfit, 0.0);
    EXPECT_EQ(workingSell, 6.0);
}

}  // namespace

namespace {

using gvx_test::GvxTablesFixture;

using BrokerOrderTablesTest = GvxTablesFixture;

// A fill at the broker reaches the open-orders table through the order
// events, valued at the broker's last price.
TEST_F(BrokerOrderTablesTest, AFilledOrderShowsAsAnOpenPositionWithItsGain) {
    ASSERT_EQ(LogInTables(), 0);
    GVXAPICOM::GvxApi& broker = SimBroker();
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4500.0));
    // Builds a market buy of 2 ESM9 on the selected account and sends it through the simulated
    // broker.
    const std::shared_ptr<GVXAPICOM::GvxOrderDraft> draft = broker.CreateOrderDraft();
    draft->SetAccount(Tables().FindSelectedAccount());
    draft->SetContract(broker.Contracts()->Item("ESM9"));
    draft->SetSide(GVXAPICOM::kSideBuy);
    draft->SetQuantity(2);
    draft->SetType(GVXAPICOM::kTypeMarket);
    ASSERT_TRUE(broker.SendOrder(draft));
    // The fill arrives through pumped events, so the test waits until the position row appears.
    ASSERT_TRUE(PumpUntil([&] { return Tables().GetAcctTableRowCount(5) == 1; }));
    // Moving the price after the fill gives the position a nonzero gain, which the next Pump makes
    // visible in the table.
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4510.0));
    Pump();

    TablesApi& api = Tables();
    EXPECT_EQ(api.GetAcctTableText(5, 0, 1, {}), "ESM9");
    EXPECT_EQ(api.GetAcctTableText(5, 0, 4, {}), "Buy");
    EXPECT_EQ(api.GetAcctTableText(5, 0, 5, {}), "2");
    ASSERT_EQ(api.m_positions.size(), 1u);
    const double paid = api.m_positions.begin()->second.price;  // the broker fills at its ask
    EXPECT_EQ(api.GetAcctTableText(5, 0, 6, {}), broker.Contracts()->Item("ESM9")->PriceToText(paid));
    // Two contracts, each move of a quarter worth 12.50.
    const double gain = (4510.0 - paid) / 0.25 * 12.5 * 2;
    EXPECT_EQ(api.GetAcctTableText(5, 0, 10, {}), "~$+~" + FormatBrokerPrice(gain, 2));
    // The footer uses plain "$ %.2f" formatting, while the cell uses the broker price format.
    EXPECT_EQ(api.GetAcctTableFooter(5, 10), plat::StrFormat("$ %.2f", gain));
    // This read passes the symbol as the last argument and gets the long quantity of 2 for ESM9.
    EXPECT_EQ(api.GetAcctTableText(2, 5, 0, "ESM9"), "~C XbEEEEEE ^P~Long:  2");
}

}  // namespace
