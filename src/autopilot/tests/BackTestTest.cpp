// The simulation pass over hand-made bars and signals.
#include <cmath>

#include <gtest/gtest.h>

#include "autopilot/BackTest.h"
#include "autopilot/tests/AutoPilotTestSupport.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using autopilot::Auto_Pilot_Strategy;
using autopilot::BackTestBars;
using autopilot::Simulate;
using autopilot::SimulationResult;
using autopilot_test::MakeBars;
using autopilot_test::Ohlc;

// With this pip, a stop amount of 30 is 0.0030 in price.
constexpr double kPip = 0.0001;

class BackTestTest : public ::testing::Test {
protected:
    SimulationResult Run(const BackTestBars& bars, const Auto_Pilot_Strategy& strategy) {
        // Every run uses MakeTerms: a balance of 10,000, no margin and the whole history as the
        // period.
        return Simulate(bars, strategy, autopilot_test::MakeTerms(&m_api, kPip));
    }
    static Auto_Pilot_Strategy NoStop() {
        Auto_Pilot_Strategy s;
        // Stop off, so exits come only from signals unless a test turns the stop back on.
        s.system = 4;
        s.stop = false;
        return s;
    }

    trading_testing::FakeBackEnd m_api;
};

// Ten flat bars at 1.1000 with a range of 20 pips.
std::vector<Ohlc> Flat(int count) {
    // Each bar opens and closes at 1.1000, with its high 10 pips above and its low 10 pips below.
    return std::vector<Ohlc>(static_cast<std::size_t>(count), Ohlc{1.1000, 1.1010, 1.0990, 1.1000});
}

TEST_F(BackTestTest, ASignalEntersAtTheNextOpenAndTheOppositeSignalClosesAtTheOpenAfterIt) {
    std::vector<Ohlc> prices = Flat(8);
    prices[2].open = 1.1005;
    prices[5].open = 1.1040;
    // The buy on bar 1 enters on bar 2 at the ask, 1.1005 + 0.0002 = 1.1007. The sell on bar 4
    // exits on bar 5 at the bid, 1.1040, and reverses short there. The gain is 0.0033.
    const SimulationResult run = Run(MakeBars(prices, {0, 1, 0, 0, -1}, {}, 0.0002), NoStop());

    ASSERT_EQ(run.positions.size(), 2u);
    const autopilot::Auto_Pilot_Position& first = run.positions[0];
    EXPECT_TRUE(first.isLong);
    EXPECT_EQ(first.entryBar, 2);
    EXPECT_EQ(first.exitBar, 5);
    // Bought at the ask open of bar 2, sold at the bid open of bar 5.
    EXPECT_NEAR(run.balance - 10000.0, 1.1040 - (1.1005 + 0.0002), 1e-12);
    EXPECT_FALSE(run.positions[1].isLong);
    EXPECT_EQ(run.positions[1].entryBar, 5);
}

TEST_F(BackTestTest, SystemsThatNeverSignalWalkTheBarsWithoutTrading) {
    // The snapshot gives systems 3 and 24 no signals; an empty signal column
    // is what the pass sees.
    const SimulationResult run = Run(MakeBars(Flat(6), {}), NoStop());
    // All six bars are walked even though none has a signal.
    EXPECT_TRUE(run.positions.empty());
    EXPECT_EQ(run.barsTested, 6);
    EXPECT_EQ(run.balance, 10000.0);
}

TEST_F(BackTestTest, ABarReachingStopAndLimitClosesAtTheStop) {
    std::vector<Ohlc> prices = Flat(6);
    prices[3] = {1.1000, 1.1100, 1.0900, 1.1000};
    Auto_Pilot_Strategy s = NoStop();
    s.stop = true;
    s.stopAmount = 30;
    s.limit = true;
    s.limitAmount = 25;
    // Entry at 1.1000 on bar 2 puts the stop at 1.0970 and the limit at 1.1025. Bar 3 spans 1.0900
    // to 1.1100 and so reaches both, and the stop wins: a loss of 0.0030.
    const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].exitKind, autopilot::kExitStop);
    EXPECT_EQ(run.positions[0].exitBar, 3);
    EXPECT_NEAR(run.positions[0].stop, 1.0970, 1e-12);
    EXPECT_NEAR(run.balance - 10000.0, -0.0030, 1e-12);
}

