/*
 * Walks a row of visible bar slots left to right and records where month, week, day, bar-count,
 * hour and year marks fall, each with a packed value, then turns packed values into label texts
 * and label spans. Each slot's time is split into TimeParts and compared with the previous slot's
 * parts, starting from TimeScaleStart, so a mark falls on the first slot after a change. The
 * rules' mode, grid kind and grid value select which changes count. Month names come from the ICU
 * default locale and are cached behind a mutex.
 */
#include "render/TimeScaleMarks.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/StrFormat.h"
#include "render/TimeFrameModes.h"

namespace render {

namespace {

constexpr int kEndOfMonth = 32;
constexpr int kEndOfYear = 13;

// The parts of a time the walk compares; -1 each for a time that is not
// valid, and a week that no valid time has.
struct TimeParts {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int weekday = -1;  // 1 Sunday .. 7 Saturday
    long long week = LLONG_MIN;

    explicit TimeParts(const plat::OleDate& time) {
        if (!time.IsValid()) {
            return;
        }
        year = time.GetYear();
        month = time.GetMonth();
        day = time.GetDay();
        hour = time.GetHour();
        minute = time.GetMinute();
        weekday = time.GetDayOfWeek();
        // Day 0 (30 December 1899) is a Saturday, so day + 6 over 7 steps
        // on at every Sunday.
        week = static_cast<long long>(std::floor((std::floor(time.Raw()) + 6.0) / 7.0));
    }

