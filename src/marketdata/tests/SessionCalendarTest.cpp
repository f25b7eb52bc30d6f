/*
 * Tests SessionCalendar's date arithmetic: counting months, weeks, trading days and session
 * minutes between two dates, and moving a date by trading days or session minutes. Weekends are
 * skipped, and time of day is kept when adding days. A session is one span within a day, 1439
 * minutes by default and set by Init otherwise. Besides fixed cases, round-trip tests check that
 * each add is undone by the matching count. These run from every weekday, for both a full-day and
 * a 9:30 to 16:00 session.
 */
#include "marketdata/SessionCalendar.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"

namespace {

using plat::OleDate;

// 2009-01-05 is a Monday.
OleDate D(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return OleDate(year, month, day, hour, minute, second);
}

// The weekday name in the text makes a result that lands on the wrong day of the week easy to spot
// in a failure message.
std::string Text(const OleDate& date) {
    return date.Format("%a %Y-%m-%d %H:%M:%S");
}

SessionCalendar Market(int market) {
    SessionCalendar calendar;
    // Only the sundayOpensWeek trait of the market, taken for the simulator broker, reaches the
    // calendar.
    calendar.SetSundayOpensWeek(
        foundation::MarketTraitsOf(market, foundation::kBrokerSimulator).sundayOpensWeek);
    return calendar;
}

SessionCalendar Session(int startHour, int startMinute, int endHour, int endMinute) {
    SessionCalendar calendar;
    // Init reads only the times of day of its two bounds.
    calendar.Init(D(1900, 1, 1, startHour, startMinute), D(1900, 1, 1, endHour, endMinute));
    return calendar;
}

TEST(SessionCalendar, MonthsBetween) {
    // Months count as month boundaries crossed, not elapsed days: Nov 30 to Jan 1 is 2 though only
    // 32 days pass, Jan 31 23:59 to Feb 1 is 1, and Jan 1 to Jan 31 is 0; a negative count means
    // the second date is earlier.
    const struct {
        OleDate first, second;
        int months;
    } cases[] = {
        {D(2008, 11, 30), D(2009, 1, 1), 2},  {D(2009, 1, 31, 23, 59), D(2009, 2, 1), 1},
        {D(2009, 1, 1), D(2009, 1, 31), 0},   {D(2009, 1, 1), D(2008, 11, 30), -2},
        {D(2008, 2, 29), D(2009, 2, 28), 12},
    };
    const SessionCalendar calendar;
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.MonthsBetween(c.first, c.second), c.months)
            << Text(c.first) << " " << Text(c.second);
    }
}

TEST(SessionCalendar, WeeksBetween) {
    // Weeks run Sunday to Saturday and count the boundaries crossed: a Saturday to the next day is
    // already one week, while Sunday Jan 4 to Saturday Jan 10 is none.
    const struct {
        OleDate first, second;
        int weeks;
    } cases[] = {
        {D(2009, 1, 10), D(2009, 1, 11), 1},  // Saturday, Sunday
        {D(2009, 1, 11), D(2009, 1, 10), -1},
        {D(2009, 1, 4), D(2009, 1, 10, 23, 59), 0},  // Sunday to Saturday of one week
        {D(2009, 1, 9), D(2009, 1, 12), 1},          // Friday, Monday
        {D(2009, 1, 5), D(2009, 1, 19), 2},
        {D(2008, 12, 31), D(2009, 1, 2), 0},  // a week across the year's end
        {D(2008, 2, 28), D(2008, 3, 1), 0},   // and across a leap day
        // A later time of day in the first week takes no day off the count.
        {D(2009, 1, 10, 23, 0), D(2009, 1, 17, 1, 0), 1},
        {D(2009, 1, 17, 1, 0), D(2009, 1, 10, 23, 0), -1},
    };
    const SessionCalendar calendar;
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.WeeksBetween(c.first, c.second), c.weeks)
            << Text(c.first) << " " << Text(c.second);
    }
}

