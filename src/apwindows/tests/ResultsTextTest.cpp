// The texts of the results windows: statistics cells, trade cells and the
// printable page's rows, over statistics and trades of known values.
#include "apwindows/ResultsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace autopilot;

// These statistics agree with one another, so every cell below can be checked by hand. There are 3
// trades, 2 won and 1 lost. The total result is the closed 150.0 plus the open -25.0, and the
// points follow the same sum: 0.0150 - 0.0025 = 0.0125.
Auto_Pilot_Stats KnownStats() {
    Auto_Pilot_Stats stats{};
    stats[kTrades] = 3;
    stats[kWinningTrades] = 2;
    stats[kLosingTrades] = 1;
    stats[kClosedResult] = 150.0;
    stats[kOpenResult] = -25.0;
    stats[kTotalResult] = 125.0;
    stats[kClosedPoints] = 0.0150;
    stats[kOpenPoints] = -0.0025;
    stats[kTotalPoints] = 0.0125;
    stats[kLargestTradeDrawdown] = -80.0;
    stats[kBiggestWin] = 120.0;
    stats[kBiggestLoss] = -40.0;
    stats[kBiggestWinPoints] = 0.0120;
    stats[kBiggestLossPoints] = -0.0040;
    stats[kLongestLosingStreak] = 1;
    stats[kLongestWinningStreak] = 2;
    stats[kWorstLosingStreakAmount] = -40.0;
    stats[kBestWinningStreakAmount] = 190.0;
    stats[kFeePerSide] = 2.5;
    stats[kFeesPaid] = 15.0;
    stats[kProfitableDays] = 2;
    stats[kLosingDays] = 1;
    stats[kProfitableDaysResult] = 190.0;
    stats[kLosingDaysResult] = -40.0;
    stats[kTotalWins] = 190.0;
    stats[kTotalLosses] = -40.0;
    stats[kLargestAccountDrawdown] = -60.0;
    stats[kLargestTradeDrawdownPoints] = -0.0080;
    return stats;
}

// Builds terms with a given initial balance, whose pips text divides by a forex pip of 0.0001 and
// shows one decimal. A balance of 0.0 exercises the % Gain case without a balance.
apwindows::StatsTerms Terms(double balance) {
    apwindows::StatsTerms terms;
    terms.initialBalance = balance;
    terms.pipsText = [](double distance) { return apwindows::PipsText(distance, 0.0001, false); };
    return terms;
}

