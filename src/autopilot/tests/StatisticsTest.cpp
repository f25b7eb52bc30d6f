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
    double PriceToMoney(const std::string&, double difference) override { return difference * 10000.0; }
};

class StatisticsTest : public ::testing::Test {
protected:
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
    EXPECT_NEAR(st[autopilot::kLargestTradeDrawdown], -10.5, 1e-9);
    EXPECT_NEAR(st[autopilot::kLargestTradeDrawdownPoints], -0.0010, 1e-12);
    EXPECT_EQ(st[autopilot::kQuantityAtDrawdown], 1);
    EXPECT_EQ(st[autopilot::kLargestAccountDrawdown], 0.0);
    // Two closed days and the open trade's day, the last closed day counted too.
    EXPECT_EQ(st[autopilot::kProfitableDays], 2);
    EXPECT_EQ(st[autopilot::kLosingDays], 1);
    EXPECT_NEAR(st[autopilot::kProfitableDaysResult], 23.5, 1e-9);
    EXPECT_NEAR(st[autopilot::kLosingDaysResult], -11.0, 1e-9);
    EXPECT_EQ(st[autopilot::kFeePerSide], 0.5);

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
    EXPECT_TRUE(r.trades[0].IsMarginCallRow() || r.trades[0].marginFlag == 1);
    EXPECT_EQ(r.stats[autopilot::kTrades], 0);
}

}  // namespace
