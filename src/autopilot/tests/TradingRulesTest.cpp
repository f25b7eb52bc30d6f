// The rules the back-test and live trading share.
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/TradingRules.h"
#include "trading/QuickOrderRules.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// A fake back-end whose pip and tick answers are plain fields, so one instance can be reset for
// each case.
class PipBackEnd : public trading_testing::FakeBackEnd {
public:
    double pip = 0.0;
    double tick = 0.0;
    double GetPipSize(const std::string&) override { return pip; }
    double GetTickSize(const std::string&) override { return tick; }
};

// The slot GetTickSize answers a margin in every back-end: never a pip.
TEST(TradingRulesTest, ThePipIsNormalisedAndNeverTakenFromTheTickSizeSlot) {
    PipBackEnd api;
    // Each row is the reported pip, the tick size and the step expected: a pip of -100 comes back
    // as 0.01, and a zero pip gives 0 whatever the tick.
    const struct {
        double pip;
        double tick;
        double expected;
    } cases[] = {
        {0.0001, 0.5, 0.0001}, {-100.0, 0.5, 0.01}, {0.0, 0.25, 0.0}, {0.0, 0.0, 0.0}, {0.0, -1.0, 0.0}};
    for (const auto& c : cases) {
        api.pip = c.pip;
        api.tick = c.tick;
        EXPECT_DOUBLE_EQ(TRAPI::PipStepOf(api, "X"), c.expected) << c.pip << " " << c.tick;
    }
}

// A stop amount of 30.4 at a pip of 0.0001 gives 0.00304 in the pip style, 0.0030 in the money
// style, and no fixed distance for bar stops.
TEST(TradingRulesTest, TheStopAmountIsPipsUnderEveryDistanceStyle) {
    Auto_Pilot_Strategy s;
    s.stopAmount = 30.4;
    s.stopStyle = autopilot::kStopPips;
    EXPECT_NEAR(autopilot::StopDistance(s, 0.0001), 0.00304, 1e-12);
    s.stopStyle = autopilot::kStopMoney;  // whole pips
    EXPECT_NEAR(autopilot::StopDistance(s, 0.0001), 0.0030, 1e-12);
    s.stopStyle = autopilot::kStopBars;
    EXPECT_EQ(autopilot::StopDistance(s, 0.0001), 0.0);
}

TEST(TradingRulesTest, BarStopsRoundToTheUnitBeforeTheTenths) {
    // Each row is the window's extreme, the side, the amount, the pip and the divisor, with the
    // stop expected. The stop lies the tenths, in pips, beyond the extreme: 2.5 puts a long 5 pips
    // (0.0005) under 1.2968 at 1.2963 and a short as far over at 1.2973, 3.0 leaves it on the
    // extreme, 1.2 moves 1500.25 by 2 pips of 0.25 to 1499.75, and a pip of 0 leaves it unmoved.
    const struct {
        double extreme;
        bool isLong;
        double amount;
        double pip;
        int priceStepDivisor;
        double expected;
    } cases[] = {
        // 1.2968 / 0.00001 is 129679.999...: rounding, not truncation.
        {1.2968, true, 2.5, 0.0001, 10, 1.2963}, {1.2968, false, 2.5, 0.0001, 10, 1.2973},
        {1.2968, true, 3.0, 0.0001, 10, 1.2968}, {1500.25, true, 1.2, 0.25, 1, 1499.75},
        {1500.25, false, 1.2, 0.25, 1, 1500.75}, {1500.25, true, 1.2, 0.0, 1, 1500.25},
    };
    for (const auto& c : cases) {
        const autopilot::BarsBack amount = autopilot::SplitBarsBack(c.amount);
        EXPECT_NEAR(autopilot::BarStopPrice(c.extreme, c.isLong, amount, c.pip, c.priceStepDivisor),
                    c.expected, 1e-9)
            << c.extreme << " " << c.amount;
    }
    // 3.2 splits into 3 bars and 2 tenths, and a negative amount into no bars.
    EXPECT_EQ(autopilot::SplitBarsBack(3.2).bars, 3);
    EXPECT_EQ(autopilot::SplitBarsBack(3.2).tenths, 2);
    EXPECT_EQ(autopilot::SplitBarsBack(-1.0).bars, 0);
}