TEST_F(BackTestTest, ATrailedStopIsFirstTestedOnTheNextBar) {
    // Bar 3 runs up 50 pips and falls back within the trailing distance of
    // its high; the stop trailed to 30 pips below that high triggers on bar 4.
    std::vector<Ohlc> prices = Flat(7);
    prices[3] = {1.1000, 1.1050, 1.1015, 1.1030};
    prices[4] = {1.1030, 1.1035, 1.1010, 1.1020};
    Auto_Pilot_Strategy s = NoStop();
    s.stop = true;
    s.stopAmount = 30;
    s.trailingKind = autopilot::kContinuousTrailing;
    // The initial stop is 1.0970. Bar 3's high of 1.1050 trails it to 1.1020. Bar 3's own low of
    // 1.1015 would hit that stop, but it is not tested until bar 4, whose low of 1.1010 triggers
    // it.
    const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].exitKind, autopilot::kExitStop);
    EXPECT_EQ(run.positions[0].exitBar, 4);
    EXPECT_NEAR(run.positions[0].stop, 1.1020, 1e-12);
}

TEST_F(BackTestTest, UnknownTrailingKindsDoNotTrail) {
    std::vector<Ohlc> prices = Flat(7);
    prices[3] = {1.1000, 1.1050, 1.1015, 1.1030};
    Auto_Pilot_Strategy s = NoStop();
    s.stop = true;
    s.stopAmount = 30;
    s.trailingKind = 9;
    // Kind 9 is not a known trailing kind. The stop stays at 1.0970, which no bar reaches, so the
    // position stays open (exit bar -1).
    const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].exitBar, -1);
    EXPECT_NEAR(run.positions[0].stop, 1.0970, 1e-12);
}

TEST_F(BackTestTest, AStopEntryOrderFillsOnlyAfterItsSignalBar) {
    // With no offset the order's price is the signal bar's own high; live
    // trading can place it only once that bar is over, and so does the test.
    std::vector<Ohlc> prices = Flat(6);
    prices[2] = {1.1000, 1.1020, 1.0990, 1.1015};
    Auto_Pilot_Strategy s = NoStop();
    s.marketOnSignal = false;
    s.entryOffset = 0;
    // The buy stop sits at bar 1's high, 1.1010. Bar 2's high of 1.1020 reaches it, so it fills
    // there.
    const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].entryBar, 2);
    EXPECT_NEAR(run.positions[0].entryPrice, 1.1010, 1e-12);
}

struct GapCase {
    const char* name;
    bool gapRule;
    int gapPoints;
    double openAfter;  // the open of the first bar after the signal
    int fillBar;       // -1: the order is cancelled
    double fillPrice;
};

// The order is at 1.1015. An open of 1.1005 is below it, so it fills at its price. An open of
// 1.1018 gaps 3 pips, within the 4 points, so it fills at the open. An open of 1.1030 gaps 15 pips
// and is cancelled. With the gap rule off, even the 3-pip gap cancels the order.
TEST_F(BackTestTest, TheGapRuleDecidesAFreshStopEntryOrderGappedOver) {
    const GapCase cases[] = {
        {"no gap: fills at its price", true, 4, 1.1005, 2, 1.1015},
        {"gap within the points: fills at the open", true, 4, 1.1018, 2, 1.1018},
        {"gap beyond the points: cancelled", true, 4, 1.1030, -1, 0.0},
        {"gap rule off: cancelled", false, 4, 1.1018, -1, 0.0},
    };
    for (const GapCase& c : cases) {
        std::vector<Ohlc> prices = Flat(6);
        prices[2] = {c.openAfter, 1.1040, 1.0995, 1.1020};
        Auto_Pilot_Strategy s = NoStop();
        s.marketOnSignal = false;
        s.entryOffset = 5;  // the order at 1.1015
        s.gapRule = c.gapRule;
        s.gapPoints = c.gapPoints;
        const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
        if (c.fillBar < 0) {
            EXPECT_TRUE(run.positions.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(run.positions.size(), 1u) << c.name;
        EXPECT_EQ(run.positions[0].entryBar, c.fillBar) << c.name;
        EXPECT_NEAR(run.positions[0].entryPrice, c.fillPrice, 1e-12) << c.name;
    }
}

TEST_F(BackTestTest, AnOrderOlderThanOneBarFillsAtTheOpenOfAGap) {
    std::vector<Ohlc> prices = Flat(6);
    prices[3] = {1.1030, 1.1040, 1.1025, 1.1035};
    Auto_Pilot_Strategy s = NoStop();
    s.marketOnSignal = false;
    s.entryOffset = 5;
    s.gapRule = false;
    // Bar 2 is flat (high 1.1010) and leaves the 1.1015 order unfilled. Bar 3 opens at 1.1030, and
    // the now older order fills at that open even with the gap rule off.
    const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].entryBar, 3);
    EXPECT_NEAR(run.positions[0].entryPrice, 1.1030, 1e-12);
}

