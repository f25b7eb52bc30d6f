/*
 * Checks the pure conversions behind the chart preference page: tab minutes read from text and
 * shown as text, point sizes held in tenths, price grid text, the bar-spacing trackbar, and the
 * texts and grid radios offered for each time-frame index.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "preferences/ChartPreferencePageValues.h"

namespace chart_page {
namespace {

// Leading spaces are skipped and text after the digits is ignored, so "12min" gives 12. Empty,
// unreadable, zero or negative input gives 1. Anything past 1440 minutes gives 1440, including
// digit runs too long for an int.
TEST(ChartPreferencePageValuesTest, TabMinutesReadPlainMinutesOrHoursAndMinutesWithinACustomFrame) {
    const struct {
        const char* text;
        int minutes;
    } cases[] = {
        {"90", 90},
        {"1:30", 90},
        {"2:00", 120},
        {"1:", 60},
        {" 15", 15},
        {"0", 1},
        {"", 1},
        {"abc", 1},
        {"-5", 1},
        {"12min", 12},
        {"30:00", 1440},
        {"99999999999", 1440},
        {"99999999999:99", 1440},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTabMinutes(c.text), c.minutes) << c.text;
    }
}

// Up to 60 minutes show as a plain count, and longer spans show as hours and two-digit minutes.
// The round trip of 605 must read back the same count.
TEST(ChartPreferencePageValuesTest, TabMinutesShowHoursAboveAnHour) {
    EXPECT_EQ(FormatTabMinutes(5), "5");
    EXPECT_EQ(FormatTabMinutes(60), "60");
    EXPECT_EQ(FormatTabMinutes(90), "1:30");
    EXPECT_EQ(FormatTabMinutes(120), "2:00");
    EXPECT_EQ(ParseTabMinutes(FormatTabMinutes(605)), 605);
}

// A whole size drops the ".0", so 70 tenths show as 7 while 85 shows as 8.5.
TEST(ChartPreferencePageValuesTest, PointSizesShowHalfPoints) {
    EXPECT_EQ(FormatPointTenths(70), "7");
    EXPECT_EQ(FormatPointTenths(85), "8.5");
    EXPECT_EQ(FormatPointTenths(92), "9.2");
}

TEST(ChartPreferencePageValuesTest, PriceGridTextFollowsFixedDivisions) {
    EXPECT_EQ(FormatPriceGrid(2.7, true, 2), "2");
    EXPECT_EQ(FormatPriceGrid(0.5, true, 2), "0");
    EXPECT_EQ(FormatPriceGrid(2.0, false, 2), "2.00");
    EXPECT_EQ(FormatPriceGrid(0.0025, false, 4), "0.0025");
}

// Only a leading finite number above zero is taken, and trailing text is ignored. A huge value is
// capped at 10000.
TEST(ChartPreferencePageValuesTest, APriceGridOfZeroOrLessOrNoNumberIsRefused) {
    for (const char* refused : {"0", "0.0", "-1", "abc", "", "nan", "inf"}) {
        EXPECT_EQ(ParsePriceGrid(refused), std::nullopt) << refused;
    }
    EXPECT_EQ(ParsePriceGrid("2.5"), 2.5);
    EXPECT_EQ(ParsePriceGrid(" 0.25x"), 0.25);
    EXPECT_EQ(ParsePriceGrid("1e300"), 10000.0);
}

// All four cases fit spacing = 71 - position, kept at least 1. Position 1 gives 70, position 80
// gives 1, and spacing 5 maps back to 66.
TEST(ChartPreferencePageValuesTest, TrackbarRunsFromSeventyPixelsToOne) {
    EXPECT_EQ(SpacingOfTrackbar(1), 70);
    EXPECT_EQ(SpacingOfTrackbar(70), 1);
    EXPECT_EQ(SpacingOfTrackbar(80), 1);
    EXPECT_EQ(TrackbarOfSpacing(5), 66);
}

// Indices 0 to 4 name the five custom minutes and 5 to 7 the calendar frames. An index past 7
// gives an empty caption.
TEST(ChartPreferencePageValuesTest, TimeFrameTextsNameTheCustomMinutes) {
    const std::array<int, 5> minutes{1, 5, 15, 30, 60};
    const std::vector<std::string> items{"1 MIN",  "5 MIN", "15 MIN", "30 MIN",
                                         "60 MIN", "DAILY", "WEEKLY", "MONTHLY"};
    EXPECT_EQ(ChartTypeItems(minutes), items);
    EXPECT_EQ(ModeCaption(2, minutes), "Settings for 15 MIN Charts");
    EXPECT_EQ(ModeCaption(5, minutes), "Settings for Daily Charts");
    EXPECT_EQ(ModeCaption(6, minutes), "Settings for Weekly Charts");
    EXPECT_EQ(ModeCaption(7, minutes), "Settings for Monthly Charts");
    EXPECT_EQ(ModeCaption(8, minutes), "");
}

// Indices 0 to 4 offer the hourly radio, 5 to 7 the calendar one, and 8 offers none at all. A
// radio id with no grid kind gives -1.
TEST(ChartPreferencePageValuesTest, IntradayFramesOfferHoursAndLongerFramesTheCalendar) {
    EXPECT_TRUE(GridRadiosOffered(0)->hourly);
    EXPECT_FALSE(GridRadiosOffered(4)->calendar);
    EXPECT_FALSE(GridRadiosOffered(5)->hourly);
    EXPECT_TRUE(GridRadiosOffered(7)->calendar);
    EXPECT_EQ(GridRadiosOffered(8), std::nullopt);
    EXPECT_EQ(GridKindOfRadio(1372), 3);
    EXPECT_EQ(GridKindOfRadio(1000), -1);
}

}  // namespace
}  // namespace chart_page
