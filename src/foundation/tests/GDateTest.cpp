/*
 * Checks GDate, a day-number date with day 0 on 1 January 1901. It is compared with fixed known
 * days and with std::chrono's Gregorian calendar for every day from 1600 to 2400. The tests also
 * cover 1 January of year 1 as kEmptyDay, a weekday count in which Saturday is 0, and the
 * roll-over of out-of-range parts. They cover reading two-digit years, weeks ending on Friday, the
 * format styles and comparison.
 */
#include "foundation/GDate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Builds a date through SetYMD, which rolls out-of-range parts over, so two dates written
// differently compare equal when they land on the same day.
GDate Ymd(int year, int month, int day) {
    GDate date;
    date.SetYMD(year, month, day);
    return date;
}

// Each case checks three things: the day number returned by SetYMD, the parts and YYYYMMDD value
// from GetYMD, and the weekday with 0 as Saturday. Since 1 January 1901 is day 0, earlier days are
// negative. 1900 has no 29 February, so 28 February is -307 and 1 March is -306.
TEST(GDate, KnownDays) {
    struct Case {
        int year, month, day;
        int dayNumber;
        int dayOfWeek;
    };
    const Case cases[] = {
        {1, 1, 1, GDate::kEmptyDay, 2},
        {1899, 12, 30, -367, 0},  // day 0 of the OLE dates
        {1900, 2, 28, -307, 4},
        {1900, 3, 1, -306, 5},  // 1900 is no leap year
        {1901, 1, 1, 0, 3},
        {1970, 1, 1, 25202, 5},
        {2000, 2, 29, 36218, 3},
        {2000, 3, 1, 36219, 4},
        {2000, 12, 31, 36524, 1},  // the last day of a 400-year cycle
        {2009, 1, 2, 39448, 6},
        {2009, 1, 5, 39451, 2},
        {2100, 3, 1, 72743, 2},
        {9999, 12, 31, 2958098, 6},
    };
    for (const Case& c : cases) {
        GDate date;
        EXPECT_EQ(date.SetYMD(c.year, c.month, c.day), c.dayNumber)
            << c.year << "-" << c.month << "-" << c.day;
        int year = 0;
        int month = 0;
        int day = 0;
        EXPECT_EQ(date.GetYMD(year, month, day), c.year * 10000 + c.month * 100 + c.day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(date.DayOfWeek(), c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Every day of eight centuries, both ways, against the standard library's calendar.
TEST(GDate, AgreesWithTheGregorianCalendarOverEightCenturies) {
    using namespace std::chrono;
    // The expected day number is the chrono difference from this origin. The loop's range includes
    // the century years 1700, 1800, 1900 and 2100, which are not leap years, and 2000 and 2400,
    // which are.
    const sys_days origin = 1901y / January / 1;
    for (sys_days d = 1600y / January / 1; d <= 2400y / December / 31; d += days(1)) {
        const year_month_day ymd(d);
        const int year = static_cast<int>(ymd.year());
        const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const int expected = static_cast<int>((d - origin).count());
        GDate date;
        ASSERT_EQ(date.SetYMD(year, month, day), expected) << year << "-" << month << "-" << day;
        ASSERT_EQ(GDate(expected).ToYYYYMMDD(), year * 10000 + month * 100 + day) << expected;
        // chrono's c_encoding counts Sunday as 0, so adding 1 modulo 7 makes Saturday 0, the
        // numbering DayOfWeek uses. ASSERT stops at the first wrong day instead of reporting every
        // later one.
        ASSERT_EQ(date.DayOfWeek(), static_cast<int>((weekday(d).c_encoding() + 1) % 7)) << expected;
    }
}

// A default date holds kEmptyDay, which is a real day: 1 January of year 1, absolute day 0,
// 00010101. Yet style 0 to 8 each print it as empty text. One day later the date formats normally,
// and Clear returns it to the default.
TEST(GDate, EmptyDateIsARealDayButFormatsAsNothing) {
    GDate date;
    EXPECT_EQ(date.GetDayNumber(), GDate::kEmptyDay);
    EXPECT_EQ(date.GetAbsoluteDay(), 0);
    EXPECT_EQ(date.ToYYYYMMDD(), 10101);
    for (int style = 0; style <= 8; ++style) {
        EXPECT_EQ(date.Format(style), "") << style;
    }
    date.AddDays(1);
    EXPECT_EQ(date.GetAbsoluteDay(), 1);
    EXPECT_EQ(date.Format(0), "0001/01/02");
    date.Clear();
    EXPECT_EQ(date, GDate());
}

// Shorter values without a century get 1900 added to their year. So 990105 gives 19990105, 50101
// gives 19050101 and 1231 gives 31 December 1900. Eight-digit values are kept as they are.
TEST(GDate, SetYYYYMMDDReadsTwoDigitYearsAsNineteenHundreds) {
    struct Case {
        int value;
        int stored;
    };
    const Case cases[] = {
        {990105, 19990105}, {20090105, 20090105}, {50101, 19050101},
        {1231, 19001231},   {20090229, 20090301},  // not checked: rolls into March
    };
    for (const Case& c : cases) {
        GDate date;
        date.SetYYYYMMDD(c.value);
        EXPECT_EQ(date.ToYYYYMMDD(), c.stored) << c.value;
    }
}

// Days past a month's end carry into the next month, and day 0 is the last day of the month
// before. Month 13 is January of the next year, while month 0 acts as January of the same year,
// not December of the year before.
TEST(GDate, PartsOutsideTheirRangeRollOver) {
    EXPECT_EQ(Ymd(2009, 1, 32), Ymd(2009, 2, 1));
    EXPECT_EQ(Ymd(2009, 3, 0), Ymd(2009, 2, 28));
    EXPECT_EQ(Ymd(2009, 13, 1), Ymd(2010, 1, 1));
    EXPECT_EQ(Ymd(2008, 13, 1), Ymd(2009, 1, 1));
    EXPECT_EQ(Ymd(2009, 0, 1), Ymd(2009, 1, 1));
}

// EndOfWeek returns the next Friday on or after the date, so weeks run from Saturday to Friday,
// across month and year ends: 31 December 2000 gives 5 January 2001. FirstOfMonth keeps the year
// and month and sets the day to 1.
TEST(GDate, WeekEndsAndMonthStarts) {
    struct Case {
        GDate date;
        GDate endOfWeek;
        GDate firstOfMonth;
    };
    const Case cases[] = {
        {Ymd(2009, 1, 2), Ymd(2009, 1, 2), Ymd(2009, 1, 1)},  // a Friday ends its own week
        {Ymd(2009, 1, 3), Ymd(2009, 1, 9), Ymd(2009, 1, 1)},  // a Saturday starts one
        {Ymd(2009, 1, 5), Ymd(2009, 1, 9), Ymd(2009, 1, 1)},
        {Ymd(2000, 2, 29), Ymd(2000, 3, 3), Ymd(2000, 2, 1)},
        {Ymd(2000, 12, 31), Ymd(2001, 1, 5), Ymd(2000, 12, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.EndOfWeek(), c.endOfWeek) << c.date.ToYYYYMMDD();
        EXPECT_EQ(c.date.FirstOfMonth(), c.firstOfMonth) << c.date.ToYYYYMMDD();
    }
    // Subtracting dates gives the difference of their day numbers: 31 December 2000 is 30 days
    // after the 1st, and 365 days after 1 January because 2000 has 366 days.
    const GDate last = Ymd(2000, 12, 31);
    EXPECT_EQ(last.GetDay(), 31);
    EXPECT_EQ(last - last.FirstOfMonth(), 30);
    EXPECT_EQ(last - Ymd(2000, 1, 1), 365);
}

// Styles 1 to 7 each give a fixed layout. Style 0 and an unknown style such as 99 both give
// year/month/day with zero-padded parts.
TEST(GDate, Formats) {
    const GDate date = Ymd(2009, 1, 5);
    struct Case {
        int style;
        const char* text;
    };
    const Case cases[] = {
        {1, "01/05/2009"},       {2, "Monday January 05, 2009"},
        {3, "Mon Jan 05, 2009"}, {4, "Jan"},
        {5, "January"},          {6, "2009"},
        {7, "05-January2009"},   {0, "2009/01/05"},
        {99, "2009/01/05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date.Format(c.style), c.text) << c.style;
    }
    EXPECT_EQ(Ymd(2000, 12, 30).Format(2), "Saturday December 30, 2000");
    EXPECT_EQ(Ymd(2001, 9, 7).Format(3), "Fri Sep 07, 2001");
}

// Leap years follow the Gregorian rule: divisible by 4, except centuries not divisible by 400.
// DaysBeforeYear(1901) equals -kEmptyDay, which ties the absolute count to the day numbers.
// DaysBeforeMonth takes a 1-based month, so month 0 gives 0 and month 2 gives 31. Month 3 gives 60
// in a leap year and 59 otherwise, and month 13 gives the whole year's length.
TEST(GDate, CalendarHelpers) {
    for (const int year : {1900, 2009, 2100, 1}) {
        EXPECT_FALSE(GDate::IsLeapYear(year)) << year;
    }
    for (const int year : {2000, 2004, 2400, 4}) {
        EXPECT_TRUE(GDate::IsLeapYear(year)) << year;
    }
    EXPECT_EQ(GDate::DaysBeforeYear(1), 0);
    EXPECT_EQ(GDate::DaysBeforeYear(2), 365);
    EXPECT_EQ(GDate::DaysBeforeYear(1901), -GDate::kEmptyDay);
    EXPECT_EQ(GDate::DaysBeforeMonth(0, 2000), 0);
    EXPECT_EQ(GDate::DaysBeforeMonth(2, 2000), 31);
    EXPECT_EQ(GDate::DaysBeforeMonth(3, 2000), 60);
    EXPECT_EQ(GDate::DaysBeforeMonth(3, 2009), 59);
    EXPECT_EQ(GDate::DaysBeforeMonth(12, 2009), 334);
    EXPECT_EQ(GDate::DaysBeforeMonth(13, 2009), 365);
    EXPECT_EQ(GDate::DaysBeforeMonth(13, 2000), 366);
}

// Comparison and subtraction work on the day numbers alone, and subtraction keeps its sign.
TEST(GDate, ComparesByDayNumber) {
    const GDate a(5);
    const GDate b(7);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= b);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(b - a, 2);
    EXPECT_EQ(a - b, -2);
    GDate c = a;
    c.AddDays(2);
    EXPECT_EQ(c, b);
}

}  // namespace