TEST(TradingRulesTest, ABarStopLiesBeyondTheExtremeOfItsWindowOrElseOfBarZero) {
    std::vector<PriceRecord> bars;
    // Four bars with bid lows 99, 98, 98.5 and 99.5; each ask high is 2 above its low, and the
    // smoothed row runs from 0.25 to 1.75 above it.
    for (const double low : {99.0, 98.0, 98.5, 99.5}) {
        PriceRecord bar;
        bar.SetField(PriceField::kBidLow, low).SetField(PriceField::kAskHigh, low + 2.0);
        bar.SetField(PriceField::kSmoothedLow, low + 0.25).SetField(PriceField::kSmoothedHigh, low + 1.75);
        bars.push_back(bar);
    }
    // Each row is a window of bar indices, the side and the row read, with the extreme expected: a
    // window before bar 0 or past bar 3 gives the extreme of the bars it does cover, and a window
    // whose first index passes its last falls back to bar 0's bid low of 99.
    const struct {
        const char* name;
        int first;
        int last;
        bool isLong;
        bool heikinAshi;
        double extreme;
    } cases[] = {
        {"a long's lowest bid low", 1, 3, true, false, 98.0},
        {"a short's highest ask high", 0, 2, false, false, 101.0},
        {"the smoothed row", 2, 3, true, true, 98.75},
        {"a window reaching before bar 0", -2, 0, false, true, 100.75},
        {"a window past the last bar", 3, 6, true, false, 99.5},
        {"an empty window: bar 0", 3, 2, true, false, 99.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autopilot::BarStopExtreme(bars, c.first, c.last, c.isLong, c.heikinAshi), c.extreme)
            << c.name;
    }
}

// The raw date of a day counted from that Sunday, so day 1 is a Monday and day 6 a Saturday.
double At(int day, int hour, int minute) {
    // 7 January 2024 is a Sunday.
    return plat::OleDate(2024, 1, 7 + day, hour, minute, 0).Raw();
}

TEST(TradingRulesTest, TheTimeWindowAcceptsItsEndsAndRefusesSaturday) {
    Auto_Pilot_Strategy s;
    s.useTime = true;
    // Each row is the window's start and end hour, the day, the bar's hour and whether trading is
    // allowed: 22 to 6 wraps past midnight so 23:00 and 05:00 pass and noon fails, both ends of 6
    // to 16 pass and 17:00 fails, and Sunday passes where Saturday fails.
    const struct {
        int startHour;
        int endHour;
        int day;
        int hour;
        bool allowed;
    } cases[] = {
        {22, 6, 1, 23, true}, {22, 6, 1, 5, true},   {22, 6, 1, 12, false}, {6, 16, 1, 6, true},
        {6, 16, 1, 16, true}, {6, 16, 1, 17, false}, {6, 16, 0, 10, true},  {6, 16, 6, 10, false},
    };
    for (const auto& c : cases) {
        s.startTime = plat::OleDate(1970, 1, 1, c.startHour, 0, 0);
        s.endTime = plat::OleDate(1970, 1, 1, c.endHour, 0, 0);
        const double bar = At(c.day, c.hour, 0);
        EXPECT_EQ(autopilot::TradingTimeAt(s, bar, bar, bar, {}, 60).allowed, c.allowed)
            << c.startHour << "-" << c.endHour << " day " << c.day << " at " << c.hour;
    }
    s.weekdays[2] = false;  // Tuesday off
    // Tuesday 10:00 lies inside the 6 to 16 window the last row left, so only the weekday flag
    // refuses it.
    EXPECT_FALSE(autopilot::TradingTimeAt(s, At(2, 10, 0), At(2, 10, 0), At(2, 10, 0), {}, 60).allowed);
}

TEST(TradingRulesTest, TheExitBeforeTheCloseIsDueOnceAndStopsEntriesToTheEnd) {
    Auto_Pilot_Strategy s;
    s.exitBeforeClose = true;
    s.barsBeforeClose = 2;
    const autopilot::SessionTimes session{0.0, 16.0 / 24.0};  // the cut-off is 14:00 for hourly bars
    // Each row is the bar's hour, the previous bar's hour and the flags expected: the exit is due
    // on the first bar past 14:00, so 15 after 14 and 16 after 13 are due but 16 after 15 is not;
    // 15 and 16 are closing, 17 lies past the close, and entries are allowed only when neither
    // flag is set.
    const struct {
        int hour;
        int previousHour;
        bool due;
        bool closing;
    } cases[] = {{13, 12, false, false}, {14, 13, false, false}, {15, 14, true, true},
                 {16, 15, false, true},  {17, 16, false, false}, {16, 13, true, true}};
    for (const auto& c : cases) {
        const double bar = At(1, c.hour, 0);
        // The window's local time plays no part: the session is in UTC.
        const autopilot::TradingTime time =
            autopilot::TradingTimeAt(s, bar - 5.0 / 24.0, bar, At(1, c.previousHour, 0), session, 60);
        EXPECT_EQ(time.exitDue, c.due) << c.hour;
        EXPECT_EQ(time.closing, c.closing) << c.hour;
        EXPECT_EQ(time.allowed, !c.due && !c.closing) << c.hour;
    }
}

// Bid and ask lows and highs of one bar.
PriceRecord Quote(double bidLow, double bidHigh, double askLow, double askHigh) {
    PriceRecord bar;
    bar.SetField(PriceField::kBidLow, bidLow).SetField(PriceField::kBidHigh, bidHigh);
    bar.SetField(PriceField::kAskLow, askLow).SetField(PriceField::kAskHigh, askHigh);
    return bar;
}

