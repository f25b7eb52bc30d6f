#include "render/TimeScaleMarks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "render/TimeFrameModes.h"
#include "render/tests/RulersTestSupport.h"

namespace render {

bool operator==(const TimeMark& a, const TimeMark& b) {
    return a.x == b.x && a.value == b.value;
}

std::ostream& operator<<(std::ostream& out, const TimeMark& mark) {
    return out << "(" << mark.x << ", " << mark.value << ")";
}

}  // namespace render

namespace {

using plat::OleDate;
using plat::OleDateSpan;
using render::kDailyMode;
using render::kMonthlyMode;
using render::kWeeklyMode;
using render::TimeMark;
using render::TimeScaleRules;
using render::TimeSlot;
using render_test::kMinutesMode;

constexpr int kX0 = 100;
constexpr int kSpacing = 10;

int XOf(int slot) {
    return kX0 + slot * kSpacing;
}

// count slots from first, one step apart, numbered 1, 2, ...
std::vector<TimeSlot> Slots(const OleDate& first, const OleDateSpan& step, int count) {
    std::vector<TimeSlot> slots;
    OleDate time = first;
    for (int i = 0; i < count; ++i) {
        slots.push_back({XOf(i), time, i + 1});
        time += step;
    }
    return slots;
}

// Slots at the given times, numbered 1, 2, ...
std::vector<TimeSlot> SlotsAt(const std::vector<OleDate>& times) {
    std::vector<TimeSlot> slots;
    for (std::size_t i = 0; i < times.size(); ++i) {
        slots.push_back({XOf(static_cast<int>(i)), times[i], static_cast<long long>(i) + 1});
    }
    return slots;
}

// Slots on the first of count consecutive months from (year, month).
std::vector<TimeSlot> MonthSlots(int year, int month, int count) {
    std::vector<TimeSlot> slots;
    for (int i = 0; i < count; ++i) {
        const int m = (month - 1 + i) % 12 + 1;
        const int y = year + (month - 1 + i) / 12;
        slots.push_back({XOf(i), OleDate(y, m, 1), i + 1});
    }
    return slots;
}

TimeScaleRules Rules(int mode, int kind, int value) {
    return {mode, kSpacing, kind, value};
}

const OleDateSpan kDay(1.0);

TEST(TimeScaleMarksTest, MonthMarksByModeAndMonthlyGrid) {
    struct Case {
        const char* name;
        std::vector<TimeSlot> slots;
        TimeScaleRules rules;
        std::vector<TimeMark> months;
    };
    const std::vector<Case> cases{
        // A first bar in January starts no mark; 1 February does.
        {"daily",
         Slots(OleDate(2009, 1, 28), kDay, 7),
         Rules(kDailyMode, render::kGridMonthly, 0),
         {{XOf(4), 200902}}},
        // Weekly charts mark quarters only.
        {"weekly",
         Slots(OleDate(2009, 1, 2), OleDateSpan(7.0), 30),
         Rules(kWeeklyMode, render::kGridYearly, 0),
         {{XOf(13), 200904}, {XOf(26), 200907}}},
        // Monthly charts mark January only.
        {"monthly", MonthSlots(2008, 11, 4), Rules(kMonthlyMode, render::kGridYearly, 0), {{XOf(2), 200901}}},
        // End of Month: on the first bar of the new month, with the month
        // before.
        {"end of month",
         {{XOf(0), OleDate(2009, 1, 30), 1},
          {XOf(1), OleDate(2009, 1, 31), 2},
          {XOf(2), OleDate(2009, 2, 2), 3}},
         Rules(kDailyMode, render::kGridMonthly, 32),
         {{XOf(2), 200901}}},
        // A day of the month: the first bar on or after it.
        {"day 15",
         Slots(OleDate(2009, 1, 13), kDay, 5),
         Rules(kDailyMode, render::kGridMonthly, 15),
         {{XOf(2), 200901}}},
        // Beyond the end of month nothing.
        {"value 33", Slots(OleDate(2009, 1, 30), kDay, 4), Rules(kDailyMode, render::kGridMonthly, 33), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::CollectTimeMarks(c.slots, c.rules).months, c.months) << c.name;
    }
}

TEST(TimeScaleMarksTest, WeeksStartOnSundayAndEndOneBarBefore) {
    // Thursday 5 March 2009 to Monday 9 March: the new week starts on Sunday
    // the 8th. The first bar starts a week against the walk's start time.
    const auto slots = Slots(OleDate(2009, 3, 5), kDay, 5);
    EXPECT_EQ(render::CollectTimeMarks(slots, Rules(kDailyMode, render::kGridWeekly, 0)).weeks,
              (std::vector<TimeMark>{{XOf(0), 5}, {XOf(3), 8}}));
    // End of Week: one bar to the left, with that bar's day.
    EXPECT_EQ(render::CollectTimeMarks(slots, Rules(kDailyMode, render::kGridWeekly, 6)).weeks,
              (std::vector<TimeMark>{{XOf(0) - kSpacing, 1}, {XOf(3) - kSpacing, 7}}));
    // New Year's Day on a Thursday does not start a week of its own.
    const auto newYear = Slots(OleDate(2008, 12, 30), kDay, 5);
    EXPECT_EQ(render::CollectTimeMarks(newYear, Rules(kDailyMode, render::kGridWeekly, 0)).weeks,
              (std::vector<TimeMark>{{XOf(0), 30}}));
}

TEST(TimeScaleMarksTest, WeekdayMarksEveryBarOfThatDay) {
    // Six-hour bars from Sunday 8 March: the four Monday bars are marked.
    std::vector<OleDate> times;
    for (int day = 8; day <= 9; ++day) {
        for (int hour = 0; hour < 24; hour += 6) {
            times.emplace_back(2009, 3, day, hour, 0, 0);
        }
    }
    const auto slots = SlotsAt(times);
    EXPECT_EQ(render::CollectTimeMarks(slots, Rules(kMinutesMode, render::kGridWeekly, 1)).weeks,
              (std::vector<TimeMark>{{XOf(4), 9}, {XOf(5), 9}, {XOf(6), 9}, {XOf(7), 9}}));
}

TEST(TimeScaleMarksTest, HourDayAndBarCountMarks) {
    // Half-hour bars from 9:00: hours that are a multiple of 2 start a mark.
    const auto slots = SlotsAt({OleDate(2009, 3, 5, 9, 0, 0), OleDate(2009, 3, 5, 9, 30, 0),
                                OleDate(2009, 3, 5, 10, 0, 0), OleDate(2009, 3, 5, 10, 30, 0),
                                OleDate(2009, 3, 5, 11, 0, 0), OleDate(2009, 3, 5, 11, 30, 0)});
    const auto marks = render::CollectTimeMarks(slots, Rules(kMinutesMode, render::kGridHourly, 2));
    EXPECT_EQ(marks.hours, (std::vector<TimeMark>{{XOf(2), 1000}}));
    EXPECT_EQ(marks.days, (std::vector<TimeMark>{{XOf(0), 20090305}}));
    EXPECT_TRUE(marks.barCounts.empty());

    // Every third bar by its number, with its day and time.
    const auto counted = render::CollectTimeMarks(slots, Rules(kMinutesMode, render::kGridPeriodic, 3));
    EXPECT_EQ(counted.barCounts, (std::vector<TimeMark>{{XOf(2), 51000}, {XOf(5), 51130}}));
}

TEST(TimeScaleMarksTest, TheWalksStartTimeHidesTheFirstBarOfJanuaryTheFirst) {
    // 1 January at midnight: same month, day and hour as the start time.
    const auto slots =
        SlotsAt({OleDate(2009, 1, 1, 0, 0, 0), OleDate(2009, 1, 1, 1, 0, 0), OleDate(2009, 1, 1, 2, 0, 0)});
    const auto marks = render::CollectTimeMarks(slots, Rules(kMinutesMode, render::kGridHourly, 1));
    EXPECT_TRUE(marks.months.empty());
    EXPECT_TRUE(marks.days.empty());
    EXPECT_EQ(marks.hours, (std::vector<TimeMark>{{XOf(1), 100}, {XOf(2), 200}}));
}

TEST(TimeScaleMarksTest, YearlyGridMarksItsMonth) {
    const auto slots = MonthSlots(2008, 10, 6);  // October 2008 to March 2009
    struct Case {
        int value;
        std::vector<TimeMark> years;
    };
    const Case cases[] = {{0, {{XOf(3), 200901}}},
                          {1, {{XOf(3), 200901}}},
                          {3, {{XOf(5), 200903}}},
                          {13, {{XOf(3), 200812}}},
                          {14, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(render::CollectTimeMarks(slots, Rules(kMonthlyMode, render::kGridYearly, c.value)).years,
                  c.years)
            << c.value;
    }
    // Other grids collect no year marks.
    EXPECT_TRUE(render::CollectTimeMarks(slots, Rules(kMonthlyMode, render::kGridMonthly, 0)).years.empty());
}

TEST(TimeScaleMarksTest, SlotsWithoutAValidTimeMarkNothing) {
    std::vector<TimeSlot> slots{{XOf(0), OleDate(2009, 3, 5), 1},
                                {XOf(1), OleDate(0.0, plat::OleStatus::Invalid), 2},
                                {XOf(2), OleDate(2009, 3, 7), 3}};
    const auto marks = render::CollectTimeMarks(slots, Rules(kDailyMode, render::kGridDaily, 1));
    // The bar after the gap compares with the parts of an invalid time (-1).
    EXPECT_EQ(marks.days, (std::vector<TimeMark>{{XOf(0), 20090305}, {XOf(2), 20090307}}));
    EXPECT_EQ(marks.months, (std::vector<TimeMark>{{XOf(0), 200903}, {XOf(2), 200903}}));
}

TEST(TimeScaleMarksTest, LabelTexts) {
    EXPECT_EQ(render::ClockLabel(0, 5), "12:05 AM");
    EXPECT_EQ(render::ClockLabel(12, 0), "12:00 PM");
    EXPECT_EQ(render::ClockLabel(13, 30), "1:30 PM");
    EXPECT_EQ(render::ClockLabel(23, 59), "11:59 PM");
    EXPECT_EQ(render::ClockLabel(-1, -1), "");
    EXPECT_EQ(render::IntradayDateLabel(20090305), "05-Mar-09, Thu");
    EXPECT_EQ(render::MonthMarkLabel(200903), "Mar 2009");
    EXPECT_EQ(render::BarCountLabel(51030, kDailyMode), "5");
    EXPECT_EQ(render::BarCountLabel(51030, kMinutesMode), "10:30 AM");
}

TEST(TimeScaleMarksTest, LabelRectsSpanToTheNextMarkLessTwoPixelsEachSide) {
    const std::vector<TimeMark> marks{{10, 0}, {50, 0}};
    const auto rects = render::MarkLabelRects(marks, 200, 210, 300);
    ASSERT_EQ(rects.size(), 2U);
    EXPECT_EQ(rects[0].left, 12);
    EXPECT_EQ(rects[0].right, 48);
    EXPECT_EQ(rects[1].left, 52);
    EXPECT_EQ(rects[1].right, 298);
    EXPECT_EQ(rects[1].top, 200);
    EXPECT_EQ(rects[1].bottom, 210);
}

}  // namespace
