/*
 * Tests the quick-key information table, table 2 of the account tables: its labels, figures and
 * lot counts. A click on a label cell through SetPLDisplayMode steps that row's display mode round
 * and stores it as a setting that a recreated table reads back. QuickKeyInfoTest reads cells while
 * logged out, when value cells needing the account are empty. QuickKeyFiguresTest first connects
 * to a simulated runtime with known margins, so the dollar, percent and pip figures can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/Formatting.h"
#include "foundation/SettingsStore.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

class QuickKeyInfoTest : public PlyxTablesFixture {
protected:
    // An empty chart symbol means no chart, and then some cells count every trade.
    std::string Cell(int row, int column, const std::string& chart = std::string()) {
        return Tables().GetAcctTableText(2, row, column, chart);
    }
    // Reads one int setting whose name is "PLYX_" plus the given name. The buffer starts at -1 and
    // is returned as it stands after the read.
    static std::int32_t StoredMode(const char* name) {
        std::int32_t value = -1;
        ReadSetting(std::string("PLYX_") + name, &value, sizeof value, SettingType::Ints, 1);
        return value;
    }
};

// The label's unit follows its mode. Chart: 0 $, 1 % ROM, 2 Pips. Realized: 0 $, 1 % of Total, 2 %
// ROM, 3 Pips, with 3 the starting mode.
TEST_F(QuickKeyInfoTest, LabelsNameTheUnitOfEachMode) {
    EXPECT_EQ(Tables().GetRealizedPLMode(), 3);
    EXPECT_EQ(Cell(0, 0), "~L W2 h$h~Chart Open P/L: $");
    EXPECT_EQ(Cell(1, 0), "~L W2 h$h~Total Open P/L: $");
    EXPECT_EQ(Cell(2, 0), "~L W2 hPipsh~Realized P/L: Pips");
    EXPECT_EQ(Cell(4, 0), "~L W2 B~Running Balance");
    // Logged out the usable margin has no lot count.
    EXPECT_EQ(Cell(3, 0), "~L W2~Usable Margin:");

    Tables().SetPLDisplayMode(2, 0, 0);
    Tables().SetPLDisplayMode(2, 1, 1);
    Tables().SetPLDisplayMode(2, 2, 0);
    EXPECT_EQ(Cell(0, 0), "~L W2 h% ROMh~Chart Open P/L: % ROM");
    EXPECT_EQ(Cell(1, 0), "~L W2 h% ROMh~Total Open P/L: % ROM");
    EXPECT_EQ(Cell(2, 0), "~L W2 h$h~Realized P/L: $");
    Tables().SetPLDisplayMode(2, 0, 0);
    Tables().SetPLDisplayMode(2, 2, 0);
    EXPECT_EQ(Cell(0, 0), "~L W2 hPipsh~Chart Open P/L: Pips");
    EXPECT_EQ(Cell(2, 0), "~L W2 h% of Totalh~Realized P/L: % of Total");
    Tables().SetPLDisplayMode(2, 2, 0);
    EXPECT_EQ(Cell(2, 0), "~L W2 h% ROMh~Realized P/L: % ROM");

    // Column 1 of a label row, row 6 and column 4 have no text.
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(6, 0), "");
    EXPECT_EQ(Cell(0, 4), "");
}

// Each click advances the mode by one and wraps: chart 0 to 1, 2, 0, and realized 3 to 0, 1, 2, 3.
// Each new value is stored under the setting name as it is spelled.
TEST_F(QuickKeyInfoTest, ClicksOnALabelStepTheModeRoundAndStoreIt) {
    const int chartSteps[] = {1, 2, 0};
    for (const int expected : chartSteps) {
        Tables().SetPLDisplayMode(2, 0, 0);
        EXPECT_EQ(Tables().GetChartPLMode(), expected);
        EXPECT_EQ(StoredMode("WhichDisplayChartPL"), expected);
    }
    const int realizedSteps[] = {0, 1, 2, 3};
    for (const int expected : realizedSteps) {
        Tables().SetPLDisplayMode(2, 2, 1);
        EXPECT_EQ(Tables().GetRealizedPLMode(), expected);
        EXPECT_EQ(StoredMode("WhichDisplayRelizedPL"), expected);
    }
    Tables().SetPLDisplayMode(2, 1, 0);
    EXPECT_EQ(Tables().GetOpenPLMode(), 1);

    // Not a label: the value columns, other rows and other tables.
    Tables().SetPLDisplayMode(2, 0, 2);
    Tables().SetPLDisplayMode(2, 1, 3);
    Tables().SetPLDisplayMode(2, 3, 0);
    Tables().SetPLDisplayMode(4, 0, 0);
    EXPECT_EQ(Tables().GetChartPLMode(), 0);
    EXPECT_EQ(Tables().GetOpenPLMode(), 1);

    // The next run starts with the stored modes.
    Recreate();
    EXPECT_EQ(Tables().GetOpenPLMode(), 1);
    EXPECT_EQ(Tables().GetRealizedPLMode(), 3);
}

// On the EUR/USD chart the long count is 2 and the short count 0, while T-Short counts the GBP/USD
// sell across all trades.
TEST_F(QuickKeyInfoTest, LotCountsOfTheChartsSymbolAndOfAllTrades) {
    AddTrade("T1", "EUR/USD", true, 2, 1.3);
    AddTrade("T2", "GBP/USD", false, 1, 1.5);
    EXPECT_EQ(Cell(5, 0, "EUR/USD"), "~C XbEEEEEE ^P~Long:  2");
    EXPECT_EQ(Cell(5, 1, "EUR/USD"), "~C XbEEEEEE ^N~Short:  0");
    EXPECT_EQ(Cell(5, 3, "EUR/USD"), "~C XbEEEEEE ^N~T-Short:  1");
    // Without a chart every trade counts.
    EXPECT_EQ(Cell(5, 1), "~C XbEEEEEE ^N~Short:  1");
    // The value column looks the account up first: logged out it is empty.
    EXPECT_EQ(Cell(5, 2, "EUR/USD"), "");
    EXPECT_EQ(Cell(0, 2), "");
}

// EUR/USD and GBP/USD at a margin of 100 per lot, one account of 1,000.
PLYXRT::sim::SimulatedPlyxRuntimeConfig RoundMargins() {
    PLYXRT::sim::SimulatedPlyxRuntimeConfig config;
    config.instruments = {{"EUR/USD", 1.1000, 1.0, 100.0}, {"GBP/USD", 1.2500, 2.0, 100.0},
                          {"USD/JPY", 110.00, 2.0, 100.0}};
    config.users = {{"qk", "qk", "Demo", false, {{"Q1", "Quick", 1000.0, "32"}}}};
    return config;
}

class QuickKeyFiguresTest : public QuickKeyInfoTest {
protected:
    // Reads one column of item 1 of the runtime's Accounts rows as a number.
    double AccountCell(const char* column) {
        return PLYXRT::CellDouble(Desk().GetTable("Accounts")->GetRows()->GetItem(1)->GetCell(column));
    }
};

// Four lots at 100 make 400 of used margin. In dollars the chart's trades give 10 + 20 = 30. As a
// share of its 300 margin that is 10%. In pips each trade is 1.1010 - 1.1000 = 10 pips, two trades
// give 20.0, and all three trades give $35.
TEST_F(QuickKeyFiguresTest, ChartOpenProfitInDollarsPercentOfItsMarginAndPips) {
    ConnectRuntime(RoundMargins(), "qk", "qk");
    OpenRuntimeTrade("Q1", "EUR/USD", true, 3);
    OpenRuntimeTrade("Q1", "GBP/USD", true, 1);
    ASSERT_DOUBLE_EQ(AccountCell("UsedMargin"), 400.0);
    AddOffer("EUR/USD", 1.1010, 1.1011);
    AddTrade("T1", "EUR/USD", true, 1, 1.1000, 10.0);
    AddTrade("T2", "EUR/USD", true, 2, 1.1000, 20.0);
    AddTrade("T3", "GBP/USD", true, 1, 1.2500, 5.0);

    EXPECT_EQ(Cell(0, 2, "EUR/USD"), "~R W2 +~$ 30.00");
    Tables().m_ChartPLMode = 1;
    // The chart's share of the margin: 3 x (400 / 4) = 300.
    EXPECT_EQ(Cell(0, 2, "EUR/USD"), "~R W2 +~10.00%");
    Tables().m_ChartPLMode = 2;
    EXPECT_EQ(Cell(0, 2, "EUR/USD"), "~R W2 +~20.0");
    // Without a chart the figure is in dollars, whatever the mode.
    EXPECT_EQ(Cell(0, 2), "~R W2 +~$ 35.00");
    EXPECT_EQ(Cell(0, 0), "~L W2 hPipsh~Chart Open P/L: Pips");
}

// Dollars and percent come from the account's GrossPL, with the percent over 400 margin for 4
// lots. Pips: the yen sell 110.50 against ask 110.40 and the euro buy against bid 1.1010 each give
// 10, and the GBP/USD trade has no offer and adds nothing.
TEST_F(QuickKeyFiguresTest, TotalOpenProfitIsTheAccountsAndPipsOfEveryTradeWithAnOffer) {
    ConnectRuntime(RoundMargins(), "qk", "qk");
    OpenRuntimeTrade("Q1", "EUR/USD", true, 4);
    const double gross = AccountCell("GrossPL");
    EXPECT_EQ(Cell(1, 2), "~R W2 +~$ " + FormatBrokerPrice(gross, 2));
    Tables().m_OpenPLMode = 1;
    EXPECT_EQ(Cell(1, 2), plat::StrFormat("~R W2 +~%.2f%%", gross / 400.0 * 100.0));

    Tables().m_OpenPLMode = 2;
    AddOffer("USD/JPY", 110.30, 110.40);
    AddOffer("EUR/USD", 1.1010, 1.1011);
    AddTrade("T1", "USD/JPY", false, 1, 110.50);  // 10 pips at the ask
    AddTrade("T2", "EUR/USD", true, 1, 1.1000);   // 10 pips at the bid
    AddTrade("T3", "GBP/USD", true, 1, 1.2000);   // no offer: nothing
    EXPECT_EQ(Cell(1, 2), "~R W2 +~20.0");
}

// Dollars: 30 - 10 = 20. Pips: the euro gains 30 and the yen sell loses 10, giving 20.0. Modes 1
// and 2 show 0.00%, and mode 7 falls back to dollars.
TEST_F(QuickKeyFiguresTest, RealizedProfitByTheBalanceTheMarginOrInPips) {
    ConnectRuntime(RoundMargins(), "qk", "qk");
    AddClosedTrade("K1", "EUR/USD", true, 3, 1.1000, 1.1030, 30.0);
    AddClosedTrade("K2", "USD/JPY", false, 1, 110.50, 110.60, -10.0);
    const struct {
        int mode;
        const char* text;
    } cases[] = {{0, "~R W2 +~$ 20.00"}, {1, "~R W2 +~0.00%"}, {2, "~R W2 +~0.00%"}, {3, "~R W2 +~20.0"},
                 {7, "~R W2 +~$ 20.00"}};
    for (const auto& c : cases) {
        Tables().m_RealizedPLMode = c.mode;
        EXPECT_EQ(Cell(2, 2), c.text) << c.mode;
    }
    // A trade of no lots adds nothing per lot instead of spoiling the sum.
    AddClosedTrade("K3", "EUR/USD", true, 0, 1.1, 1.1, 5.0);
    Tables().m_RealizedPLMode = 1;
    EXPECT_EQ(Cell(2, 2), "~R W2 +~0.00%");
}

// Setting the lot size to 100000 cuts the usable lots from 246 to 12. The balance here has a
// thousands separator. T-Long counts the EUR/USD trade on a GBP/USD chart.
TEST_F(QuickKeyFiguresTest, MarginBalanceAndTheUsableLotsOfTheAccount) {
    PLYXRT::sim::SimulatedPlyxRuntimeConfig config = RoundMargins();
    config.users.front().accounts.front().balance = 12345.6;
    ConnectRuntime(config, "qk", "qk");
    EXPECT_EQ(Cell(3, 0), "~L W2~Usable Margin: 246");
    Tables().m_LotSize = 100000;
    EXPECT_EQ(Cell(3, 0), "~L W2~Usable Margin: 12");
    EXPECT_EQ(Cell(3, 2), "~W2 + R~$ 12,345.60");
    EXPECT_EQ(Cell(4, 2), "~R W2 + B~$ 12,345.60");
    AddTrade("T1", "EUR/USD", true, 2, 1.1);
    EXPECT_EQ(Cell(5, 2, "GBP/USD"), "~C XbEEEEEE ^P~T-Long:  2");

    // A failing runtime leaves the label alone and the values empty.
    Runtime().FailCall("Accounts.Rows.GetCount", "Table not ready", 2);
    EXPECT_EQ(Cell(3, 0), "~L W2~Usable Margin:");
    EXPECT_EQ(Cell(4, 2), "");
}

// An account id that matches no row falls back to the last row's balance (100,000), while a
// matching id shows its own row.
TEST_F(QuickKeyFiguresTest, WithoutTheSelectedAccountTheLastRowCounts) {
    ConnectRuntime({}, "real", "real", "Real");
    Tables().m_AccountId = "none";
    EXPECT_EQ(Cell(4, 2), "~R W2 + B~$ 100,000.00");
    Tables().m_AccountId = "1730001";
    EXPECT_EQ(Cell(4, 2), "~R W2 + B~$ 25,000.00");
}

}  // namespace
