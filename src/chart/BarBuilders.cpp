/*
 * Decides, pair by pair of neighbouring bars, where a chart's grid periods start, and labels them.
 * The periodic builder counts its calls down, the short-term one tests whether a boundary time
 * falls between the two bars and steps it one span back on Advance, and the monthly and yearly
 * ones compare calendar fields and keep no state between calls. The base class branches on the
 * time-frame mode for the natural period and for label text, and CreateBarBuilder picks a builder
 * by ruling kind.
 */
#include "chart/BarBuilders.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMonthlyMode = 7;
constexpr int kDailyMode = 5;
constexpr int kWeeklyMode = 6;

bool IsIntradayMode(int mode) {
    return mode >= 0 && mode <= 4;
}

// The user locale's abbreviated name of the month (1 to 12); empty outside.
std::string AbbreviatedMonthName(int month) {
    if (month < 1 || month > 12) {
        return {};
    }
    // A failed lookup of the default locale's symbols yields an empty name rather than an
    // exception.
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale::getDefault(), status);
    if (U_FAILURE(status)) {
        return {};
    }
    int count = 0;
    const icu::UnicodeString* names = symbols.getShortMonths(count);
    // The locale's list may be absent or shorter than 12; the 1-based month indexes it at month -
    // 1.
    if (names == nullptr || month > count) {
        return {};
    }
    std::string text;
    names[month - 1].toUTF8String(text);
    return text;
}

// The same moment, rebuilt from its fields, so it lies on a whole second.
plat::OleDate WholeSeconds(const plat::OleDate& time) {
    return plat::OleDate(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
                         time.GetSecond());
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap years: 2024 and 2000 give February 29 days, 1900 gives 28. The month must be
    // 1 to 12.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool TimeBarBuilder::IsNaturalPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) const {
    if (m_mode == kMonthlyMode) {
        return newer.GetYear() != older.GetYear();
    }
    // Mode 7 compares years and 0 to 4 compare days; every other mode, 5 and 6 included, compares
    // months.
    if (IsIntradayMode(m_mode)) {
        return newer.GetDay() != older.GetDay();
    }
    return newer.GetMonth() != older.GetMonth();
}

std::string TimeBarBuilder::FormatTimeLabel(const plat::OleDate& time) const {
    if (!time.IsValid()) {
        return {};
    }
    if (m_mode == kMonthlyMode) {
        return AbbreviatedMonthName(time.GetMonth());
    }
    if (m_mode == kDailyMode || m_mode == kWeeklyMode) {
        return std::to_string(time.GetDay());
    }
    // Any mode other than 5, 6 and 7 gets the hour and a two-digit minute, such as 9:05.
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", time.GetHour(), time.GetMinute());
    return text;
}

// With an English locale, 7 January 2024 reads 2024 in mode 7, Jan 2024 in modes 5 and 6, and Jan
// 7, 2024 otherwise.
std::string TimeBarBuilder::FormatDateLabel(const plat::OleDate& time) const {
    if (!time.IsValid()) {
        return {};
    }
    const std::string month = AbbreviatedMonthName(time.GetMonth());
    const std::string year = std::to_string(time.GetYear());
    if (m_mode == kMonthlyMode) {
        return year;
    }
    if (m_mode == kDailyMode || m_mode == kWeeklyMode) {
        return month + " " + year;
    }
    return month + " " + std::to_string(time.GetDay()) + ", " + year;
}

PeriodicBarBuilder::PeriodicBarBuilder(int mode, int startCount, int period)
    : TimeBarBuilder(mode), m_counter(startCount), m_period(std::max(period, 1)) {}

// The counter drops by one per pair and a start falls on a multiple of the period: from 12 with
// period 5 the calls give 11, then 10, a start; Advance resets it to 5, and the fifth call after
// reaches 0, the next start.
bool PeriodicBarBuilder::IsPeriodStart(const plat::OleDate& /*newer*/, const plat::OleDate& /*older*/) {
    --m_counter;
    return m_counter % m_period == 0;
}

