// The statistics pass against small runs worked by hand.
#include <gtest/gtest.h>

#include "autopilot/Statistics.h"
#include "autopilot/tests/AutoPilotTestSupport.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using autopilot::Auto_Pilot_Strategy;
using autopilot_test::MakeBars;
using autopilot_test::Ohlc;

// One pip of a contract is worth one unit of money.
class PipMoneyBackEnd : public trading_testing::FakeBackEnd {
public:
    // With MakeTerms' pip of 0.0001, a price difference of 0.0020 becomes 20.00 of money, the
    // scale every hand-worked figure below uses.
    double PriceToMoney(const std::string&, double difference) override { return difference * 10000.0; }
};

class StatisticsTest : public ::testing::Test {
protected:
    // Back-tests system 4 without a stop at the given fee per side, then computes the statistics
    // in UTC at four price decimals, with backTestStart as record 0's date.
    autopilot::StatisticsResult Run(const autopilot::BackTestBars& bars, double fee) {
        Auto_Pilot_Strategy s;
        s.system = 4;
        s.stop = false;
        autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&m_api, 0.0001);
        terms.feePerSide = fee;
        autopilot::StatisticsTerms display;
        display.displayZone = "UTC";
        display.priceDecimals = 4;
        display.backTestStart = plat::OleDate(2024, 1, 2);
        return autopilot::ComputeStatistics(autopilot::Simulate(bars, s, terms), bars, s, terms, display);
    }

    PipMoneyBackEnd m_api;
};

TEST_F(StatisticsTest, ALongAShortAndAnOpenLongGiveTheHandWorkedFigures) {
    const std::vector<Ohlc> prices = {
        {1.1000, 1.1010, 1.0990, 1.1000}, {1.1000, 1.1010, 1.0990, 1.1000}, {1.1000, 1.1010, 1.0990, 1.1000},
        {1.1000, 1.1015, 1.0995, 1.1010}, {1.1020, 1.1025, 1.1015, 1.1020}, {1.1020, 1.1030, 1.1010, 1.1025},
        {1.1025, 1.1030, 1.1020, 1.1028}, {1.1030, 1.1035, 1.1025, 1.1030}, {1.1030, 1.1040, 1.1030, 1.1035},
    };
    // Traced: the buy on bar 1 enters at bar 2's open of 1.1000. The sell on bar 3 closes it at
    // bar 4's open of 1.1020, which is +20 pips less two fees, or 19. The short entered at 1.1020
    // closes at bar 7's open of 1.1030, which is -10 pips less two fees, or -11. The new long at
    // 1.1030 ends at the last close of 1.1035, which is +5 pips less one fee, or 4.5. The five
    // sides paid make the 2.5 in fees.
    const autopilot::StatisticsResult r = Run(MakeBars(prices, {0, 1, 0, -1, 0, 0, 1}), 0.5);
    const auto& st = r.stats;
    EXPECT_EQ(st[autopilot::kBarsTested], 9);
    EXPECT_EQ(st[autopilot::kTrades], 3);
    EXPECT_EQ(st[autopilot::kWinningTrades], 2);
    EXPECT_EQ(st[autopilot::kLosingTrades], 1);
    EXPECT_NEAR(st[autopilot::kClosedResult], 19.0 - 11.0, 1e-9);
    EXPECT_NEAR(st[autopilot::kOpenResult], 4.5, 1e-9);
    EXPECT_NEAR(st[autopilot::kTotalResult], 12.5, 1e-9);
    EXPECT_NEAR(st[autopilot::kBiggestWin], 19.0, 1e-9);
    EXPECT_NEAR(st[autopilot::kBiggestLoss], -11.0, 1e-9);
    EXPECT_NEAR(st[autopilot::kFeesPaid], 2.5, 1e-9);
    EXPECT_EQ(st[autopilot::kLongestWinningStreak], 1);
    EXPECT_EQ(st[autopilot::kLongestLosingStreak], 1);
    EXPECT_NEAR(st[autopilot::kBestWinningStreakAmount], 19.0, 1e-9);
    EXPECT_NEAR(st[autopilot::kWorstLosingStreakAmount], -11.0, 1e-9);
    // The short ran 10 pips against itself (-0.0010); -10.5 is that 10 less one fee of 0.5.
    EXPECT_NEAR(st[autopilot::kLargestTradeDrawdown], -10.5, 1e-9);
    EXPECT_NEAR(st[autopilot::kLargestTradeDrawdownPoints], -0.0010, 1e-12);
    EXPECT_EQ(st[autopilot::kQuantityAtDrawdown], 1);
    EXPECT_EQ(st[autopilot::kLargestAccountDrawdown], 0.0);
    // Two closed days and the open trade's day, the last closed day counted too.
    EXPECT_EQ(st[autopilot::kProfitableDays], 2);
    EXPECT_EQ(st[autopilot::kLosingDays], 1);
    // 23.5 is the day total of the 19 win plus the open trade's 4.5.
    EXPECT_NEAR(st[autopilot::kProfitableDaysResult], 23.5, 1e-9);
    EXPECT_NEAR(st[autopilot::kLosingDaysResult], -11.0, 1e-9);
    EXPECT_EQ(st[autopilot::kFeePerSide], 0.5);

    // The open trade carries no exit type and is marked with openFlag 1. Records hold the start
    // and then one entry per trade, so record 2 is the short's -11.
    ASSERT_EQ(r.trades.size(), 3u);
    EXPECT_EQ(r.trades[0].exitTypeText, "Signal");
    EXPECT_EQ(r.trades[2].exitTimeText, "Open Trade");
    EXPECT_EQ(r.trades[2].exitTypeText, "");
    EXPECT_EQ(r.trades[2].openFlag, 1);
    EXPECT_EQ(r.trades[1].exitPriceText, "1.1030");
    EXPECT_NEAR(r.trades[2].balance, 10012.5, 1e-9);
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(r.records.at(0).amount, 10000.0);
    EXPECT_NEAR(r.records.at(2).amount, -11.0, 1e-9);
    EXPECT_EQ(r.records.at(1).date, plat::OleDate(2024, 1, 4));
    EXPECT_NEAR(r.balance, 10012.5, 1e-9);
}

