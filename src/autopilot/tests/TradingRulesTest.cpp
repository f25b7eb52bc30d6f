// The rules the back-test and live trading share.
#include <gtest/gtest.h>

#include "autopilot/TradingRules.h"
#include "trading/tests/FakeBackEnd.h"
#include "trading/QuickOrderRules.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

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
    const struct {
        double extreme;
        bool isLong;
        double amount;
        double pip;
        bool forex;
        double expected;
    } cases[] = {
        // 1.2968 / 0.00001 is 129679.999...: rounding, not truncation.
        {1.2968, true, 2.5, 0.0001, true, 1.2963},   {1.2968, false, 2.5, 0.0001, true, 1.2973},
        {1.2968, true, 3.0, 0.0001, true, 1.2968},   {1500.25, true, 1.2, 0.25, false, 1499.75},
        {1500.25, false, 1.2, 0.25, false, 1500.75}, {1500.25, true, 1.2, 0.0, false, 1500.25},
    };
    for (const auto& c : cases) {
        const autopilot::BarsBack amount = autopilot::SplitBarsBack(c.amount);
        EXPECT_NEAR(autopilot::BarStopPrice(c.extreme, c.isLong, amount, c.pip, c.forex), c.expected, 1e-9)
            << c.extreme << " " << c.amount;
    }
    EXPECT_EQ(autopilot::SplitBarsBack(3.2).bars, 3);
    EXPECT_EQ(autopilot::SplitBarsBack(3.2).tenths, 2);
    EXPECT_EQ(autopilot::SplitBarsBack(-1.0).bars, 0);
}

double At(int day, int hour, int minute) {
    // 7 January 2024 is a Sunday.
    return plat::OleDate(2024, 1, 7 + day, hour, minute, 0).Raw();
}

TEST(TradingRulesTest, TheTimeWindowAcceptsItsEndsAndRefusesSaturday) {
    Auto_Pilot_Strategy s;
    s.useTime = true;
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
        EXPECT_EQ(autopilot::TradingTimeAt(s, bar, bar, {}, 60).allowed, c.allowed)
            << c.startHour << "-" << c.endHour << " day " << c.day << " at " << c.hour;
    }
    s.weekdays[2] = false;  // Tuesday off
    EXPECT_FALSE(autopilot::TradingTimeAt(s, At(2, 10, 0), At(2, 10, 0), {}, 60).allowed);
}

TEST(TradingRulesTest, TheExitBeforeTheCloseStopsEntriesAndClosesFromItsCutOff) {
    Auto_Pilot_Strategy s;
    s.exitBeforeClose = true;
    s.barsBeforeClose = 2;
    const autopilot::SessionTimes session{0.0, 16.0 / 24.0};  // the cut-off is 14:00 for hourly bars
    const struct {
        int hour;
        int previousHour;
        bool exit;
    } cases[] = {{13, 12, false}, {14, 13, false}, {15, 14, true}, {16, 15, true}, {17, 16, false}};
    for (const auto& c : cases) {
        const autopilot::TradingTime time =
            autopilot::TradingTimeAt(s, At(1, c.hour, 0), At(1, c.previousHour, 0), session, 60);
        EXPECT_EQ(time.exitAll, c.exit) << c.hour;
        EXPECT_EQ(time.allowed, !c.exit) << c.hour;
    }
}

}  // namespace