TEST(SessionCalendar, TradingDaysBetween) {
    // Trading days count the weekdays moved over, with time of day ignored and a Saturday counting
    // as the Friday before. Monday to Saturday gives 4, the same as Monday to Friday, Friday to
    // Monday gives 1, and Jan 7 to Jan 21 spans two full weeks, giving 10.
    const struct {
        OleDate first, second;
        int days;
    } cases[] = {
        {D(2009, 1, 5), D(2009, 1, 12), 5},  // Monday to Monday
        {D(2009, 1, 5), D(2009, 1, 9), 4},   // Monday to Friday
        {D(2009, 1, 5), D(2009, 1, 10), 4},  // Monday to Saturday
        {D(2009, 1, 9), D(2009, 1, 12), 1},  // Friday to Monday
        {D(2009, 1, 9), D(2009, 1, 10), 0},  // Friday to Saturday
        {D(2009, 1, 7, 16), D(2009, 1, 7, 9), 0},
        {D(2009, 1, 7), D(2009, 1, 21, 23, 59), 10},
        {D(2009, 1, 12), D(2009, 1, 9), -1},  // Monday back to Friday
        {D(2009, 1, 21), D(2009, 1, 7), -10},
        {D(2008, 2, 28), D(2008, 3, 3), 2},  // Thursday, the leap Friday, Monday
        {D(2008, 12, 31), D(2009, 1, 2), 2},
    };
    const SessionCalendar calendar;
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.TradingDaysBetween(c.first, c.second), c.days)
            << Text(c.first) << " " << Text(c.second);
    }
}

TEST(SessionCalendar, SundayCountsAsFridayOnlyOnStocks) {
    const OleDate friday = D(2009, 1, 9);
    const OleDate sunday = D(2009, 1, 11);
    // The calendars differ only in the sundayOpensWeek trait set by Market. On stocks, Friday to
    // Sunday adds no day; on markets 0, 1 and 3 the Sunday counts one day after Friday, in both
    // directions.
    EXPECT_EQ(Market(foundation::kMarketStocks).TradingDaysBetween(friday, sunday), 0);
    for (const int market : {0, 1, 3}) {
        EXPECT_EQ(Market(market).TradingDaysBetween(friday, sunday), 1) << market;
        EXPECT_EQ(Market(market).TradingDaysBetween(sunday, friday), -1) << market;
    }
}

TEST(SessionCalendar, AddTradingDays) {
    // Adding trading days skips weekends and keeps the time: Wednesday Jan 7 plus 7 passes
    // Thursday, Friday, then Monday to Friday of the next week. A weekend date moves to Monday
    // with +1 and to Friday with -1. Monday Jan 5 2009 plus 260 is 52 five-day weeks, reaching
    // Monday Jan 4 2010.
    const struct {
        OleDate date;
        int count;
        OleDate expected;
    } cases[] = {
        {D(2009, 1, 7), 7, D(2009, 1, 16)},    // Wednesday to the Friday of the following week
        {D(2009, 1, 7), -7, D(2008, 12, 29)},  // and to the Monday of the previous week
        {D(2009, 1, 9), 1, D(2009, 1, 12)},    // Friday + 1
        {D(2009, 1, 10), 1, D(2009, 1, 12)},   // Saturday + 1
        {D(2009, 1, 11), 1, D(2009, 1, 12)},   // Sunday + 1
        {D(2009, 1, 12), -1, D(2009, 1, 9)},   // Monday - 1
        {D(2009, 1, 10), -1, D(2009, 1, 9)},   // Saturday - 1
        {D(2009, 1, 11), -1, D(2009, 1, 9)},   // Sunday - 1
        {D(2009, 1, 11), -2, D(2009, 1, 8)},
        {D(2009, 1, 10, 12), 0, D(2009, 1, 10, 12)},
        {D(2009, 1, 7, 10, 30, 15), 1, D(2009, 1, 8, 10, 30, 15)},
        {D(2008, 2, 28), 1, D(2008, 2, 29)},
        {D(2008, 2, 29), 1, D(2008, 3, 3)},
        {D(2008, 3, 3), -1, D(2008, 2, 29)},
        {D(2008, 12, 31), 2, D(2009, 1, 2)},
        {D(2009, 1, 5), 260, D(2010, 1, 4)},
    };
    const SessionCalendar calendar;
    for (const auto& c : cases) {
        EXPECT_EQ(Text(calendar.AddTradingDays(c.date, c.count)), Text(c.expected))
            << Text(c.date) << " + " << c.count;
    }
}