TEST_F(BackTestTest, StayingInOnSignalsNeitherClosesNorOpens) {
    Auto_Pilot_Strategy s = NoStop();
    s.remainIn = true;
    // Long from bar 2; the sells on bars 3 and 5 neither close it nor reverse it.
    const SimulationResult run = Run(MakeBars(Flat(8), {0, 1, 0, -1, 0, -1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].exitBar, -1);
}

TEST_F(BackTestTest, SidesKeepTheBlockedSideOutButItsSignalStillExits) {
    Auto_Pilot_Strategy s = NoStop();
    s.sides = autopilot::kLongOnly;
    // The sell on bar 3 closes the long on bar 4 without opening a short. The buy on bar 5 opens a
    // new long on bar 6.
    const SimulationResult run = Run(MakeBars(Flat(8), {0, 1, 0, -1, 0, 1}), s);
    ASSERT_EQ(run.positions.size(), 2u);
    EXPECT_TRUE(run.positions[0].isLong);
    EXPECT_EQ(run.positions[0].exitBar, 4);
    EXPECT_TRUE(run.positions[1].isLong);
    EXPECT_EQ(run.positions[1].entryBar, 6);
}

TEST_F(BackTestTest, AMarketEntryOnTheLastBarNeverBecomesATrade) {
    // A buy on the last bar (3) asks for entry on bar 4, which does not exist. The position is
    // recorded, but the balance never moves.
    const SimulationResult run = Run(MakeBars(Flat(4), {0, 0, 0, 1}), NoStop());
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].entryBar, 4);
    EXPECT_EQ(run.balance, 10000.0);
}

TEST_F(BackTestTest, ALateConfirmationEntersWithinTheBarsAfterAndPassesTheSideCheck) {
    Auto_Pilot_Strategy s = NoStop();
    s.useCondition = true;
    s.conditionBarsBefore = 1;
    s.conditionBarsAfter = 3;
    // Confirmed two bars after the signal.
    SimulationResult run = Run(MakeBars(Flat(8), {0, 1}, {0, 0, 0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].entryBar, 4);
    // Confirmed four bars after: too late.
    run = Run(MakeBars(Flat(9), {0, 1}, {0, 0, 0, 0, 0, 1}), s);
    EXPECT_TRUE(run.positions.empty());
    // Confirmed before the signal, within the bars before: at once.
    run = Run(MakeBars(Flat(8), {0, 0, 1}, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].entryBar, 3);
    // A late confirmation cannot take the blocked side.
    s.sides = autopilot::kShortOnly;
    run = Run(MakeBars(Flat(8), {0, 1}, {0, 0, 0, 1}), s);
    EXPECT_TRUE(run.positions.empty());
}

TEST_F(BackTestTest, ProfitFilterLooksAtAPositionOnce) {
    std::vector<Ohlc> prices = Flat(10);
    Auto_Pilot_Strategy s = NoStop();
    s.profitFilter = true;
    s.profitBars = 2;
    s.profitPoints = 5;
    // Entry is on bar 2. Flat bars never gain 5 points, so the filter closes the position on bar
    // 4, two bars after entry.
    const SimulationResult run = Run(MakeBars(prices, {0, 1}), s);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].exitKind, autopilot::kExitProfitFilter);
    EXPECT_EQ(run.positions[0].exitBar, 4);
}

