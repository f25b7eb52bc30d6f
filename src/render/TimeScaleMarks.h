#pragma once

// The marks of a chart's time scale: which visible bar slots start a month,
// a week, a day, a count of bars, an hour or a year, and the label texts and
// places of those marks. No drawing, no toolkit: the GDI time scale draws
// them, and the label texts serve any other time scale.

#include <string>
#include <vector>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"

namespace render {

// One visible bar slot of the walk: its centre, its time as the scale shows
// it (already in the display zone), and the number of bars up to and
// including it (the bar's index plus one; beyond the data it keeps counting).
struct TimeSlot {
    int x = 0;
    plat::OleDate time;
    long long barNumber = 0;
};

// A mark at a slot's centre with a packed value (see TimeScaleMarks).
struct TimeMark {
    int x = 0;
    int value = 0;
};

// The rules of one walk: the time-frame mode (0 to 4 intraday, 5 daily, 6
// weekly, 7 monthly, 8 the ninth mode), the bar spacing in pixels, and the
// grid period kind and value of the mode.
struct TimeScaleRules {
    int mode = 5;
    int spacing = 1;
    int kind = 0;
    int value = 0;
};

// Grid period kinds, as the chart preferences store them.
inline constexpr int kGridPeriodic = 0;
inline constexpr int kGridHourly = 1;
inline constexpr int kGridDaily = 2;
inline constexpr int kGridWeekly = 3;
inline constexpr int kGridMonthly = 4;
inline constexpr int kGridYearly = 5;

struct TimeScaleMarks {
    std::vector<TimeMark> months;     // year x 100 + month
    std::vector<TimeMark> weeks;      // day of month
    std::vector<TimeMark> days;       // year x 10000 + month x 100 + day
    std::vector<TimeMark> barCounts;  // day x 10000 + hour x 100 + minute
    std::vector<TimeMark> hours;      // hour x 100 + minute
    std::vector<TimeMark> years;      // year x 100 + month (yearly grid only)
};

// The time the walk compares the first slot with: 1 January 1900, 00:00.
plat::OleDate TimeScaleStart();

// Collects the marks of the slots, left to right. A part of a time that is
// not valid counts as -1 in every comparison. Weeks start on Sunday; the
// yearly grid marks the first bar of its month (value 1 to 12; 0 January)
// or, for 13, the first bar after December, carrying December's year.
TimeScaleMarks CollectTimeMarks(const std::vector<TimeSlot>& slots, const TimeScaleRules& rules);

// The spans of the marks' labels in a row from top to bottom: mark i from
// its x to the next mark's x, the last to lastRight, each made 2 pixels
// narrower on both sides.
std::vector<RECT> MarkLabelRects(const std::vector<TimeMark>& marks, int top, int bottom, int lastRight);

// "%s %d": the user locale's abbreviated month name and the four-digit year
// of a month mark's value.
std::string MonthMarkLabel(int yearMonth);
// The locale's abbreviated name of a month 1 to 12; empty outside.
std::string AbbreviatedMonthName(int month);
// "%d-%b-%y, %a" of a day mark's value, with English names ("05-Mar-09, Thu").
std::string IntradayDateLabel(int yearMonthDay);
// The 12-hour clock: "%d:%2.2d" with 0 shown as 12, then " AM" or " PM".
std::string ClockLabel(int hour, int minute);
// The text of a bar-count mark: the day of month on daily and longer modes,
// the clock time on intraday ones.
std::string BarCountLabel(int packed, int mode);

}  // namespace render
