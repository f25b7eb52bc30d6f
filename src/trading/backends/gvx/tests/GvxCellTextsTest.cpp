/*
 * Checks the free helpers that turn broker values into cell texts, each called directly with
 * worked numbers and no broker or event loop. It covers moving a UTC time of day into a named zone
 * by the daylight rule of a given date, the gain of one contract between two prices by side, the
 * name of a broker order state, and truncating a double to an int only when it fits.
 */
#include "trading/backends/gvx/GvxCellTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace TRAPI::GVX;

TEST(GvxCellTextsTest, TimesOfDayMoveIntoTheZoneByTheRuleOfTheDay) {
    // The date part 1899-12-30 is the OLE zero day, so this value is a bare time of day; the
    // second argument only supplies the date whose daylight rule applies.
    const plat::OleDate utc(1899, 12, 30, 14, 30, 0);
    // New York is five hours behind UTC in winter, four in summer.
    EXPECT_EQ(ZoneTimeOfDay(utc, plat::OleDate(2009, 1, 15), "Eastern Standard Time"),
              plat::OleDate(1899, 12, 30, 9, 30, 0));
    EXPECT_EQ(ZoneTimeOfDay(utc, plat::OleDate(2009, 7, 15), "Eastern Standard Time"),
              plat::OleDate(1899, 12, 30, 10, 30, 0));
    // Across midnight only the time of day is kept.
    EXPECT_EQ(ZoneTimeOfDay(plat::OleDate(1899, 12, 30, 2, 0, 0), plat::OleDate(2009, 1, 15),
                            "Eastern Standard Time"),
              plat::OleDate(1899, 12, 30, 21, 0, 0));
    // An invalid rule date gives an invalid result, not a time.
    EXPECT_FALSE(ZoneTimeOfDay(utc, plat::OleDate(0.0, plat::OleStatus::Invalid), "UTC").IsValid());
}

TEST(GvxCellTextsTest, GainPerContractBySide) {
    // ES: a quarter-point move worth 12.50 on a contract of 50.
    EXPECT_DOUBLE_EQ(*GainPerContract(1003.0, 1000.0, 0.25, 50.0, true), 150.0);
    // Three points are 12 moves of 0.25, each worth 0.25 × 50 = 12.50, so 12 × 12.50 = 150; the
    // sell side gets the same amount negated.
    EXPECT_DOUBLE_EQ(*GainPerContract(1003.0, 1000.0, 0.25, 50.0, false), -150.0);
    // A zero minimum move and a NaN price both give an empty result instead of a number.
    EXPECT_FALSE(GainPerContract(1003.0, 1000.0, 0.0, 50.0, true));
    EXPECT_FALSE(GainPerContract(std::numeric_limits<double>::quiet_NaN(), 1000.0, 0.25, 50.0, true));
}

TEST(GvxCellTextsTest, StatesAndWholeNumbers) {
    // States 0 to 8 have names; 9 and negative values give empty text.
    EXPECT_EQ(BrokerStateText(0), "None");
    EXPECT_EQ(BrokerStateText(4), "Working");
    EXPECT_EQ(BrokerStateText(8), "Unknown");
    EXPECT_EQ(BrokerStateText(9), "");
    EXPECT_EQ(BrokerStateText(-1), "");

    // Truncation goes toward zero; 2147483647.5 still fits the int range, while 2147483648 and
    // infinity lie outside it and give no value.
    EXPECT_EQ(TruncatedInt(-2.9), -2);
    EXPECT_EQ(TruncatedInt(2147483647.5), 2147483647);
    EXPECT_FALSE(TruncatedInt(2147483648.0));
    EXPECT_FALSE(TruncatedInt(std::numeric_limits<double>::infinity()));
}

}  // namespace
