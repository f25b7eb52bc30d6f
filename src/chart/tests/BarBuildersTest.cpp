/*
 * Tests the bar builders the period-separator layer walks: CreateBarBuilder picks a builder from a
 * kind and a parameter, and IsPeriodStart, asked from the newest bar down with Advance after each
 * start, marks where periods begin. Cases cover every Nth bar, hourly and calendar boundaries,
 * unknown kinds and invalid times, and PeriodicBarBuilder's labels and natural periods per mode.
 */
#include "chart/BarBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::OleDate;
using plat::OleDateSpan;

constexpr int kMinutesMode = 2;
constexpr int kDailyMode = 5;
constexpr int kMonthlyMode = 7;

// Bars every step from first, oldest first.
std::vector<OleDate> Bars(const OleDate& first, const OleDateSpan& step, int count) {
    std::vector<OleDate> bars;
    for (int i = 0; i < count; ++i) {
        bars.push_back(i == 0 ? first : bars.back() + step);
        // As a series holds them: whole seconds.
        const OleDate& b = bars.back();
        // Rebuilding each bar from its date and time parts makes every later bar start from whole
        // seconds, so the error of adding spans does not pile up.
        bars.back() =
            OleDate(b.GetYear(), b.GetMonth(), b.GetDay(), b.GetHour(), b.GetMinute(), b.GetSecond());
    }
    return bars;
}

// The walk of the period-separator layer from the newest bar down: the newer
// bar's index of every pair where a period starts.
std::vector<int> Walk(const std::vector<OleDate>& bars, int kind, int parameter, int mode = kMinutesMode) {
    const int newest = static_cast<int>(bars.size()) - 1;
    // The builder is seeded with the newest bar's index and time, from which its boundaries are
    // counted back.
    auto builder = CreateBarBuilder(newest, bars[newest], mode, kind, parameter);
    std::vector<int> starts;
    // Each bar is compared with the one before it, so bar 0 is never reported; Advance is called
    // only after a start, moving the builder on to its next boundary.
    for (int i = newest; i >= 1; --i) {
        if (builder->IsPeriodStart(bars[i], bars[i - 1])) {
            starts.push_back(i);
            builder->Advance();
        }
    }
    return starts;
}

TEST(BarBuilders, PeriodicMarksEveryNthBarAndSurvivesAZeroPeriod) {
    const auto bars = Bars(OleDate(2008, 3, 5, 9, 0), OleDateSpan(0, 0, 5, 0), 13);
    // Thirteen bars, indices 0 to 12, every fifth pair: starts at 11, 6 and 1.
    EXPECT_EQ(Walk(bars, 0, 5), (std::vector<int>{11, 6, 1}));
    // N = 0 (a damaged setting) would divide by zero: it counts as 1.
    std::vector<int> every;
    for (int i = 12; i >= 1; --i) {
        every.push_back(i);
    }
    EXPECT_EQ(Walk(bars, 0, 0), every);
    EXPECT_EQ(Walk(bars, 0, -3), every);
}

TEST(BarBuilders, HourlyStartsOneHourApartFromTheNewestBarThroughALongWalk) {
    // 15-minute bars over four days, the newest at 14:45.
    const auto bars = Bars(OleDate(2008, 3, 2, 15, 0), OleDateSpan(0, 0, 15, 0), 4 * 96);
    // 383 steps of 15 minutes are 95:45, so the newest bar is 14:45 four days on.
    ASSERT_EQ(bars.back().Format("%H:%M"), "14:45");
    const auto starts = Walk(bars, 1, 1);
    // Every fourth bar, at :45, down to the start of the series: a boundary
    // drifting off the whole second would lose the rest of the walk.
    ASSERT_EQ(starts.size(), bars.size() / 4);
    for (int i : starts) {
        EXPECT_EQ(bars[i].GetMinute(), 45) << bars[i].Format("%Y-%m-%d %H:%M");
    }
    EXPECT_EQ(starts.front(), static_cast<int>(bars.size()) - 1);
}

// One calendar kind with its parameter, the bars it is walked over and the starts expected; name
// becomes the test's name.
struct CalendarCase {
    const char* name;
    int kind;
    int parameter;
    OleDate first;
    OleDateSpan step;
    int count;
    std::vector<std::string> starts;  // times of the newer bar of each start
};

class CalendarBuilders : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarBuilders, StartAtTheBoundaries) {
    const CalendarCase& c = GetParam();
    const auto bars = Bars(c.first, c.step, c.count);
    std::vector<std::string> starts;
    for (int i : Walk(bars, c.kind, c.parameter)) {
        starts.push_back(bars[i].Format("%Y-%m-%d %H:%M"));
    }
    EXPECT_EQ(starts, c.starts);
}

// A six-hour step: 24 bars from 1 March 10:00 end at 7 March 04:00, which is also the Daily case's
// first start.
const OleDateSpan kHourly(0, 6, 0, 0);
const OleDateSpan kDay(1.0);