TEST(ResultsTextTest, StatisticsCellsOfBothRows) {
    const Auto_Pilot_Stats stats = KnownStats();
    const apwindows::StatsTerms terms = Terms(10000.0);
    struct Case {
        int column;
        const char* row1;
        const char* row2;
    };
    // Worked values: column 0's second row is 2 of 3 trades, 66.7%. Column 3 turns -0.0080 points
    // at a 0.0001 pip into -80.0 pips. Column 11 shows 15.00 paid at 2.50 a side, six sides, which
    // also equals 3 round trips of two sides each. Column 12 is 125 / 10000 * 100 = 1.25%. Columns
    // 4 and 12 have nothing on their first row.
    const Case cases[] = {
        {0, "3", "2 (66.7%) win"},
        {1, "2", "$190.00"},
        {2, "1", "$-40.00"},
        {3, "-80.0 pips", "$-80.00"},
        {4, "", "$-60.00"},
        {5, "120.0 pips", "$120.00"},
        {6, "-40.0 pips", "$-40.00"},
        {7, "2", "$190.00"},
        {8, "1", "$-40.00"},
        {9, "2", "$190.00"},
        {10, "1", "$-40.00"},
        {11, "Sides(6)*2.50", "$15.00"},
        {12, "", "1.25%"},
        {13, "150.0 pips", "$150.00"},
        {14, "-25.0 pips", "$-25.00"},
        {15, "125.0 pips", "$125.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apwindows::StatsCellText(c.column, 0, stats, terms), c.row1) << "column " << c.column;
        EXPECT_EQ(apwindows::StatsCellText(c.column, 1, stats, terms), c.row2) << "column " << c.column;
    }
}

TEST(ResultsTextTest, WinRateAndGainAreFloatingPointAndZeroWithoutTradesOrBalance) {
    Auto_Pilot_Stats stats = KnownStats();
    EXPECT_NEAR(apwindows::WinRate(stats), 66.6667, 1e-3) << "2 of 3, not an integer division";
    // With a balance of 0.0 the gain shows 0.00% rather than a division by zero.
    EXPECT_EQ(apwindows::StatsCellText(12, 1, stats, Terms(0.0)), "0.00%");
    stats[kTrades] = 0;
    stats[kWinningTrades] = 0;
    // With no trades the win rate shows 0.0%, again without dividing by zero.
    EXPECT_EQ(apwindows::StatsCellText(0, 1, stats, Terms(10000.0)), "0 (0.0%) win");

    // The printable page has six rows, with the entries of a row joined by four spaces. Its zero
    // balance gives the same 0.00% gain as the cell does.
    const std::vector<std::string> rows = apwindows::PrintStatsRows(KnownStats(), 0.0);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "No. RT Trades: 3 (66.7%) win    Total Wins: 2 $190.00    Total Losses: 1 $-40.00");
    EXPECT_EQ(rows[4], "Per Side Fee: $2.50    % Gain: 0.00%");
    // A default-constructed statistics block prints zeros throughout the first row.
    EXPECT_EQ(apwindows::PrintStatsRows(Auto_Pilot_Stats{}, 10000.0)[0],
              "No. RT Trades: 0 (0.0%) win    Total Wins: 0 $0.00    Total Losses: 0 $0.00");
}

TEST(ResultsTextTest, PipsOrPointsByMarket) {
    EXPECT_EQ(apwindows::PipsText(0.0125, 0.0001, false), "125.0 pips");
    // With the points flag set the distance is shown whole, with no decimal: 12.5 / 0.25 = 50
    // points.
    EXPECT_EQ(apwindows::PipsText(12.5, 0.25, true), "50 points");
    EXPECT_EQ(apwindows::PipsText(0.0125, 0.0, false), "0.0 pips") << "no pip known: no division by zero";
}

// One closed buy of 2 contracts with its row shade left at the default. Its entry is stored as a
// raw OLE date, and its exit is given as ready text.
Auto_Pilot_Trade Trade() {
    Auto_Pilot_Trade trade;
    trade.side = 1;
    trade.quantity = 2;
    trade.entryTime = plat::OleDate(2024, 3, 5, 14, 30, 0).Raw();
    trade.entryPrice = 1.23456;
    trade.exitTimeText = "03/06/24 09:00";
    trade.exitPriceText = "1.23500";
    trade.exitTypeText = "Signal";
    trade.profitLoss = -12.5;
    trade.balance = 9987.5;
    trade.dailyRealized = -12.5;
    return trade;
}

