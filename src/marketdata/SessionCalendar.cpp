#include "marketdata/SessionCalendar.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

constexpr int kSunday = 1;
constexpr int kMonday = 2;
constexpr int kFriday = 6;
constexpr int kSaturday = 7;
constexpr long long kMinutesPerDay = 1440;

plat::OleDate Midnight(const plat::OleDate& date) {
    return plat::OleDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

plat::OleDateSpan TimeOfDay(const plat::OleDate& date) {
    return date - Midnight(date);
}

plat::OleDate AddDays(const plat::OleDate& date, long long days) {
    return date + plat::OleDateSpan(static_cast<double>(days));
}

plat::OleDate AddMinutes(const plat::OleDate& date, long long minutes) {
    return date + plat::OleDateSpan(static_cast<double>(minutes) / kMinutesPerDay);
}

// Whole minutes of a span: rounded to the second, then cut toward zero.
long long WholeMinutes(const plat::OleDateSpan& span) {
    return static_cast<long long>(span.GetTotalMinutes());
}

// Counts over the whole date range do not fit an int; they saturate.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

SessionCalendar::SessionCalendar() {
    Init(plat::OleDate(1900, 1, 1, 0, 0, 0), plat::OleDate(1900, 1, 1, 23, 59, 0));
}

void SessionCalendar::Init(const plat::OleDate& start, const plat::OleDate& end) {
    const plat::OleDateSpan startTime = TimeOfDay(start);
    const plat::OleDateSpan endTime = TimeOfDay(end);
    const long long minutes = WholeMinutes(endTime - startTime);
    if (!startTime.IsValid() || !endTime.IsValid() || minutes < 1) {
        throw std::invalid_argument(
            "a trading session must end at least one minute after it starts, on its day");
    }
    m_startTime = startTime;
    m_endTime = endTime;
    m_sessionMinutes = static_cast<int>(minutes);
}

int SessionCalendar::MonthsBetween(const plat::OleDate& first, const plat::OleDate& second) const {
    return (second.GetYear() - first.GetYear()) * 12 + second.GetMonth() - first.GetMonth();
}

int SessionCalendar::WeeksBetween(const plat::OleDate& first, const plat::OleDate& second) const {
    if (second < first) {
        return -WeeksBetween(second, first);
    }
    // Whole days between the days, not the moments: a later time of day in
    // the first week must not take a day off the count.
    int weeks = static_cast<int>((Midnight(second) - Midnight(first)).GetDays() / 7);
    if (second.GetDayOfWeek() < first.GetDayOfWeek()) {
        ++weeks;
    }
    return weeks;
}

int SessionCalendar::TradingDaysBetween(const plat::OleDate& first, const plat::OleDate& second) const {
    const plat::OleDate firstDay = Midnight(first);
    const plat::OleDate secondDay = Midnight(second);
    if (!(firstDay < secondDay)) {
        return secondDay < firstDay ? -TradingDaysBetween(second, first) : 0;
    }
    // Positions count from the Monday of first's week, on which a Sunday is
    // the day before that Monday; second's position c is then at least 0.
    const long long offset = first.GetDayOfWeek() - kMonday;
    const long long c = offset + (secondDay - firstDay).GetDays();
    long long q = (c / 7) * 5 + c % 7;
    const int secondWeekday = second.GetDayOfWeek();
    if (secondWeekday == kSaturday) {
        q -= 1;
    } else if (secondWeekday == kSunday) {
        q -= m_sundayOpensWeek ? 1 : 2;
    }
    return ClampToInt(q - offset);
}

int SessionCalendar::SessionMinutesBetween(const plat::OleDate& first, const plat::OleDate& second) const {
    if (second < first) {
        return -SessionMinutesBetween(second, first);
    }
    long long days = std::max(0, TradingDaysBetween(first, second));
    const plat::OleDate from = IntoSession(first);
    const plat::OleDate to = IntoSession(second);
    long long minutes = 0;
    if (TimeOfDay(from) > TimeOfDay(to)) {
        --days;
        minutes = WholeMinutes(SessionEndOf(from) - from) + WholeMinutes(to - SessionStartOf(to));
    } else {
        minutes = WholeMinutes(TimeOfDay(to) - TimeOfDay(from));
    }
    return ClampToInt(days * m_sessionMinutes + minutes);
}

plat::OleDate SessionCalendar::AddTradingDays(const plat::OleDate& date, int count) const {
    if (count == 0) {
        return date;
    }
    const int weekday = date.GetDayOfWeek();
    long long n = count;
    if (count > 0) {
        // From the Monday of the week (a Sunday's is the next day), with the
        // days already passed added to the count; a Saturday counts as Friday.
        const plat::OleDate monday = AddDays(date, -(weekday - kMonday));
        n += weekday == kSaturday ? 4 : weekday - kMonday;
        return AddDays(monday, (n / 5) * 7 + n % 5);
    }
    // From the Friday of the week (a Sunday's is two days back), with the
    // days still ahead of it added to the count.
    n = -n;
    plat::OleDate friday;
    if (weekday == kSunday) {
        friday = AddDays(date, -2);
        n -= 1;
    } else {
        friday = AddDays(date, kFriday - weekday);
        n += kFriday - weekday;
    }
    return AddDays(friday, -((n / 5) * 7 + n % 5));
}

plat::OleDate SessionCalendar::AddSessionMinutes(const plat::OleDate& date, int minutes) const {
    const plat::OleDate at = IntoSession(date);
    // A session is shorter than a day, so n session minutes are n / length
    // trading days and the rest minutes into (or back from) a session.
    if (minutes < 1) {
        const plat::OleDate end = SessionEndOf(at);
        const long long n = -static_cast<long long>(minutes) + WholeMinutes(end - at);
        return AddMinutes(AddTradingDays(end, -ClampToInt(n / m_sessionMinutes)), -(n % m_sessionMinutes));
    }
    const plat::OleDate start = SessionStartOf(at);
    const long long n = minutes + WholeMinutes(at - start);
    return AddMinutes(AddTradingDays(start, ClampToInt(n / m_sessionMinutes)), n % m_sessionMinutes);
}

plat::OleDate SessionCalendar::IntoSession(const plat::OleDate& date) const {
    // Outside the session a date counts at the nearer edge of its own day's
    // session: moving it into another day's session would let a time after
    // the close jump back to that morning.
    const plat::OleDate start = SessionStartOf(date);
    if (date < start) {
        return start;
    }
    const plat::OleDate end = SessionEndOf(date);
    return end < date ? end : date;
}

plat::OleDate SessionCalendar::SessionStartOf(const plat::OleDate& date) const {
    return Midnight(date) + m_startTime;
}

plat::OleDate SessionCalendar::SessionEndOf(const plat::OleDate& date) const {
    return Midnight(date) + m_endTime;
}