INSTANTIATE_TEST_SUITE_P(
    Table, CalendarBuilders,
    ::testing::Values(
        // Two-day spans back from the newest bar's own time, not from midnight.
        CalendarCase{"Daily",
                     2,
                     2,
                     OleDate(2008, 3, 1, 10, 0),
                     kHourly,
                     24,
                     {"2008-03-07 04:00", "2008-03-05 04:00", "2008-03-03 04:00"}},
        // Weekday 0, the newest bar on Sunday 10:00: the first boundary is that Sunday's midnight.
        CalendarCase{"WeeklySunday",
                     3,
                     0,
                     OleDate(2008, 3, 1, 10, 0),
                     kHourly,
                     33,
                     {"2008-03-09 04:00", "2008-03-02 04:00"}},
        // Weekday 1: the Mondays' midnights.
        CalendarCase{"WeeklyMonday",
                     3,
                     1,
                     OleDate(2008, 3, 1, 10, 0),
                     kDay,
                     20,
                     {"2008-03-17 10:00", "2008-03-10 10:00", "2008-03-03 10:00"}},
        // Day 31 falls on 30 April and 29 February (leap year).
        CalendarCase{"MonthlyLastDay",
                     4,
                     31,
                     OleDate(2008, 2, 20),
                     kDay,
                     80,
                     {"2008-04-30 00:00", "2008-03-31 00:00", "2008-02-29 00:00"}},
        // Day 0 counts as the first of the month.
        CalendarCase{
            "MonthlyDayZero", 4, 0, OleDate(2008, 2, 20), kDay, 50, {"2008-04-01 00:00", "2008-03-01 00:00"}},
        // Month 0 is January, month 13 December.
        CalendarCase{"YearlyMonthZero",
                     5,
                     0,
                     OleDate(2006, 11, 1),
                     OleDateSpan(30.0),
                     30,
                     {"2009-01-19 00:00", "2008-01-25 00:00", "2007-01-30 00:00"}},
        CalendarCase{"YearlyMonthThirteen",
                     5,
                     13,
                     OleDate(2006, 11, 1),
                     OleDateSpan(30.0),
                     30,
                     {"2008-12-20 00:00", "2007-12-26 00:00", "2006-12-01 00:00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Kinds 6 and -1 give no builder; for kinds 1 to 4 an invalid time on either side of the pair
// never starts a period.
TEST(BarBuilders, UnknownKindGivesNoBuilderAndInvalidTimesStartNothing) {
    EXPECT_EQ(CreateBarBuilder(5, OleDate(2008, 3, 5), kDailyMode, 6, 1), nullptr);
    EXPECT_EQ(CreateBarBuilder(5, OleDate(2008, 3, 5), kDailyMode, -1, 1), nullptr);

    OleDate invalid(2008, 3, 5);
    invalid.SetStatus(plat::OleStatus::Invalid);
    for (int kind = 1; kind <= 4; ++kind) {
        auto builder = CreateBarBuilder(5, OleDate(2008, 3, 5, 12, 0), kDailyMode, kind, 1);
        EXPECT_FALSE(builder->IsPeriodStart(OleDate(2008, 3, 5, 12, 0), invalid)) << kind;
        EXPECT_FALSE(builder->IsPeriodStart(invalid, OleDate(2008, 2, 1))) << kind;
    }
}

struct LabelCase {
    int mode;
    OleDate time;
    const char* timeLabel;
    const char* dateLabel;
};

TEST(BarBuilders, LabelsFollowTheMode) {
    const LabelCase cases[] = {
        {2, OleDate(2008, 3, 5, 9, 5), "9:05", "Mar 5, 2008"},
        {0, OleDate(2008, 3, 5, 14, 30), "14:30", "Mar 5, 2008"},
        {8, OleDate(2008, 12, 25, 0, 0), "0:00", "Dec 25, 2008"},
        {5, OleDate(2008, 3, 5), "5", "Mar 2008"},
        {6, OleDate(2008, 1, 31), "31", "Jan 2008"},
        {7, OleDate(2008, 3, 5), "Mar", "2008"},
    };
    for (const LabelCase& c : cases) {
        // Modes 2, 0 and 8 label a time of day and a full date, modes 5 and 6 the day and the
        // month, mode 7 the month and the year; an invalid time labels nothing.
        PeriodicBarBuilder builder(c.mode, 0, 1);
        EXPECT_EQ(builder.FormatTimeLabel(c.time), c.timeLabel) << c.mode;
        EXPECT_EQ(builder.FormatDateLabel(c.time), c.dateLabel) << c.mode;
    }
    OleDate invalid(2008, 3, 5);
    invalid.SetStatus(plat::OleStatus::Invalid);
    PeriodicBarBuilder builder(kMonthlyMode, 0, 1);
    EXPECT_EQ(builder.FormatTimeLabel(invalid), "");
    EXPECT_EQ(builder.FormatDateLabel(invalid), "");
}

// Daily bars start a natural period at a new month, intraday bars at a new day, monthly bars at a
// new year.
TEST(BarBuilders, NaturalPeriodsAreDaysMonthsOrYears) {
    PeriodicBarBuilder daily(kDailyMode, 0, 1);
    EXPECT_TRUE(daily.IsNaturalPeriodStart(OleDate(2008, 4, 1), OleDate(2008, 3, 31)));
    EXPECT_FALSE(daily.IsNaturalPeriodStart(OleDate(2008, 4, 2), OleDate(2008, 4, 1)));
    PeriodicBarBuilder intraday(kMinutesMode, 0, 1);
    EXPECT_TRUE(intraday.IsNaturalPeriodStart(OleDate(2008, 4, 2, 0, 5), OleDate(2008, 4, 1, 23, 55)));
    EXPECT_FALSE(intraday.IsNaturalPeriodStart(OleDate(2008, 4, 1, 23, 55), OleDate(2008, 4, 1, 9, 0)));
    PeriodicBarBuilder monthly(kMonthlyMode, 0, 1);
    EXPECT_TRUE(monthly.IsNaturalPeriodStart(OleDate(2009, 1, 1), OleDate(2008, 12, 1)));
    EXPECT_FALSE(monthly.IsNaturalPeriodStart(OleDate(2008, 12, 1), OleDate(2008, 11, 1)));
}

}  // namespace