void PeriodicBarBuilder::Advance() {
    m_counter = m_period;
}

ShortTermTimeBasedBarBuilder::ShortTermTimeBasedBarBuilder(int mode, const plat::OleDate& boundary,
                                                           const plat::OleDateSpan& span)
    : TimeBarBuilder(mode), m_boundary(boundary), m_span(span) {}

bool ShortTermTimeBasedBarBuilder::IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) {
    // A start where the boundary lies after the older bar and at or before the newer one.
    return older < m_boundary && newer >= m_boundary;
}

void ShortTermTimeBasedBarBuilder::Advance() {
    // Whole seconds after every step: a span of 1/24 day is not exact in
    // binary, and a boundary drifting a hair above a bar's time would miss
    // that bar and every start after it.
    m_boundary = WholeSeconds(m_boundary - m_span);
}

MonthlyTimeBasedBarBuilder::MonthlyTimeBasedBarBuilder(int mode, int day)
    : TimeBarBuilder(mode), m_day(std::max(day, 1)) {}

bool MonthlyTimeBasedBarBuilder::IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) {
    if (!newer.IsValid() || !older.IsValid()) {
        return false;
    }
    // The boundary falls in the newer bar's month once that bar has reached day D, else in the
    // older bar's: with D 15, bars of 14 and 16 March cross 15 March, while 20 February and 3
    // March test 15 February and give no start. A D of 31 in February 2024 becomes the 29th.
    const plat::OleDate& month = newer.GetDay() >= m_day ? newer : older;
    const int year = month.GetYear();
    const int day = std::min(m_day, DaysInMonth(year, month.GetMonth()));
    const plat::OleDate boundary(year, month.GetMonth(), day);
    return older < boundary && newer >= boundary;
}

YearlyTimeBasedBarBuilder::YearlyTimeBasedBarBuilder(int mode, int month)
    : TimeBarBuilder(mode), m_month(std::clamp(month, 1, 12)) {}

bool YearlyTimeBasedBarBuilder::IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) {
    // True for the first bar of month M, whose older neighbour lies in another month; a year with
    // no bar in M gets no start.
    return newer.GetMonth() == m_month && older.GetMonth() != m_month;
}

std::unique_ptr<TimeBarBuilder> CreateBarBuilder(int startCount, const plat::OleDate& newest, int mode,
                                                 int kind, int parameter) {
    switch (static_cast<BarRulingKind>(kind)) {
        case BarRulingKind::Periodic:
            return std::make_unique<PeriodicBarBuilder>(mode, startCount, parameter);
        case BarRulingKind::Hourly:
            return std::make_unique<ShortTermTimeBasedBarBuilder>(mode, WholeSeconds(newest),
                                                                  plat::OleDateSpan(parameter / 24.0));
        case BarRulingKind::Daily:
            return std::make_unique<ShortTermTimeBasedBarBuilder>(mode, WholeSeconds(newest),
                                                                  plat::OleDateSpan(double(parameter)));
        case BarRulingKind::Weekly: {
            const plat::OleDate midnight(newest.GetYear(), newest.GetMonth(), newest.GetDay());
            // Days back from that midnight to the latest day of the weekday.
            const int back = ((midnight.GetDayOfWeek() - parameter - 1) % 7 + 7) % 7;
            return std::make_unique<ShortTermTimeBasedBarBuilder>(
                mode, WholeSeconds(midnight - plat::OleDateSpan(double(back))), plat::OleDateSpan(7.0));
        }
        case BarRulingKind::Monthly:
            return std::make_unique<MonthlyTimeBasedBarBuilder>(mode, parameter);
        case BarRulingKind::Yearly:
            return std::make_unique<YearlyTimeBasedBarBuilder>(mode, parameter);
    }
    return nullptr;
}
