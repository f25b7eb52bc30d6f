/*
 * Checks FormatIntervalText against a table of minute counts. The expected texts count a month as
 * 28800 minutes, a week as 7200 and a day as 1440, and zero or negative counts give empty text.
 */
#include "foundation/IntervalText.h"

#include <gtest/gtest.h>

namespace {

TEST(IntervalText, SplitsIntoMonthsWeeksDaysHoursAndMinutes) {
    struct Case {
        int minutes;
        const char* text;
    };
    // Whole hours read as "N Hour(s)", leftover minutes turn the hours into h:mm, and a
    // day-or-larger part with nothing after it keeps its trailing space, e.g. 1530 = 1440 + 90
    // gives "1 Day 1:30".
    const Case cases[] = {
        {0, ""},
        {-30, ""},
        {1, "1 Min"},
        {5, "5 Min"},
        {59, "59 Min"},
        {60, "1 Hour"},
        {61, "1:01"},
        {90, "1:30"},
        {120, "2 Hours"},
        {1439, "23:59"},
        {1440, "1 Day "},
        {1530, "1 Day 1:30"},
        {2880, "2 Days "},
        {7200, "1 Week "},
        {14400 + 1440 + 60, "2 Weeks 1 Day 1 Hour"},
        {28800, "1 Month "},
        {2 * 28800 + 5, "2 Months 5 Min"},
        {28800 + 7200 + 1440 + 125, "1 Month 1 Week 1 Day 2:05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatIntervalText(c.minutes), c.text) << c.minutes;
    }
}

}  // namespace