// Without signals there are no trades, yet record 0 still holds the start. The quantity at
// drawdown still reads 1 with no drawdown.
TEST_F(StatisticsTest, ARunWithoutTradesKeepsRecordZeroAndNoCounts) {
    const autopilot::StatisticsResult r =
        Run(MakeBars({{1.1, 1.1, 1.1, 1.1}, {1.1, 1.1, 1.1, 1.1}}, {}), 0.0);
    EXPECT_EQ(r.records.size(), 1u);
    EXPECT_TRUE(r.trades.empty());
    EXPECT_EQ(r.stats[autopilot::kTrades], 0);
    EXPECT_EQ(r.stats[autopilot::kQuantityAtDrawdown], 1);
    EXPECT_EQ(r.stats[autopilot::kLargestAccountDrawdown], 0.0);
}

TEST_F(StatisticsTest, DaysAreToldApartByTheirFullDate) {
    // Exits on 5 March and 5 April: two days, not one.
    std::vector<Ohlc> prices(6, Ohlc{1.1000, 1.1010, 1.0990, 1.1000});
    prices[2].open = 1.1010;
    // The signals 1, -1, 0 and 1 give a long, a short and a long left open. Bar 2's raised open of
    // 1.1010 gives the first two trades a nonzero result. The dates below share day numbers across
    // two months, so only a comparison by full date gives three day totals and different shading
    // for the first two trades.
    autopilot::BackTestBars bars = MakeBars(prices, {1, -1, 0, 1});
    const double dates[] = {plat::OleDate(2024, 3, 1).Raw(), plat::OleDate(2024, 3, 4).Raw(),
                            plat::OleDate(2024, 3, 5).Raw(), plat::OleDate(2024, 4, 4).Raw(),
                            plat::OleDate(2024, 4, 5).Raw(), plat::OleDate(2024, 4, 8).Raw()};
    for (std::size_t i = 0; i < bars.bars.size(); ++i) {
        bars.bars[i].SetDate(dates[i]);
    }
    const autopilot::StatisticsResult r = Run(bars, 0.0);
    ASSERT_EQ(r.trades.size(), 3u);
    EXPECT_EQ(r.stats[autopilot::kProfitableDays] + r.stats[autopilot::kLosingDays], 3);
    EXPECT_NE(r.trades[0].rowShade, r.trades[1].rowShade);
}

// A balance of 100 cannot meet a margin of 150 per contract, so the first entry ends the pass. The
// single row is a margin-call row, and no trade is counted.
TEST_F(StatisticsTest, AnExhaustedAccountEndsThePassWithAMarginCallRow) {
    Auto_Pilot_Strategy s;
    s.system = 4;
    s.stop = false;
    autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&m_api, 0.0001);
    terms.initialBalance = 100.0;
    terms.marginPerContract = 150.0;
    const autopilot::BackTestBars bars = MakeBars(std::vector<Ohlc>(5, Ohlc{1.1, 1.1, 1.1, 1.1}), {0, 1});
    const autopilot::StatisticsResult r =
        autopilot::ComputeStatistics(autopilot::Simulate(bars, s, terms), bars, s, terms, {});
    ASSERT_EQ(r.trades.size(), 1u);
    // Either way of marking the margin call is accepted.
    EXPECT_TRUE(r.trades[0].IsMarginCallRow() || r.trades[0].marginFlag == 1);
    EXPECT_EQ(r.stats[autopilot::kTrades], 0);
}