TEST(TradingRulesTest, TheThrustFilterRefusesAMoveOfMoreThanItsPipsOverItsBars) {
    // Quarter pips, and at most 4 of them (1.0) over the window.
    const std::vector<PriceRecord> bars = {Quote(100.00, 100.50, 100.00, 100.50),
                                           Quote(100.25, 101.00, 100.75, 101.50),
                                           Quote(100.75, 101.25, 100.75, 101.25)};
    // Each row sets the filter, its window, the signal bar, the side and the pip: a long reads the
    // asks, 100.00 to 101.50 over bars 0 to 1, 6 quarter pips, while a short reads the bids,
    // 100.00 to 101.00, 4 pips, which is not more than the limit; bars 1 to 2 of the asks span 3
    // pips, bars 0 to 2 of the bids 5.
    const struct {
        const char* name;
        bool filter;
        int thrustBars;
        int signalBar;
        bool isLong;
        double pip;
        bool passes;
    } cases[] = {
        {"filter off", false, 2, 1, true, 0.25, true},
        {"a short reads the bids: 4 pips pass", true, 2, 1, false, 0.25, true},
        {"a long reads the asks: 6 pips refused", true, 2, 1, true, 0.25, false},
        {"the window moves with the signal bar", true, 2, 2, true, 0.25, true},
        {"three bars: 5 pips refused", true, 3, 2, false, 0.25, false},
        {"none before bar 0", true, 3, 1, false, 0.25, true},
        {"without a pip", true, 2, 1, true, 0.0, true},
    };
    for (const auto& c : cases) {
        Auto_Pilot_Strategy s;
        s.thrustFilter = c.filter;
        s.thrustPoints = 4;
        s.thrustBars = c.thrustBars;
        EXPECT_EQ(autopilot::ThrustPasses(s, bars, c.signalBar, c.isLong, c.pip), c.passes) << c.name;
    }
}

TEST(TradingRulesTest, AStopEntryLiesItsOffsetBeyondTheSignalBarsExtreme) {
    PriceRecord bar = Quote(99.0, 100.0, 99.5, 100.5);
    bar.SetField(PriceField::kSmoothedLow, 99.25).SetField(PriceField::kSmoothedHigh, 100.25);
    Auto_Pilot_Strategy s;
    s.entryOffset = 2;
    // An offset of 2 pips of 0.25 is 0.5: a long goes over the ask high (100.5 + 0.5 = 101.0) or
    // the smoothed high, a short under the bid low (99.0 - 0.5 = 98.5) or the smoothed low.
    const struct {
        bool isLong;
        bool heikinAshi;
        double level;
    } cases[] = {{true, false, 101.0}, {false, false, 98.5}, {true, true, 100.75}, {false, true, 98.75}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(autopilot::StopEntryLevel(s, bar, c.isLong, c.heikinAshi, 0.25), c.level)
            << c.isLong << " " << c.heikinAshi;
    }
}

TEST(TradingRulesTest, TheGapRuleFillsAFreshOrderAtTheMarketOnlyWithinItsPips) {
    using autopilot::StopEntryFill;
    // The level 100.0, quarter pips, at most 4 of them (1.0) past it.
    const struct {
        const char* name;
        bool isLong;
        double price;
        bool fresh;
        bool gapRule;
        StopEntryFill fill;
    } cases[] = {
        {"a long short of its level", true, 99.75, true, true, StopEntryFill::AtLevel},
        {"a long opening at its level", true, 100.0, true, true, StopEntryFill::AtMarket},
        {"a long gap of 4 pips", true, 101.0, true, true, StopEntryFill::AtMarket},
        {"a long gap of 5 pips", true, 101.25, true, true, StopEntryFill::Cancelled},
        {"an older long gapped over", true, 101.25, false, true, StopEntryFill::AtMarket},
        {"gap rule off", true, 100.25, true, false, StopEntryFill::Cancelled},
        {"gap rule off, an older order", true, 100.25, false, false, StopEntryFill::AtMarket},
        {"a short short of its level", false, 100.25, true, true, StopEntryFill::AtLevel},
        {"a short gap of 4 pips", false, 99.0, true, true, StopEntryFill::AtMarket},
        {"a short gap of 5 pips", false, 98.75, true, true, StopEntryFill::Cancelled},
    };
    // Against the level of 100.0, a long opening at 99.75 has not reached it and fills there, at
    // 101.0 it is 4 pips past and fills at the market, and at 101.25 it is 5 past and a fresh
    // order is cancelled; an older order fills at the market however far the gap, and with the
    // rule off a fresh order 1 pip past is cancelled.
    for (const auto& c : cases) {
        Auto_Pilot_Strategy s;
        s.gapRule = c.gapRule;
        s.gapPoints = 4;
        EXPECT_EQ(autopilot::StopEntryFillAt(s, 100.0, c.price, c.isLong, c.fresh, 0.25), c.fill) << c.name;
    }
}

}  // namespace
