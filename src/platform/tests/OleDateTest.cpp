/*
 * Tests OleDate and OleDateSpan. Both hold a double count of days from 1899-12-30, with the time
 * of day in the fraction, plus a Valid, Invalid or Null status. Dates are converted both ways
 * between this value and civil fields, SYSTEMTIME, std::tm and time_t, in UTC and in a local zone.
 * Fields are rounded to the nearest second and must lie within years 100 to 9999. Invalid and Null
 * carry through arithmetic, make date fields read -1 and make Format return an empty string.
 */
#include "platform/OleDate.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace {

using plat::OleDate;
using plat::OleDateSpan;
using plat::OleStatus;

// One second as a fraction of a day, used to build raw values and rounding cases.
constexpr double kSecond = 1.0 / 86400.0;

// Field values in the order the OleDate constructor takes them.
struct Civil {
    int year, month, day, hour, minute, second;
};

// Status is checked first, so a wrong field on an invalid date also shows the status in the
// failure.
void ExpectFields(const OleDate& date, const Civil& c) {
    EXPECT_EQ(date.GetStatus(), OleStatus::Valid);
    EXPECT_EQ(date.GetYear(), c.year);
    EXPECT_EQ(date.GetMonth(), c.month);
    EXPECT_EQ(date.GetDay(), c.day);
    EXPECT_EQ(date.GetHour(), c.hour);
    EXPECT_EQ(date.GetMinute(), c.minute);
    EXPECT_EQ(date.GetSecond(), c.second);
}

// Each case is built from fields and checked against the raw value within 1e-9, then read back
// from the raw value. Day of week counts Sunday as 1, so Saturday 1899-12-30 gives 7 and Monday
// 1900-01-01 gives 2.
TEST(OleDate, KnownValuesBothWays) {
    struct Case {
        Civil civil;
        double raw;
        int dayOfWeek;
        int dayOfYear;
    };
    // Below zero the integer part counts whole days back and the fraction runs forward from
    // midnight. For example, -1.75 is 1899-12-29 plus 0.75 of a day, which is 18:00, and -36522.25
    // is 1800-01-01 at 06:00.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0, 7, 364},
        {{1899, 12, 30, 12, 0, 0}, 0.5, 7, 364},
        {{1899, 12, 29, 12, 0, 0}, -1.5, 6, 363},  // whole days back, time forward
        {{1899, 12, 29, 18, 0, 0}, -1.75, 6, 363},
        {{1900, 1, 1, 0, 0, 0}, 2.0, 2, 1},
        {{1800, 1, 1, 6, 0, 0}, -36522.25, 4, 1},
        {{1970, 1, 1, 0, 0, 0}, 25569.0, 5, 1},
        {{2000, 1, 1, 0, 0, 0}, 36526.0, 7, 1},
        {{2008, 3, 7, 14, 5, 9}, 39514.0 + (14 * 3600 + 5 * 60 + 9) * kSecond, 6, 67},
        {{2024, 2, 29, 0, 0, 0}, 45351.0, 5, 60},
        {{2024, 12, 31, 0, 0, 0}, 45657.0, 3, 366},
        {{100, 1, 1, 0, 0, 0}, -657434.0, 6, 1},
        {{9999, 12, 31, 23, 59, 59}, 2958465.0 + 86399 * kSecond, 6, 365},
    };
    for (const Case& c : cases) {
        const Civil& f = c.civil;
        SCOPED_TRACE(std::to_string(f.year) + "-" + std::to_string(f.month) + "-" + std::to_string(f.day));
        const OleDate made(f.year, f.month, f.day, f.hour, f.minute, f.second);
        EXPECT_NEAR(made.Raw(), c.raw, 1e-9);
        const OleDate read(c.raw);
        ExpectFields(read, f);
        EXPECT_EQ(read.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(read.GetDayOfYear(), c.dayOfYear);
    }
}