// Counting back the days that were added gives the count, from every weekday.
TEST(SessionCalendar, TradingDaysUndoAddTradingDays) {
    // Runs with both settings of the Sunday trait, since market 1 counted the Sunday in the test
    // above and stocks did not.
    for (const int market : {1, foundation::kMarketStocks}) {
        const SessionCalendar calendar = Market(market);
        for (int day = 5; day <= 9; ++day) {
            // 14:15 on each of Monday to Friday of one week; counts from -40 to 40 cross up to
            // eight weekends each way.
            const OleDate start = D(2009, 1, day, 14, 15);
            for (int count = -40; count <= 40; ++count) {
                const OleDate moved = calendar.AddTradingDays(start, count);
                ASSERT_EQ(calendar.TradingDaysBetween(start, moved), count) << Text(start) << " + " << count;
            }
        }
    }
}

TEST(SessionCalendar, AddSessionMinutesOnTheDaySession) {
    // With 1439 session minutes a day, adding 1439 reaches the same time on the next trading day.
    // From 23:00, 59 minutes reach 23:59, which counts as the next day's 00:00, and 61 more give
    // 01:01. Friday 23:30 plus 60 likewise takes 29 to 23:59, then 31 into Monday.
    const struct {
        OleDate date;
        int minutes;
        OleDate expected;
    } cases[] = {
        {D(2009, 1, 5, 10), 1439, D(2009, 1, 6, 10)},
        {D(2009, 1, 9, 10), 1439, D(2009, 1, 12, 10)},  // Friday to Monday
        {D(2009, 1, 5, 10), -1439, D(2009, 1, 2, 10)},
        {D(2009, 1, 5, 10), 0, D(2009, 1, 5, 10)},
        {D(2009, 1, 5, 10), 150, D(2009, 1, 5, 12, 30)},
        // Across midnight: 23:59 to 00:00 is no session minute.
        {D(2009, 1, 5, 23), 120, D(2009, 1, 6, 1, 1)},
        {D(2009, 1, 6, 1, 1), -120, D(2009, 1, 5, 23)},
        {D(2009, 1, 9, 23, 30), 60, D(2009, 1, 12, 0, 31)},
        // The last minute of a day counts as the session end, not as a time
        // before the next morning's start.
        {D(2009, 1, 5, 23, 59, 30), 1, D(2009, 1, 6, 0, 1)},
    };
    const SessionCalendar calendar;
    // The default session length, with no Init call.
    EXPECT_EQ(calendar.GetSessionMinutes(), 1439);
    for (const auto& c : cases) {
        EXPECT_EQ(Text(calendar.AddSessionMinutes(c.date, c.minutes)), Text(c.expected))
            << Text(c.date) << " + " << c.minutes;
    }
}

TEST(SessionCalendar, SessionMinutesBetween) {
    const SessionCalendar day;
    // Monday 10:00 to Tuesday 9:00 is a full 1439-minute day less 60. Friday 10:00 to Monday 10:00
    // is one day, 1439, since the weekend holds no session minutes.
    EXPECT_EQ(day.SessionMinutesBetween(D(2009, 1, 5, 10), D(2009, 1, 6, 9)), 1379);
    EXPECT_EQ(day.SessionMinutesBetween(D(2009, 1, 6, 9), D(2009, 1, 5, 10)), -1379);
    EXPECT_EQ(day.SessionMinutesBetween(D(2009, 1, 5, 10), D(2009, 1, 5, 12, 30)), 150);
    EXPECT_EQ(day.SessionMinutesBetween(D(2009, 1, 9, 10), D(2009, 1, 12, 10)), 1439);

    const SessionCalendar stocks = Session(9, 30, 16, 0);
    EXPECT_EQ(stocks.GetSessionMinutes(), 390);
    // Times outside the session clamp to its edges. 8:00 counts as 9:30, leaving 30 minutes to
    // 10:00, and 18:00 counts as 16:00, leaving 60 from 15:00. Friday 15:50 to Monday 9:40 is 10
    // plus 10.
    EXPECT_EQ(stocks.SessionMinutesBetween(D(2009, 1, 5, 8), D(2009, 1, 5, 10)), 30);
    EXPECT_EQ(stocks.SessionMinutesBetween(D(2009, 1, 5, 15), D(2009, 1, 5, 18)), 60);
    EXPECT_EQ(stocks.SessionMinutesBetween(D(2009, 1, 9, 15, 50), D(2009, 1, 12, 9, 40)), 20);
}