TEST(ResultsTextTest, TradeCellsInTheListMarkUp) {
    Auto_Pilot_Trade trade = Trade();
    // Side 1 reads BUY, the raw entry date prints as month/day/year hours:minutes, and the price
    // keeps the 5 decimals passed in. All these columns share one markup prefix.
    EXPECT_EQ(apwindows::TradeCellText(trade, 0, 2.5, 5), "~CXbFFFFFF~BUY");
    EXPECT_EQ(apwindows::TradeCellText(trade, 1, 2.5, 5), "~CXbFFFFFF~2");
    EXPECT_EQ(apwindows::TradeCellText(trade, 2, 2.5, 5), "~CXbFFFFFF~03/05/24 14:30");
    EXPECT_EQ(apwindows::TradeCellText(trade, 3, 2.5, 5), "~CXbFFFFFF~1.23456");
    EXPECT_EQ(apwindows::TradeCellText(trade, 6, 2.5, 5), "~CXbFFFFFF~Signal");
    // The money columns carry different prefixes. Column 8's fee is quantity 2 times two sides
    // times 2.50, which gives $10.00.
    EXPECT_EQ(apwindows::TradeCellText(trade, 7, 2.5, 5), "~R+XbFFFFFF~$-12.50");
    EXPECT_EQ(apwindows::TradeCellText(trade, 8, 2.5, 5), "~RXbFFFFFF-~$10.00")
        << "both sides of 2 contracts";
    trade.openFlag = 1;
    // With the open flag set, 2 contracts times 2.50 gives $5.00.
    EXPECT_EQ(apwindows::TradeCellText(trade, 8, 2.5, 5), "~RXbFFFFFF-~$5.00") << "one side paid";
    // A row shade of 0 changes the shade value inside the prefix, and side 0 reads SELL.
    trade.rowShade = 0;
    trade.side = 0;
    EXPECT_EQ(apwindows::TradeCellText(trade, 0, 2.5, 5), "~CXbF0F0F0~SELL");

    // A margined trade adds a markup term before the shade in its exit type column and shows
    // Margined in place of the exit type text.
    Auto_Pilot_Trade margined = Trade();
    margined.marginFlag = 1;
    EXPECT_EQ(apwindows::TradeCellText(margined, 6, 2.5, 5), "~C XFFF0000 XbFFFFFF~Margined");
    EXPECT_EQ(apwindows::TradeCellText(margined, 9, 2.5, 5), "~R+XbFFFFFF~$9987.50");

    // A margin-call marker has the margin flag and an entry time of 0.0. It leaves every column
    // empty except the exit type column's prefix and the balance column's Margin Call.
    Auto_Pilot_Trade marker;
    marker.marginFlag = 1;
    marker.entryTime = 0.0;
    for (int column = 0; column < apwindows::kTradeColumns; ++column) {
        const std::string text = apwindows::TradeCellText(marker, column, 2.5, 5);
        if (column == 6) {
            EXPECT_EQ(text, "~C XFFF0000 XbFFFFFF~");
        } else if (column == 9) {
            EXPECT_EQ(text, "~C XFFF0000 XbFFFFFF~Margin Call");
        } else {
            EXPECT_EQ(text, "") << "column " << column;
        }
    }
}

TEST(ResultsTextTest, PrintedTradeCells) {
    const Auto_Pilot_Trade trade = Trade();
    // The printed page drops all markup and shortens the side to one letter. The fee is the same
    // $10.00, the balance shows as $9987.50, and the last column is the day's realized -12.50.
    const char* expected[] = {"B",      "2",       "03/05/24 14:30", "1.23456",  "03/06/24 09:00", "1.23500",
                              "Signal", "$-12.50", "$10.00",         "$9987.50", "$-12.50"};
    for (int column = 0; column < apwindows::kTradeColumns; ++column) {
        EXPECT_EQ(apwindows::PrintTradeCell(trade, column, 2.5, 5), expected[column]) << "column " << column;
    }
}

TEST(ResultsTextTest, SystemNamesAndIndicatorCodes) {
    EXPECT_STREQ(apwindows::SystemShortName(0), "ADV");
    EXPECT_STREQ(apwindows::SystemShortName(9), "%B");
    EXPECT_STREQ(apwindows::SystemShortName(23), "MA");
    // Ids without a short name, here 3, 24 and -1, give an empty string.
    EXPECT_STREQ(apwindows::SystemShortName(3), "");
    EXPECT_STREQ(apwindows::SystemShortName(24), "");
    EXPECT_STREQ(apwindows::SystemShortName(-1), "");
    // Codes exist for ids that have no short name, such as 25. They are -1 for 3, 24 and 26.
    EXPECT_EQ(apwindows::SystemIndicatorCode(0), 39);
    EXPECT_EQ(apwindows::SystemIndicatorCode(4), 32);
    EXPECT_EQ(apwindows::SystemIndicatorCode(25), 42);
    EXPECT_EQ(apwindows::SystemIndicatorCode(3), -1);
    EXPECT_EQ(apwindows::SystemIndicatorCode(24), -1);
    EXPECT_EQ(apwindows::SystemIndicatorCode(26), -1);
}

}  // namespace