// A stop, a signal exit and a trade open at the end, worked by hand: a pip
// of 0.0001 is worth 1, the fee is 0.50 a side, the stop 20 pips.
//   bar 1 buys: long at bar 2's open 1.1005, stop 1.0985; bar 3's low 1.0980
//     reaches it: -20 pips, -21.00 with both fees, balance 9,979.00
//   bar 4 sells: short at bar 5's open 1.0990, stop 1.1010, never reached
//   bar 6 buys: the short leaves at bar 7's open 1.0960, +30 pips, +29.00,
//     balance 10,008.00; long at 1.0960, still open at the last close 1.0970:
//     +10 pips less one fee, +9.50, balance 10,017.50
TEST_F(StatisticsTest, AStopASignalExitAndAnOpenTradeWorkedByHand) {
    const std::vector<Ohlc> prices = {
        {1.1000, 1.1010, 1.0990, 1.1000}, {1.1000, 1.1010, 1.0990, 1.1000}, {1.1005, 1.1015, 1.0995, 1.1010},
        {1.1010, 1.1020, 1.0980, 1.1000}, {1.1000, 1.1010, 1.0990, 1.1000}, {1.0990, 1.1000, 1.0970, 1.0975},
        {1.0975, 1.0980, 1.0960, 1.0965}, {1.0960, 1.0970, 1.0950, 1.0965}, {1.0965, 1.0975, 1.0955, 1.0970},
    };
    const autopilot::BackTestBars bars = MakeBars(prices, {0, 1, 0, 0, -1, 0, 1});
    Auto_Pilot_Strategy s;
    s.system = 4;
    s.stop = true;
    s.stopStyle = autopilot::kStopPips;
    s.stopAmount = 20.0;
    autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&m_api, 0.0001);
    terms.feePerSide = 0.5;
    autopilot::StatisticsTerms display;
    display.displayZone = "UTC";
    display.priceDecimals = 4;
    display.backTestStart = plat::OleDate(2024, 1, 2);
    // The simulation is kept separate so its closed-only balance of 10,008 can be compared with
    // the statistics' 10,017.5, which includes the open trade.
    const autopilot::SimulationResult simulation = autopilot::Simulate(bars, s, terms);
    const autopilot::StatisticsResult r = autopilot::ComputeStatistics(simulation, bars, s, terms, display);

    struct Row {
        int side;
        plat::OleDate entry;
        double entryPrice;
        const char* exitText;
        const char* exitType;
        double result;
        double balance;
    };
    // In these rows side 1 is a long and 0 a short. Each entry time is also the date of record k +
    // 1, since record 0 holds the start.
    const Row rows[] = {
        {1, plat::OleDate(2024, 1, 4), 1.1005, "1.0985", "Stop", -21.0, 9979.0},
        {0, plat::OleDate(2024, 1, 7), 1.0990, "1.0960", "Signal", 29.0, 10008.0},
        {1, plat::OleDate(2024, 1, 9), 1.0960, "1.0970", "", 9.5, 10017.5},
    };
    ASSERT_EQ(r.trades.size(), std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Auto_Pilot_Trade& trade = r.trades[k];
        EXPECT_EQ(trade.side, rows[k].side) << k;
        EXPECT_EQ(plat::OleDate(trade.entryTime), rows[k].entry) << k;
        EXPECT_NEAR(trade.entryPrice, rows[k].entryPrice, 1e-12) << k;
        EXPECT_EQ(trade.exitPriceText, rows[k].exitText) << k;
        EXPECT_EQ(trade.exitTypeText, rows[k].exitType) << k;
        EXPECT_NEAR(trade.profitLoss, rows[k].result, 1e-9) << k;
        EXPECT_NEAR(trade.balance, rows[k].balance, 1e-9) << k;
        EXPECT_EQ(r.records.at(static_cast<unsigned>(k + 1)).date, rows[k].entry) << k;
    }
    EXPECT_EQ(r.trades[0].exitTimeText, plat::OleDate(2024, 1, 5).Format("%x %H:%M"));
    EXPECT_EQ(r.trades[2].exitTimeText, "Open Trade");
    EXPECT_EQ(r.records.at(0).amount, 10000.0);
    EXPECT_EQ(r.records.at(0).date, plat::OleDate(2024, 1, 2));
    EXPECT_NEAR(r.stats[autopilot::kClosedResult], 8.0, 1e-9);
    EXPECT_NEAR(r.stats[autopilot::kOpenResult], 9.5, 1e-9);
    EXPECT_NEAR(r.stats[autopilot::kFeesPaid], 2.5, 1e-9);
    // -21 is the stop-out from 10,000 to 9,979; the later gains never take the balance lower.
    EXPECT_NEAR(r.stats[autopilot::kLargestAccountDrawdown], -21.0, 1e-9);
    EXPECT_NEAR(r.balance, 10017.5, 1e-9);
    EXPECT_NEAR(simulation.balance, 10008.0, 1e-9) << "the simulation counts only what has closed";
}

}  // namespace