TEST(SessionCalendar, ShortSessionStepsBetweenDays) {
    const SessionCalendar calendar = Session(9, 30, 16, 0);
    // From Monday 10:00, 360 minutes reach the close, which equals Tuesday's 9:30 open, so 400
    // lands at 10:10 on Tuesday. -40 takes 30 back to 9:30 and 10 more from Friday's 16:00 close.
    const struct {
        OleDate date;
        int minutes;
        OleDate expected;
    } cases[] = {
        {D(2009, 1, 5, 10), 400, D(2009, 1, 6, 10, 10)},
        {D(2009, 1, 5, 10), 360, D(2009, 1, 6, 9, 30)},
        {D(2009, 1, 5, 10), -40, D(2009, 1, 2, 15, 50)},
        {D(2009, 1, 9, 15), 120, D(2009, 1, 12, 10, 30)},
        // Before the open a date counts at the open, after the close at the close.
        {D(2009, 1, 5, 8), 10, D(2009, 1, 5, 9, 40)},
        {D(2009, 1, 5, 17), 10, D(2009, 1, 6, 9, 40)},
        {D(2009, 1, 5, 17), -10, D(2009, 1, 5, 15, 50)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(calendar.AddSessionMinutes(c.date, c.minutes)), Text(c.expected))
            << Text(c.date) << " + " << c.minutes;
    }
}

// Counting the minutes that were added gives them back, on both sessions.
TEST(SessionCalendar, SessionMinutesUndoAddSessionMinutes) {
    // Steps of 37 from -5000 to 5000 land on many offsets within a day and across weekends, on
    // both the full-day and the 9:30 to 16:00 session.
    for (const SessionCalendar& calendar : {SessionCalendar(), Session(9, 30, 16, 0)}) {
        for (int day = 5; day <= 9; ++day) {
            for (const int hour : {10, 13, 15}) {
                const OleDate start = D(2009, 1, day, hour, 20);
                for (int minutes = -5000; minutes <= 5000; minutes += 37) {
                    const OleDate moved = calendar.AddSessionMinutes(start, minutes);
                    ASSERT_EQ(calendar.SessionMinutesBetween(start, moved), minutes)
                        << calendar.GetSessionMinutes() << ": " << Text(start) << " + " << minutes;
                }
            }
        }
    }
}

TEST(SessionCalendar, RefusesSessionsThatDoNotRunForward) {
    SessionCalendar calendar;
    // Only the times count: a session ending before it starts would cross
    // midnight, which the day arithmetic cannot hold.
    EXPECT_THROW(calendar.Init(D(1900, 1, 1, 22), D(1900, 1, 2, 6)), std::invalid_argument);
    // An end 40 seconds after the start, within the same minute, is refused as well.
    EXPECT_THROW(calendar.Init(D(1900, 1, 1, 9, 30), D(1900, 1, 1, 9, 30, 40)), std::invalid_argument);
    // A start of OleDate(1e9) is refused too.
    EXPECT_THROW(calendar.Init(OleDate(1e9), D(1900, 1, 1, 16)), std::invalid_argument);
    // The refused calls leave the calendar as it was, with the default 1439 minutes.
    EXPECT_EQ(calendar.GetSessionMinutes(), 1439);

    // Different dates on the two bounds do not matter; only 9:30 and 16:00 are read, giving 390.
    calendar.Init(D(1900, 1, 1, 9, 30), D(2005, 6, 7, 16, 0));
    EXPECT_EQ(calendar.GetSessionMinutes(), 390);
}

}  // namespace
