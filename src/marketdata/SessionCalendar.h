#pragma once

#include "platform/OleDate.h"

// The trading week (Monday to Friday) and the daily session of a data series,
// with the arithmetic that turns dates into bar counts beyond the bars it
// holds: months for monthly charts, weeks for weekly charts, trading days for
// daily charts and session minutes for intraday charts. Weekdays are the
// platform's, 1 Sunday to 7 Saturday. A plain value, copied with its series.
class SessionCalendar {
public:
    // The session 00:00 to 23:59, on no particular market.
    SessionCalendar();

    // Only the times of day of start and end count; the session's length is
    // the whole minutes from start to end. Throws std::invalid_argument when
    // that is below one minute (a session that ends before it starts, or a
    // date that is not valid), since every step divides by it.
    void Init(const plat::OleDate& start, const plat::OleDate& end);
    // Whether a week's sessions open on its Sunday (MarketTraits); it
    // decides only where a Sunday counts.
    void SetSundayOpensWeek(bool opens) { m_sundayOpensWeek = opens; }

    int GetSessionMinutes() const { return m_sessionMinutes; }

    // Calendar months: a November and the following January are 2 apart.
    int MonthsBetween(const plat::OleDate& first, const plat::OleDate& second) const;
    // Sunday-to-Saturday weeks: dates in one week are 0 apart, a Friday and
    // the following Monday 1; negative when second is earlier.
    int WeeksBetween(const plat::OleDate& first, const plat::OleDate& second) const;
    // Trading days between the two days. A Saturday as second counts as the
    // Friday before it, a Sunday as the Monday after it where the week opens
    // on Sunday, else as the Friday before it. As first, a Saturday stands after the
    // Friday and a Sunday before the Monday. Negative when second's day is
    // earlier.
    int TradingDaysBetween(const plat::OleDate& first, const plat::OleDate& second) const;
    // Session minutes from first to second, times outside the session taken
    // at its nearer edge; negative when second is earlier.
    int SessionMinutesBetween(const plat::OleDate& first, const plat::OleDate& second) const;

    // The date moved by count trading days, its time of day kept; a move
    // from a Saturday or Sunday starts from the Friday before (backward) or
    // the Monday after (forward). Count 0 leaves the date as it is.
    plat::OleDate AddTradingDays(const plat::OleDate& date, int count) const;
    // The date moved by session minutes; a date before its day's session
    // counts as at the session start, after it as at the session end.
    plat::OleDate AddSessionMinutes(const plat::OleDate& date, int minutes) const;

private:
    // The date brought within its day's session.
    plat::OleDate IntoSession(const plat::OleDate& date) const;
    plat::OleDate SessionStartOf(const plat::OleDate& date) const;
    plat::OleDate SessionEndOf(const plat::OleDate& date) const;

    int m_sessionMinutes = 0;
    plat::OleDateSpan m_startTime;
    plat::OleDateSpan m_endTime;
    bool m_sundayOpensWeek = true;
};
