#include <gtest/gtest.h>

#include <string>

#include "foundation/Formatting.h"
#include "trading/backends/gvx/tests/GvxTablesFixture.h"

namespace {

using gvx_test::GvxTablesFixture;
using gvx_test::TablesApi;

class AccountTablesTest : public GvxTablesFixture {
protected:
    AccountTablesTest() {
        GVXAPICOM::sim::GvxAccountSetup wash;
        wash.name = "GVX20001";
        wash.displayName = "Wash Trader";
        wash.number = "20001";
        wash.kind = GVXAPICOM::kAccountWash;
        wash.balance = -1234.5;
        GVXAPICOM::sim::GvxAccountSetup odd;
        odd.name = "GVX20002";
        odd.displayName = "Odd Trader";
        odd.number = "20002";
        odd.kind = 5;
        BrokerConfig().accounts = {wash, odd};
    }

    std::string Cell(int table, int row, int column, const std::string& symbol = {}) {
        return Tables().GetAcctTableText(table, row, column, symbol);
    }
};

TEST_F(AccountTablesTest, UnknownTablesColumnsAndRows) {
    EXPECT_EQ(Cell(7, 0, 0), "Unknown Table");
    EXPECT_EQ(Cell(-1, 0, 0), "Unknown Table");
    EXPECT_EQ(Cell(0, 0, 2), "Unknown Column");
    EXPECT_EQ(Cell(1, 0, 2), "");
    EXPECT_EQ(Cell(0, 10, 0), "");
    EXPECT_EQ(Tables().GetAcctTableRowCount(0), 10);
    EXPECT_EQ(Tables().GetAcctTableRowCount(1), 18);
    EXPECT_EQ(Tables().GetAcctTableRowCount(2), 6);
    EXPECT_EQ(Tables().GetAcctTableRowCount(9), 0);
    EXPECT_EQ(Tables().GetAcctTableRowCount(-1), 0);
}

TEST_F(AccountTablesTest, AccountOverviewShowsTheSelectedAccountAndABrokerFailureInItsCell) {
    ASSERT_EQ(LogInTables(), 0);
    ASSERT_EQ(Tables().GetSelectedAccountId(), "GVX20001");
    const std::shared_ptr<GVXAPICOM::GvxAccount> account = Tables().FindSelectedAccount();
    ASSERT_TRUE(account);

    EXPECT_EQ(Cell(0, 0, 0), "Type");
    EXPECT_EQ(Cell(0, 9, 0), "Balance");
    EXPECT_EQ(Cell(0, 0, 1), "~R~Wash Account");
    EXPECT_EQ(Cell(0, 1, 1), "~R~Wash Trader");
    EXPECT_EQ(Cell(0, 2, 1), "~R~" + FormatBrokerPrice(account->Id(), 0));
    EXPECT_EQ(Cell(0, 3, 1), "~R~20001");
    EXPECT_EQ(Cell(0, 4, 1), "~R~Gravex Clearing");
    EXPECT_EQ(Cell(0, 7, 1), "~$+~0.00");
    EXPECT_EQ(Cell(0, 9, 1), "~$+~-1,234.50");
    EXPECT_EQ(Cell(0, 10, 1), "");

    // The broker fails one value: that cell says so, the next read is whole.
    SimBroker().FailCall("Account.Balance", "balance service down");
    EXPECT_EQ(Cell(0, 9, 1), "Value Error");
    EXPECT_EQ(Cell(0, 9, 1), "~$+~-1,234.50");
    SimBroker().FailCall("Account.Balance", "");
    EXPECT_EQ(Cell(0, 5, 1), "Value Error");

    // An account of an unknown type shows the mark-up alone.
    Tables().SelectAccount("GVX20002");
    EXPECT_EQ(Cell(0, 0, 1), "~R~");
    EXPECT_EQ(Cell(0, 1, 1), "~R~Odd Trader");
    // A part of a name selects nothing.
    Tables().SelectAccount("GVX2000");
    EXPECT_EQ(Tables().GetSelectedAccountId(), "GVX20002");
}

TEST_F(AccountTablesTest, KeyInformationOfTheChartsContract) {
    ASSERT_EQ(LogInTables(), 0);
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = SimBroker().Contracts()->Item("ESM9");
    ASSERT_TRUE(contract);

    EXPECT_EQ(Cell(1, 0, 0), "~C B W2 XBEEEEEE~Key Information");
    EXPECT_EQ(Cell(1, 17, 0), "Close Time");
    struct Case {
        int row;
        std::string text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "~R~" + contract->Description()},
        {2, "~R~ESM9"},
        {3, "~R~ES"},
        {4, "~R~Electronic"},
        {5, "~R~50.00"},
        {6, "~R~Dollar times S&P 500 Stock Index"},
        {7, "~R~Points"},
        {8, "~R~0.25"},
        {9, "~R~USD"},
        {10, "~R~CME"},
        {12, "~R~$ 12,650.00"},
        {13, "~R~$ 11,500.00"},
        {14, "~R~$ 562.50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cell(1, c.row, 1, "ESM9"), c.text) << c.row;
    }
    EXPECT_NE(Cell(1, 11, 1, "ESM9"), "~R~");     // the expiration date
    EXPECT_NE(Cell(1, 16, 1, "ESM9"), "~R~");     // the session's open
    EXPECT_EQ(Cell(1, 8, 1, "ZBM9"), "~R~0.03");  // a fraction-quoted contract shows 2 decimals

    // A failing broker ends that cell's reading only, in every table.
    SimBroker().FailCall("Contracts.Item", "contract service down");
    EXPECT_EQ(Cell(1, 2, 1, "ESM9"), "Value Error");
    EXPECT_EQ(Cell(1, 2, 1, "ESM9"), "~R~ESM9");
    Tables().m_positions["1"] = Position("ESM9", true, 1, 4500.0);
    SimBroker().FailCall("Contracts.Item", "contract service down");
    EXPECT_EQ(Cell(5, 0, 2), "Value Error");
    EXPECT_EQ(Cell(5, 0, 2), contract->Description());

    // Without a symbol, or for one the broker does not know, labels only.
    for (int row = 0; row < 18; ++row) {
        EXPECT_EQ(Cell(1, row, 1), "") << row;
        EXPECT_EQ(Cell(1, row, 1, "XXM9"), "") << row;
    }
}

TEST_F(AccountTablesTest, QuickKeyInformationSumsThePositions) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4510.0));
    ASSERT_TRUE(SimBroker().SetPrice("NQM9", 15800.0));
    api.m_positions["1"] = Position("ESM9", true, 2, 4500.0, 5.0, 1000.0);
    api.m_positions["2"] = Position("ESM9", true, 3, 4505.0, 7.5, 1500.0);
    api.m_positions["3"] = Position("NQM9", false, 1, 15800.0, 0.0, 500.0);

    EXPECT_EQ(Cell(2, 5, 0, "ESM9"), "~C XbEEEEEE ^P~Long:  5");
    EXPECT_EQ(Cell(2, 5, 1, "ESM9"), "~C XbEEEEEE ^N~Short:  0");
    EXPECT_EQ(Cell(2, 5, 2, "ESM9"), "~C XbEEEEEE ^P~T-Long:  5");
    EXPECT_EQ(Cell(2, 5, 3, "ESM9"), "~C XbEEEEEE ^N~T-Short:  1");
    EXPECT_EQ(Cell(2, 5, 1, ""), "~C XbEEEEEE ^N~Short:  1");

    // Money: 40 moves of 12.50 on two contracts and 20 on three, less fees.
    EXPECT_EQ(Cell(2, 0, 0, "ESM9"), "~L W2 h$h~Chart Open P/L: $");
    EXPECT_EQ(Cell(2, 0, 2, "ESM9"), "~R W2 +~$ 1,737.50");
    // Percent of the margin the chart's positions use.
    api.SetPLDisplayMode(2, 0, 0);
    EXPECT_EQ(Cell(2, 0, 0, "ESM9"), "~L W2 h% ROMh~Chart Open P/L: % ROM");
    EXPECT_EQ(Cell(2, 0, 2, "ESM9"), "~R W2 +~69.50%");
    // Points without a symbol: the plain sum of the gains per contract.
    api.SetPLDisplayMode(2, 0, 0);
    EXPECT_EQ(Cell(2, 0, 0), "~L W2 hPtsh~Chart Open P/L: Pts");
    EXPECT_EQ(Cell(2, 0, 2), "~R W2 +~$ 750.00");
    // With the chart's symbol the sum is counted in that contract's moves.
    EXPECT_EQ(Cell(2, 0, 2, "ESM9"), "~R W2 +~60.00");

    // The running balance less the margin all positions use.
    EXPECT_EQ(Cell(2, 3, 2), "~W2 R~$ -4,234.50");
    EXPECT_EQ(Cell(2, 4, 2), "~R W2 + B~$ -1,234.50");
    EXPECT_EQ(Cell(2, 3, 0), "~L W2~Usable Margin:");
    EXPECT_EQ(Cell(2, 3, 0, "ESM9"), "~L W2~Usable Margin: -7");
    EXPECT_EQ(Cell(2, 3, 0, "XXM9"), "~L W2~Usable Margin:");
    EXPECT_DOUBLE_EQ(api.GetUsableMargin("GVX20001"), -4234.5);
    EXPECT_DOUBLE_EQ(api.GetUsableMargin("nobody"), 0.0);

    // A share of nothing has no percentage to show.
    api.SetPLDisplayMode(2, 1, 0);
    api.m_positions.clear();
    EXPECT_EQ(Cell(2, 1, 2), "~R W2 +~n/a");
    EXPECT_EQ(Cell(2, 2, 2), "~R W2 +~$ 0.00");

    // Without an account the figures go, the counts stay.
    api.m_positions["3"] = Position("NQM9", false, 1, 15800.0);
    api.m_selectedAccount = "GVX99999";
    EXPECT_EQ(Cell(0, 1, 1), "");
    EXPECT_EQ(Cell(2, 3, 2), "");
    EXPECT_EQ(Cell(2, 5, 2), "");
    EXPECT_EQ(Cell(2, 3, 0, "ESM9"), "~L W2~Usable Margin:");
    EXPECT_EQ(Cell(2, 5, 3), "~C XbEEEEEE ^N~T-Short:  1");
}

}  // namespace