// Steps 997 days at a time from -657434 (year 100, January 1) to 2958465 (9999-12-31), about 3627
// dates in all. i drives hour, minute and second through their ranges by taking i mod 24 and i
// times 7 or 13 mod 60.
TEST(OleDate, FieldsRoundTripAcrossTheRange) {
    // Every 997th day with a changing time of day, from year 100 to 9999.
    for (long day = -657434, i = 0; day <= 2958465; day += 997, ++i) {
        const OleDate start(static_cast<double>(day));
        const Civil civil{start.GetYear(),
                          start.GetMonth(),
                          start.GetDay(),
                          static_cast<int>(i % 24),
                          static_cast<int>(i * 7 % 60),
                          static_cast<int>(i * 13 % 60)};
        const OleDate made(civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second);
        ASSERT_TRUE(made.IsValid()) << day;
        // Day -1 at 12:00 is stored as -1.5, and trunc gives back -1; flooring would give -2.
        EXPECT_EQ(std::trunc(made.Raw()),
                  static_cast<double>(day));  // whole days count from 1899-12-30 both ways
        ExpectFields(made, civil);
        // Stops at the first failing day with its number, instead of repeating failures over
        // thousands of dates.
        if (HasFailure()) {
            FAIL() << "day " << day;
        }
    }
}

// The cases are months 0 and 13, days past the month's end, and February 29 in 2023 and in 1900.
// They also include hour 24 and -1, minute or second 60, and the years 99 and 10000. 2000 is
// accepted as a leap year because it divides by 400.
TEST(OleDate, OutOfRangeFieldsGiveAnInvalidDate) {
    const Civil cases[] = {
        {2008, 13, 1, 0, 0, 0}, {2008, 0, 1, 0, 0, 0},  {2008, 2, 30, 0, 0, 0}, {2023, 2, 29, 0, 0, 0},
        {1900, 2, 29, 0, 0, 0}, {2008, 4, 31, 0, 0, 0}, {2008, 1, 0, 0, 0, 0},  {2008, 1, 32, 0, 0, 0},
        {2008, 1, 1, 24, 0, 0}, {2008, 1, 1, -1, 0, 0}, {2008, 1, 1, 0, 60, 0}, {2008, 1, 1, 0, 0, 60},
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
    };
    for (const Civil& c : cases) {
        const OleDate date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(date.GetStatus(), OleStatus::Invalid)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
        EXPECT_EQ(date.GetYear(), -1);
        EXPECT_EQ(date.GetDayOfWeek(), -1);
        EXPECT_EQ(date.Format("%Y"), "");
    }
    EXPECT_TRUE(OleDate(2000, 2, 29).IsValid());

    // A failed SetDateTime leaves the date Invalid, and a later successful call makes it valid
    // again with the new fields.
    OleDate date(2008, 1, 1);
    EXPECT_FALSE(date.SetDateTime(2008, 2, 30, 0, 0, 0));
    EXPECT_EQ(date.GetStatus(), OleStatus::Invalid);
    EXPECT_TRUE(date.SetDateTime(2008, 2, 29, 1, 2, 3));
    ExpectFields(date, {2008, 2, 29, 1, 2, 3});
}

// The raw value is rounded to the nearest second before fields are taken. 86399.6 seconds becomes
// 86400, which carries into the next day; below zero the rounded fraction carries the same way.
TEST(OleDate, FieldsRoundToTheNearestSecond) {
    struct Case {
        double raw;
        Civil civil;
    };
    const double noon = 39514.5;
    const Case cases[] = {
        {39514.0 + 86399.6 * kSecond, {2008, 3, 8, 0, 0, 0}},  // 23:59:59.6 is the next day
        {39514.0 + 86399.4 * kSecond, {2008, 3, 7, 23, 59, 59}},
        {noon + 0.4 * kSecond, {2008, 3, 7, 12, 0, 0}},
        {noon + 0.6 * kSecond, {2008, 3, 7, 12, 0, 1}},
        {noon - 0.4 * kSecond, {2008, 3, 7, 12, 0, 0}},
        {-1.0 - 86399.6 * kSecond, {1899, 12, 30, 0, 0, 0}},  // before 1899-12-30 too
        {-2.0 - 0.3 * kSecond, {1899, 12, 28, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ExpectFields(OleDate(c.raw), c.civil);
    }
    // Rounding past the last valid second leaves the range.
    EXPECT_EQ(OleDate(2958465.0 + 86399.6 * kSecond).GetStatus(), OleStatus::Invalid);
}

// The default date is 0.0 and valid, meaning 1899-12-30 at midnight. An explicit Valid status is
// still range-checked: NaN, infinity, 3e6 (past 2958465) and -700000 (before -657434) come out
// Invalid. Null and Invalid dates keep their raw value.
TEST(OleDate, StoredFormAndStatuses) {
    const OleDate zero;
    EXPECT_TRUE(zero.IsValid());
    EXPECT_EQ(zero.Raw(), 0.0);

    // 0.25 of a day is six hours, so the hour is 6.
    const OleDate stored(39514.25, OleStatus::Valid);
    EXPECT_EQ(stored.Raw(), 39514.25);
    EXPECT_EQ(stored.GetHour(), 6);

    // A damaged value marked valid does not stay valid.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3e6,
                       -700000.0, 1e300}) {
        EXPECT_EQ(OleDate(bad, OleStatus::Valid).GetStatus(), OleStatus::Invalid) << bad;
    }

    const OleDate null(5.0, OleStatus::Null);
    EXPECT_EQ(null.GetStatus(), OleStatus::Null);
    EXPECT_EQ(null.Raw(), 5.0);
    EXPECT_EQ(null.GetDay(), -1);
    EXPECT_EQ(null.GetSecond(), -1);
    EXPECT_EQ(null.GetDayOfYear(), -1);
    EXPECT_EQ(null.Format("%d"), "");
    EXPECT_EQ(OleDate(5.0, OleStatus::Invalid).Raw(), 5.0);

    // A Null date yields neither a SYSTEMTIME nor a time_t.
    SYSTEMTIME time{};
    EXPECT_FALSE(null.GetAsSystemTime(time));
    EXPECT_EQ(null.ToTimeTUtc(), std::nullopt);
}