TEST_F(BackTestTest, TheExitBeforeTheCloseTakesTheBarsUtcTimes) {
    // Hourly bars from 14:00 UTC, shown five hours earlier in New York; the
    // session ends at 21:00 UTC and three bars before it is 18:00 UTC.
    BackTestBars bars;
    // Ten hourly bars: index 0 is 14:00 UTC and carries the buy, so entry is on bar 1 (15:00). The
    // cut-off is 18:00, and bar 5 (19:00) is the first past it. The local times, five hours
    // behind, would put the cut-off much later.
    for (int hour = 14; hour <= 23; ++hour) {
        const double utc = plat::OleDate(2024, 1, 8, hour, 0, 0).Raw();
        bars.bars.push_back(autopilot_test::Bar(utc, 1.1000, 1.1010, 1.0990, 1.1000));
        bars.localTimes.push_back(utc - 5.0 / 24.0);
        bars.system.push_back(hour == 14 ? 1 : 0);
        bars.condition.push_back(0);
    }
    bars.minutesPerBar = 60;
    autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&m_api, kPip);
    // The session end is a fraction of a day: 21/24 is 21:00.
    terms.session.end = 21.0 / 24.0;
    Auto_Pilot_Strategy s = NoStop();
    s.exitBeforeClose = true;
    s.barsBeforeClose = 3;
    const SimulationResult run = Simulate(bars, s, terms);
    ASSERT_EQ(run.positions.size(), 1u);
    EXPECT_EQ(run.positions[0].entryBar, 1);
    EXPECT_EQ(run.positions[0].exitBar, 5) << "closed at 19:00 UTC, the first bar past the cut-off";
}

// A futures contract: quarter-point ticks worth $12.50, $50 a point.
class FuturesBackEnd : public trading_testing::FakeBackEnd {
public:
    // $50 per point; MoneyToPoints divides money by the $12.50 a tick is worth.
    double PriceToMoney(const std::string&, double difference) override { return difference * 50.0; }
    double MoneyToPoints(const std::string&, double money) override { return money / 12.5; }
};

TEST_F(BackTestTest, AMarginCallExitsOnTheContractsTick) {
    FuturesBackEnd futures;
    autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&futures, 0.25);
    // $1,010 above the margin of one contract pays for 80.8 ticks.
    terms.initialBalance = 5010.0;
    terms.marginPerContract = 4000.0;
    std::vector<Ohlc> prices(5, Ohlc{4400.00, 4402.00, 4398.00, 4400.00});
    prices[3] = {4400.00, 4401.00, 4330.00, 4340.00};
    const SimulationResult run = Simulate(MakeBars(prices, {0, 1}), NoStop(), terms);
    ASSERT_FALSE(run.positions.empty());
    const autopilot::Auto_Pilot_Position& called = run.positions.front();
    EXPECT_EQ(called.exitKind, autopilot::kExitMarginCall);
    EXPECT_EQ(called.exitBar, 3);
    EXPECT_EQ(called.forcedExitPrice, 4400.00 - 81 * 0.25);
    EXPECT_EQ(std::fmod(called.forcedExitPrice, 0.25), 0.0);
}

TEST_F(BackTestTest, PercentSizingEntersOnlyWithMarginData) {
    Auto_Pilot_Strategy s = NoStop();
    s.percentSizing = true;
    s.quantity = 10;
    autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&m_api, kPip);
    // Percent sizing with no margin per contract gives no entry at all.
    EXPECT_TRUE(Simulate(MakeBars(Flat(6), {0, 1}), s, terms).positions.empty());
    terms.marginPerContract = 500.0;
    EXPECT_EQ(Simulate(MakeBars(Flat(6), {0, 1}), s, terms).positions.size(), 1u);

    const struct {
        int percent;
        double balance;
        double margin;
        int quantity;
    } sizes[] = {{10, 10000.0, 500.0, 2},    {10, 10000.0, 5000.0, 1}, {10, 1000.0, 5000.0, 0},
                 {100, 1000000.0, 10.0, 20}, {10, -50.0, 10.0, 0},     {10, 1000.0, 0.0, 0}};
    for (const auto& c : sizes) {
        s.quantity = c.percent;
        EXPECT_EQ(autopilot::PercentQuantity(s, c.balance, c.margin), c.quantity)
            << c.balance << " " << c.margin;
    }
}

TEST_F(BackTestTest, TheBarsBeforeTheStartAreSkipped) {
    autopilot::BackTestTerms terms = autopilot_test::MakeTerms(&m_api, kPip);
    // The bars run from 2 to 9 January, so 5 through 9 are tested (5 bars). The buy on 3 January
    // falls before the start.
    terms.startUtc = plat::OleDate(2024, 1, 5).Raw();
    const SimulationResult run = Simulate(MakeBars(Flat(8), {0, 1}), NoStop(), terms);
    EXPECT_TRUE(run.positions.empty());
    EXPECT_EQ(run.barsTested, 5);
}

}  // namespace
