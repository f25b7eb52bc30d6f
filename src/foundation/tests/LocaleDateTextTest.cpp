#include "foundation/LocaleDateText.h"

#include <gtest/gtest.h>

namespace {

using foundation::FormatLocaleDateOrTime;
using foundation::FormatLocaleDateTime;

TEST(LocaleDateTextTest, WritesTheLocalesShortDateAndTimeWithSeconds) {
    struct Case {
        plat::OleDate time;
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {plat::OleDate(2024, 3, 15, 14, 30, 5), "en_US", "3/15/24, 2:30:05 PM"},
        {plat::OleDate(2024, 3, 15, 0, 0, 0), "en_US", "3/15/24, 12:00:00 AM"},
        // A POSIX name with its code set reads as the same locale.
        {plat::OleDate(2024, 12, 1, 9, 5, 0), "en_US.UTF-8", "12/1/24, 9:05:00 AM"},
        // Before the OLE epoch the raw value is negative; the fields still count.
        {plat::OleDate(1899, 12, 29, 6, 0, 0), "en_US", "12/29/99, 6:00:00 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLocaleDateTime(c.time, c.locale), c.text) << c.locale;
    }
}

TEST(LocaleDateTextTest, TheMachinesZoneAddsNothingAndInvalidDatesGiveNothing) {
    const plat::OleDate late(2024, 3, 15, 23, 59, 59);
    EXPECT_EQ(FormatLocaleDateTime(late, "en_US"), "3/15/24, 11:59:59 PM");
    EXPECT_EQ(FormatLocaleDateTime(plat::OleDate(late.Raw(), plat::OleStatus::Invalid), "en_US"), "");
    // The user's own locale (the test main pins "C") still writes the date.
    EXPECT_NE(FormatLocaleDateTime(late).find("59"), std::string::npos);
}

TEST(LocaleDateTextTest, DateTimesShowTheTimeAloneOnTheZeroDateAndTheDateAloneAtMidnight) {
    EXPECT_EQ(FormatLocaleDateOrTime(plat::OleDate(1899, 12, 30, 14, 30, 0), "en_US"), "2:30:00 PM");
    EXPECT_EQ(FormatLocaleDateOrTime(plat::OleDate(2009, 3, 20, 0, 0, 0), "en_US"), "3/20/09");
    EXPECT_EQ(FormatLocaleDateOrTime(plat::OleDate(2009, 3, 20, 9, 5, 7), "en_US"), "3/20/09, 9:05:07 AM");
    EXPECT_EQ(FormatLocaleDateOrTime(plat::OleDate(0.0, plat::OleStatus::Null), "en_US"), "");
}

}  // namespace
