// Named strategies in the settings file.
#include <gtest/gtest.h>

#include "autopilot/StrategyStore.h"
#include "foundation/SettingsStore.h"
#include "testing/TestEnvironment.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// The environment member is built before each test and torn down after it. The last test expects
// no default strategy at first, so no settings may carry over from an earlier test.
class StrategyStoreTest : public ::testing::Test {
protected:
    testing_support::TestEnvironment m_environment;
};

// Each field is stored under AP_STRATEGY_ followed by the name and the field's key: the start hour
// reads back as 9, and the trailing kind as 5 under a Bools key. Loading returns every field, but
// the times keep only their hour and minute, placed on the fixed day the loader uses.
TEST_F(StrategyStoreTest, ASavedStrategyLoadsBackWithItsTimesOnTheStoredDay) {
    Auto_Pilot_Strategy saved;
    saved.quantity = 7;
    saved.system = 7;
    saved.trailingKind = autopilot::kAtrTrailing;
    saved.sides = autopilot::kShortOnly;
    saved.stopAmount = 12.5;
    saved.weekdays[3] = false;
    saved.profitFilter = true;
    saved.startTime = plat::OleDate(2009, 1, 1, 9, 30, 0);
    saved.endTime = plat::OleDate(2009, 1, 1, 15, 45, 0);
    ASSERT_TRUE(autopilot::SaveStrategy(saved, "Strategy 1"));

    std::int32_t hour = 0;
    ReadSetting("AP_STRATEGY_Strategy 1_VAL_START_HOUR", &hour, sizeof hour, SettingType::Ints, -1);
    EXPECT_EQ(hour, 9);
    std::int32_t kind = 0;
    ReadSetting("AP_STRATEGY_Strategy 1_BOOL_TRAILING_STOP", &kind, sizeof kind, SettingType::Bools, -1);
    EXPECT_EQ(kind, 5);

    Auto_Pilot_Strategy loaded;
    ASSERT_TRUE(autopilot::LoadStrategy(loaded, "Strategy 1"));
    Auto_Pilot_Strategy expected = saved;
    expected.startTime = plat::OleDate(1970, 1, 1, 9, 30, 0);
    expected.endTime = plat::OleDate(1970, 1, 1, 15, 45, 0);
    EXPECT_EQ(loaded, expected);
}

// Only the quantity key exists. The loader sets quantity to 3 and leaves system at 12, yet it sets
// the times to 6:00 and 16:00 on its fixed day whether or not they were stored. An empty name
// resets the whole strategy to the defaults, whose start time is 6:00 on a different day.
TEST_F(StrategyStoreTest, AMissingKeyKeepsTheFieldButTheTimesFallBackTo6To16) {
    const std::int32_t quantity = 3;
    WriteSetting("AP_STRATEGY_Only Qty_VAL_QTY", &quantity, sizeof quantity, SettingType::Ints, -1);
    Auto_Pilot_Strategy strategy;
    strategy.system = 12;
    strategy.startTime = plat::OleDate(2009, 1, 1, 1, 0, 0);
    ASSERT_TRUE(autopilot::LoadStrategy(strategy, "Only Qty"));
    EXPECT_EQ(strategy.quantity, 3);
    EXPECT_EQ(strategy.system, 12);
    EXPECT_EQ(strategy.startTime, plat::OleDate(1970, 1, 1, 6, 0, 0));
    EXPECT_EQ(strategy.endTime, plat::OleDate(1970, 1, 1, 16, 0, 0));

    ASSERT_TRUE(autopilot::LoadStrategy(strategy, ""));
    EXPECT_EQ(strategy, Auto_Pilot_Strategy{});
    EXPECT_EQ(strategy.startTime, plat::OleDate(2009, 1, 1, 6, 0, 0));
}

// A name is refused when it is empty or too long, has a leading or trailing space, or holds =, [,
// ], ;, a newline or a tab. Refused names are neither saved nor loaded: the key the save would
// form stays empty, and the failed load leaves quantity at 9.
TEST_F(StrategyStoreTest, NamesTheSettingsFileCannotHoldInAKeyAreRefused) {
    const struct {
        const char* name;
        bool valid;
    } names[] = {{"Strategy 1", true},  {"Breakout (EUR) #2", true},
                 {"", false},           {" padded", false},
                 {"padded ", false},    {"a=b", false},
                 {"[x]", false},        {"a;b", false},
                 {"two\nlines", false}, {"tab\tin", false}};
    for (const auto& n : names) {
        EXPECT_EQ(autopilot::IsValidStrategyName(n.name), n.valid) << n.name;
    }
    EXPECT_FALSE(autopilot::IsValidStrategyName(std::string(autopilot::kMaxStrategyNameBytes + 1, 'x')));
    EXPECT_EQ(autopilot::TrimStrategyName("  Swing  "), "Swing");

    EXPECT_FALSE(autopilot::SaveStrategy(Auto_Pilot_Strategy{}, "x]\n[DOUBLES"));
    std::string text;
    ReadStringSetting("AP_STRATEGY_x]\n[DOUBLES_VAL_QTY", text);
    EXPECT_TRUE(text.empty());
    Auto_Pilot_Strategy strategy;
    strategy.quantity = 9;
    EXPECT_FALSE(autopilot::LoadStrategy(strategy, "a=b"));
    EXPECT_EQ(strategy.quantity, 9);
}

// The name is found in two steps: the number under AP_STRATEGY_DEFAULT, then the string stored
// under AP_STRATEGY_ plus that number. If either is missing, the result is empty.
TEST_F(StrategyStoreTest, TheDefaultStrategyIsNamedByItsNumber) {
    EXPECT_EQ(autopilot::DefaultStrategyName(), "");
    const std::int32_t two = 2;
    WriteSetting("AP_STRATEGY_DEFAULT", &two, sizeof two, SettingType::Ints, -1);
    EXPECT_EQ(autopilot::DefaultStrategyName(), "");
    WriteStringSetting("AP_STRATEGY_2", "Swing");
    EXPECT_EQ(autopilot::DefaultStrategyName(), "Swing");
}

}  // namespace