// A zeroed SYSTEMTIME has month and day 0, so it is Invalid. In the second value the day-of-week
// slot holds 0 and the milliseconds are 999; the conversion back fills in day of week 5 and
// milliseconds 0.
TEST(OleDate, SystemTimeAndTm) {
    EXPECT_EQ(OleDate(SYSTEMTIME{}).GetStatus(), OleStatus::Invalid);

    const SYSTEMTIME server{2008, 3, 0, 7, 14, 5, 9, 999};  // milliseconds and weekday are ignored
    const OleDate date(server);
    ExpectFields(date, {2008, 3, 7, 14, 5, 9});
    SYSTEMTIME back{};
    ASSERT_TRUE(date.GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2008);
    EXPECT_EQ(back.wDayOfWeek, 5);  // Friday, counted from Sunday = 0
    EXPECT_EQ(back.wSecond, 9);
    EXPECT_EQ(back.wMilliseconds, 0);

    // tm_year counts from 1900 and tm_mon from 0, so 108 and 2 mean March 2008.
    std::tm tm{};
    tm.tm_year = 108;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    EXPECT_EQ(OleDate(tm), date);
    tm.tm_sec = 60;  // a leap second is not a date
    EXPECT_FALSE(OleDate(tm).IsValid());
}

// Sets TZ for one test and puts the old zone back.
class ZoneScope {
public:
    // Saves any previous TZ so the destructor can restore it, or unset TZ if there was none. tzset
    // makes the C library read TZ again for local-time conversions.
    explicit ZoneScope(const char* zone) {
        if (const char* old = getenv("TZ")) {
            m_old = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Copying is deleted so the saved zone is restored exactly once.
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

// -2209161600 is 25569 days of 86400 seconds before the Unix epoch, which is 1899-12-30 00:00 UTC;
// 43200 seconds fewer gives 12:00 on the day before. 253402300799 is 9999-12-31 23:59:59, the last
// second in range, while 1 << 50 seconds lies beyond year 9999.
TEST(OleDate, TimeTConversions) {
    EXPECT_EQ(OleDate::FromTimeTUtc(0).Raw(), OleDate::kUnixEpoch);
    ExpectFields(OleDate::FromTimeTUtc(-1), {1969, 12, 31, 23, 59, 59});
    ExpectFields(OleDate::FromTimeTUtc(1204898709), {2008, 3, 7, 14, 5, 9});
    ExpectFields(OleDate::FromTimeTUtc(-2209161600 - 43200), {1899, 12, 29, 12, 0, 0});
    EXPECT_FALSE(OleDate::FromTimeTUtc(std::time_t{1} << 50).IsValid());

    for (std::time_t t : {std::time_t{0}, std::time_t{1204898709}, std::time_t{-2209161600 - 43201},
                          std::time_t{253402300799}}) {
        EXPECT_EQ(OleDate::FromTimeTUtc(t).ToTimeTUtc(), t) << t;
    }

    {
        // The zone is five hours behind UTC, with daylight time from the second Sunday of March to
        // the first Sunday of November. So the epoch reads 19:00, and 1215453600 (18:00 UTC in
        // July) reads 14:00. ToTimeT turns 14:00 back into that same second.
        ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
        ExpectFields(OleDate::FromTimeT(0), {1969, 12, 31, 19, 0, 0});
        ExpectFields(OleDate::FromTimeT(1215453600), {2008, 7, 7, 14, 0, 0});  // daylight time
        EXPECT_EQ(OleDate(2008, 7, 7, 14, 0, 0).ToTimeT(), std::time_t{1215453600});
    }

    // time() counts whole seconds, so NowUtc must fall between two readings taken around it.
    const std::time_t before = time(nullptr);
    const OleDate now = OleDate::NowUtc();
    const std::time_t after = time(nullptr);
    ASSERT_TRUE(now.ToTimeTUtc());
    EXPECT_GE(*now.ToTimeTUtc(), before);
    EXPECT_LE(*now.ToTimeTUtc(), after);
    EXPECT_TRUE(OleDate::Now().IsValid());

    // A fixed clock: both readings stand at the moment until it is freed.
    plat::FixClock(1215453600);
    ExpectFields(OleDate::NowUtc(), {2008, 7, 7, 18, 0, 0});
    EXPECT_EQ(OleDate::Now().ToTimeT(), std::optional<std::time_t>{1215453600});
    plat::FixClock(std::nullopt);
    ASSERT_TRUE(OleDate::NowUtc().ToTimeTUtc());
    EXPECT_GE(*OleDate::NowUtc().ToTimeTUtc(), after);
}

// The arguments are days, hours, minutes and seconds. Total hours are 24 + 2 = 26, total minutes
// are 26 * 60 + 3 = 1563, and total seconds are 1563 * 60 + 4 = 93784. %D shows whole days and %%
// gives one percent sign.
TEST(OleDate, SpanParts) {
    const OleDateSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26.0);
    EXPECT_EQ(span.GetTotalMinutes(), 1563.0);
    EXPECT_EQ(span.GetTotalSeconds(), 93784.0);
    EXPECT_EQ(span.Format("%D %H:%M:%S %%"), "1 02:03:04 %");
    EXPECT_EQ(span.Format("%H:%M"), "02:03");  // whole days not shown

    // Parts carry the span's sign: -1.5 days is -1 day and -12 hours, and GetTotalDays drops the
    // fraction toward zero, giving -1.0.
    const OleDateSpan back(-1.5);
    EXPECT_EQ(back.GetDays(), -1);
    EXPECT_EQ(back.GetHours(), -12);
    EXPECT_EQ(back.GetTotalDays(), -1.0);

    // Rounded to the nearest second before whole units are taken.
    const OleDateSpan almostMinute(59.6 * kSecond);
    EXPECT_EQ(almostMinute.GetTotalMinutes(), 1.0);
    EXPECT_EQ(almostMinute.GetSeconds(), 0);
    EXPECT_EQ(OleDateSpan(-59.6 * kSecond).GetTotalMinutes(), -1.0);
    EXPECT_EQ(OleDateSpan(0.5 - 0.4 * kSecond).GetTotalDays(), 0.0);

    // Spans of up to kMaxDays in either direction are valid; half a day beyond that, NaN, or a sum
    // past the limit are Invalid.
    EXPECT_TRUE(OleDateSpan(OleDateSpan::kMaxDays).IsValid());
    EXPECT_TRUE(OleDateSpan(-OleDateSpan::kMaxDays).IsValid());
    EXPECT_EQ(OleDateSpan(OleDateSpan::kMaxDays + 0.5).GetStatus(), OleStatus::Invalid);
    EXPECT_EQ(OleDateSpan(std::numeric_limits<double>::quiet_NaN()).GetStatus(), OleStatus::Invalid);
    // An Invalid span reads its parts as 0, unlike the -1 of an invalid date, and formats as
    // empty.
    const OleDateSpan invalid(0.25, OleStatus::Invalid);
    EXPECT_EQ(invalid.GetHours(), 0);
    EXPECT_EQ(invalid.Format("%H"), "");
}

// 06:00 on 1899-12-30 is 0.25. Subtracting half a day reaches 18:00 on the day before, which is
// stored as -1.75 rather than -0.25, and adding half a day brings back exactly 0.25.
TEST(OleDate, ArithmeticWithSpans) {
    const OleDate morning(1899, 12, 30, 6, 0, 0);
    const OleDate earlier = morning - OleDateSpan(0.5);
    ExpectFields(earlier, {1899, 12, 29, 18, 0, 0});
    EXPECT_EQ(earlier.Raw(), -1.75);
    EXPECT_EQ((earlier + OleDateSpan(0.5)).Raw(), morning.Raw());

    // Subtraction measures elapsed time between moments. 1899-12-30 (0.0) minus 1899-12-29 12:00
    // (stored as -1.5) gives 0.5, not the 1.5 the raw values differ by.
    const OleDateSpan gap = OleDate(2000, 1, 1) - OleDate(1999, 12, 31, 12, 0, 0);
    EXPECT_EQ(gap.Raw(), 0.5);
    EXPECT_EQ((OleDate(1899, 12, 30) - OleDate(1899, 12, 29, 12, 0, 0)).Raw(), 0.5);

    // Two hours from 23:00 on 2008-02-28 rolls into the leap day.
    OleDate walking(2008, 2, 28, 23, 0, 0);
    walking += OleDateSpan(0, 2, 0, 0);
    ExpectFields(walking, {2008, 2, 29, 1, 0, 0});

    // A Null date or span makes the result Null and an Invalid one makes it Invalid. A result past
    // 9999-12-31 is also Invalid.
    const OleDate null(0.0, OleStatus::Null);
    const OleDate invalid(0.0, OleStatus::Invalid);
    EXPECT_EQ((null + OleDateSpan(1.0)).GetStatus(), OleStatus::Null);
    EXPECT_EQ((invalid + OleDateSpan(1.0)).GetStatus(), OleStatus::Invalid);
    EXPECT_EQ((morning + OleDateSpan(1.0, OleStatus::Null)).GetStatus(), OleStatus::Null);
    EXPECT_EQ((morning - invalid).GetStatus(), OleStatus::Invalid);
    EXPECT_EQ((OleDate(9999, 12, 31) + OleDateSpan(1.0)).GetStatus(), OleStatus::Invalid);

    EXPECT_EQ((OleDateSpan(1.0) + OleDateSpan(0.25)).Raw(), 1.25);
    EXPECT_EQ((OleDateSpan(1.0) - OleDateSpan(0.25)).Raw(), 0.75);
    EXPECT_EQ((OleDateSpan(1.0) + OleDateSpan(0.0, OleStatus::Invalid)).GetStatus(), OleStatus::Invalid);
    EXPECT_EQ((OleDateSpan(OleDateSpan::kMaxDays) + OleDateSpan(1.0)).GetStatus(), OleStatus::Invalid);
}

TEST(OleDate, ComparisonsNeedValidDates) {
    const OleDate a(2008, 3, 7);
    const OleDate b(2008, 3, 8);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && a == OleDate(2008, 3, 7));
    EXPECT_TRUE(OleDate(-0.5) == OleDate(0.5));  // the same moment written two ways
    // Before 1899-12-30 the stored values do not sort as the moments do: -1.25 is 06:00 of
    // 1899-12-29 and -1.75 is 18:00 of that day.
    EXPECT_TRUE(OleDate(-1.25) < OleDate(-1.75) && OleDate(-1.75) < OleDate(-0.5) &&
                OleDate(-2.0) < OleDate(-1.25));

    // With an Invalid date on either side every comparison is false except !=, even against
    // itself. Null dates compare equal to each other but are not ordered, and an Invalid span
    // behaves the same way under < and ==.
    const OleDate invalid(39514.0, OleStatus::Invalid);
    for (const OleDate& other : {a, invalid}) {
        EXPECT_FALSE(invalid == other);
        EXPECT_TRUE(invalid != other);
        EXPECT_FALSE(invalid < other || invalid <= other || invalid > other || invalid >= other);
        EXPECT_FALSE(other < invalid || other <= invalid || other > invalid || other >= invalid);
    }
    EXPECT_TRUE(OleDate(1.0, OleStatus::Null) == OleDate(2.0, OleStatus::Null));
    EXPECT_FALSE(OleDate(1.0, OleStatus::Null) <= OleDate(2.0, OleStatus::Null));

    EXPECT_TRUE(OleDateSpan(0.5) < OleDateSpan(1.0));
    EXPECT_FALSE(OleDateSpan(0.5, OleStatus::Invalid) < OleDateSpan(1.0));
    EXPECT_FALSE(OleDateSpan(0.5, OleStatus::Invalid) == OleDateSpan(0.5, OleStatus::Invalid));
}

// The '#' flag drops leading zeros, so %#j gives 67 where %j gives 067. %U counts weeks from
// Sunday and %W from Monday. An unknown %Q and a trailing lone % are copied as they are.
TEST(OleDate, Format) {
    const OleDate date(2008, 3, 7, 14, 5, 9);  // a Friday
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%b %d,%Y [ %I:%M ]", "Mar 07,2008 [ 02:05 ]"},
        {"%b %d,%Y", "Mar 07,2008"},
        {"%Y-%m-%d %H-%M-%S", "2008-03-07 14-05-09"},
        {"%d-%b-%y, %a", "07-Mar-08, Fri"},
        {"%b %d '%y", "Mar 07 '08"},
        {"%A %B %j %p %w %U %W", "Friday March 067 PM 5 09 09"},
        {"%#d/%#m %#I:%M %#j", "7/3 2:05 67"},
        {"%c|%x|%X", "03/07/08 14:05:09|03/07/08|14:05:09"},
        {"100%% %Q %", "100% %Q %"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date.Format(c.format), c.expected) << c.format;
    }