    int YearMonth() const { return year * 100 + month; }
    int YearMonthDay() const { return year * 10000 + month * 100 + day; }
};

bool IsIntraday(int mode) {
    return mode >= 0 && mode <= kLastIntradayMode;
}

// Weekly charts mark quarters, monthly charts years, the others every month.
bool MonthChangeQualifies(int mode, int month) {
    if (mode == kWeeklyMode) {
        return month == 1 || month == 4 || month == 7 || month == 10;
    }
    if (mode == kMonthlyMode) {
        return month == 1;
    }
    return true;
}

void AddMonthMark(TimeScaleMarks& marks, const TimeScaleRules& rules, int x, const TimeParts& t,
                  const TimeParts& prev) {
    if (rules.kind == kGridMonthly && rules.value >= 1 && rules.value <= 31) {
        // Example: with value 15 and days 13, 14, 16, the mark falls at 16, the first slot
        // reaching that day.
        if (t.day >= rules.value && prev.day < rules.value) {
            marks.months.push_back({x, t.YearMonth()});
        }
        return;
    }
    if (t.month == prev.month || !MonthChangeQualifies(rules.mode, t.month)) {
        return;
    }
    // Value 32 marks the month just ended, carrying the previous slot's year and month; a monthly
    // value above 32 marks nothing.
    if (rules.kind == kGridMonthly && rules.value == kEndOfMonth) {
        marks.months.push_back({x, prev.YearMonth()});
    } else if (rules.kind != kGridMonthly || rules.value < kEndOfMonth) {
        marks.months.push_back({x, t.YearMonth()});
    }
}

void AddWeekMark(TimeScaleMarks& marks, const TimeScaleRules& rules, int x, const TimeParts& t,
                 const TimeParts& prev) {
    if (rules.value >= 1 && rules.value <= 5) {
        // Weekday 1 is Sunday, so value 1 marks Mondays; every slot on that weekday is marked, not
        // only the first.
        if (t.weekday == rules.value + 1) {
            marks.weeks.push_back({x, t.day});
        }
        return;
    }
    if (t.week == prev.week) {
        return;
    }
    if (rules.value == 0) {
        marks.weeks.push_back({x, t.day});
    } else {
        // Any other value marks the end of the week just past: one spacing left of the new week's
        // first slot, with the previous slot's day.
        marks.weeks.push_back({x - rules.spacing, prev.day});
    }
}

void AddYearMark(TimeScaleMarks& marks, const TimeScaleRules& rules, int x, const TimeParts& t,
                 const TimeParts& prev) {
    if (rules.value == kEndOfYear) {
        if (prev.month == 12 && t.month != 12) {
            marks.years.push_back({x, prev.YearMonth()});
        }
        return;
    }
    // Value 0 means January; values outside 0 to 13 never match a month.
    const int month = rules.value == 0 ? 1 : rules.value;
    if (month >= 1 && month <= 12 && t.month == month && prev.month != month) {
        marks.years.push_back({x, t.YearMonth()});
    }
}

}  // namespace

plat::OleDate TimeScaleStart() {
    return plat::OleDate(1900, 1, 1, 0, 0, 0);
}

TimeScaleMarks CollectTimeMarks(const std::vector<TimeSlot>& slots, const TimeScaleRules& rules) {
    TimeScaleMarks marks;
    // Comparing the first slot with 1 January 1900 gives it a day mark unless its day is the 1st,
    // and a month change unless it falls in January.
    TimeParts prev(TimeScaleStart());
    for (const TimeSlot& slot : slots) {
        const TimeParts t(slot.time);
        // A slot without a valid time has nothing to label; it still becomes
        // the previous time, so the next valid slot compares with -1 parts.
        if (slot.time.IsValid()) {
            AddMonthMark(marks, rules, slot.x, t, prev);
            AddWeekMark(marks, rules, slot.x, t, prev);
            if (t.day != prev.day) {
                marks.days.push_back({slot.x, t.YearMonthDay()});
            }
            // Example: value 10 marks bars 10, 20 and 30; the value test keeps the modulo from
            // dividing by zero.
            if (rules.kind == kGridPeriodic && rules.value != 0 && slot.barNumber % rules.value == 0) {
                marks.barCounts.push_back({slot.x, t.day * 10000 + t.hour * 100 + t.minute});
            }
            // Hour marks depend on the mode, not the grid kind: value 2 marks the first slot of
            // each even hour.
            if (IsIntraday(rules.mode) && rules.value != 0 && t.hour != prev.hour &&
                t.hour % rules.value == 0) {
                marks.hours.push_back({slot.x, t.hour * 100 + t.minute});
            }
            if (rules.kind == kGridYearly) {
                AddYearMark(marks, rules, slot.x, t, prev);
            }
        }
        prev = t;
    }
    return marks;
}

std::vector<RECT> MarkLabelRects(const std::vector<TimeMark>& marks, int top, int bottom, int lastRight) {
    std::vector<RECT> rects;
    rects.reserve(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Example: marks at 10 and 50 with lastRight 90 give spans 12 to 48 and 52 to 88.
        const int right = i + 1 < marks.size() ? marks[i + 1].x : lastRight;
        rects.push_back({marks[i].x + 2, top, right - 2, bottom});
    }
    return rects;
}

std::string AbbreviatedMonthName(int month) {
    if (month < 1 || month > 12) {
        return {};
    }
    // The locale's symbols are costly to load and a time scale asks for
    // them on every draw: kept per locale.
    struct Names {
        std::string locale;
        std::array<std::string, 12> months;
    };
    static std::mutex lock;
    static std::optional<Names> cached;
    const std::lock_guard guard(lock);
    const icu::Locale& locale = icu::Locale::getDefault();
    // A failed lookup leaves empty names, which are still cached, so the locale is not tried again
    // until its name changes.
    if (!cached || cached->locale != locale.getName()) {
        Names names{locale.getName(), {}};
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateFormatSymbols symbols(locale, status);
        int count = 0;
        const icu::UnicodeString* shortMonths = U_SUCCESS(status) ? symbols.getShortMonths(count) : nullptr;
        for (int i = 0; shortMonths != nullptr && i < count && i < 12; ++i) {
            shortMonths[i].toUTF8String(names.months[static_cast<std::size_t>(i)]);
        }
        cached = std::move(names);
    }
    return cached->months[static_cast<std::size_t>(month - 1)];
}

std::string MonthMarkLabel(int yearMonth) {
    // Example: 200903 gives month 3 and year 2009.
    return plat::StrFormat("%s %d", AbbreviatedMonthName(yearMonth % 100).c_str(), yearMonth / 100);
}

std::string IntradayDateLabel(int yearMonthDay) {
    // Example: 20090305 splits into 2009, 3 and 5; a split that forms no valid date gives an empty
    // text.
    const plat::OleDate date(yearMonthDay / 10000, yearMonthDay / 100 % 100, yearMonthDay % 100);
    return date.IsValid() ? date.Format("%d-%b-%y, %a") : std::string();
}

std::string ClockLabel(int hour, int minute) {
    if (hour < 0 || minute < 0) {
        return {};
    }
    // Example: hour 0 shows 12 AM, hour 12 shows 12 PM, and 13:05 shows "1:05 PM".
    const int clock = hour % 12 == 0 ? 12 : hour % 12;
    return plat::StrFormat("%d:%2.2d", clock, minute) + (hour >= 12 ? " PM" : " AM");
}

std::string BarCountLabel(int packed, int mode) {
    if (packed < 0) {
        return {};
    }
    if (!IsIntraday(mode)) {
        // Example: 51430 gives "5" on a daily chart and "2:30 PM" on an intraday one.
        return plat::StrFormat("%d", packed / 10000);
    }
    return ClockLabel(packed / 100 % 100, packed % 100);
}

}  // namespace render