    struct WeekCase {
        OleDate date;
        const char* expected;
    };
    // 2022-01-01 falls before both the first Sunday and the first Monday, so both week numbers are
    // 00. 2023-01-01 is a Sunday, so %U gives 01 while %W gives 00, and Monday 1900-01-01 gives %W
    // 01. Midnight shows as 12 AM and noon as 12 PM.
    const WeekCase weeks[] = {
        {OleDate(2023, 1, 1), "01 00 12 AM"},  // a Sunday
        {OleDate(2022, 1, 1), "00 00 12 AM"},  // a Saturday: before the first Sunday
        {OleDate(2024, 12, 31, 12, 0, 0), "52 53 12 PM"},
        {OleDate(1900, 1, 1, 0, 30, 0), "00 01 12 AM"},
    };
    for (const WeekCase& w : weeks) {
        EXPECT_EQ(w.date.Format("%U %W %I %p"), w.expected) << w.date.Raw();
    }
}

// Accepts y-m-d or m/d/yyyy with an optional time, and trims surrounding spaces. With AM or PM, 12
// AM is hour 0 and 12 PM is hour 12, and a time alone gets the date 1899-12-30. Rejected forms
// include a two-digit year, hour 13 or 0 with AM or PM, 24:00, one-digit minutes, a T separator,
// trailing text, a missing space and a five-digit year.
TEST(OleDate, ParseDateTime) {
    struct Case {
        const char* text;
        std::optional<Civil> expected;
    };
    const Case cases[] = {
        {"2008-03-07 14:05:09", Civil{2008, 3, 7, 14, 5, 9}},
        {"  2000-1-2  ", Civil{2000, 1, 2, 0, 0, 0}},
        {"3/7/2008 2:05 PM", Civil{2008, 3, 7, 14, 5, 0}},
        {"12/31/1999 12:00:00 am", Civil{1999, 12, 31, 0, 0, 0}},
        {"1/1/2000 12:30pm", Civil{2000, 1, 1, 12, 30, 0}},
        {"10:30", Civil{1899, 12, 30, 10, 30, 0}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"2008-13-01", std::nullopt},
        {"2008-02-30 10:00", std::nullopt},
        {"3/7/08", std::nullopt},
        {"13:00 PM", std::nullopt},
        {"0:10 AM", std::nullopt},
        {"24:00", std::nullopt},
        {"14:5", std::nullopt},
        {"2008-03-07T14:05", std::nullopt},
        {"2008-03-07 junk", std::nullopt},
        {"2008-03-0714:05", std::nullopt},
        {"12345-01-01", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from a valid date shows that a failed parse replaces it with an Invalid one
        // instead of leaving it unchanged.
        OleDate date(2001, 1, 1);
        const bool parsed = date.ParseDateTime(c.text);
        EXPECT_EQ(parsed, c.expected.has_value());
        if (c.expected) {
            ExpectFields(date, *c.expected);
        } else {
            EXPECT_EQ(date.GetStatus(), OleStatus::Invalid);
        }
    }
}

}  // namespace
