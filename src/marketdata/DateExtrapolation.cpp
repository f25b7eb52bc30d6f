// Bar indexes of dates and dates of bar indexes, extrapolated beyond both
// ends of a data series by its time frame, for the chart's time axis.
#include <algorithm>
#include <limits>

#include "foundation/DebugTrace.h"
#include "marketdata/DrawnData.h"

namespace TRAPI {

namespace {

// The date moved by whole calendar months, day and time of day kept; invalid
// when the month has no such day.
plat::OleDate AddMonths(const plat::OleDate& date, int months) {
    const int index = date.GetYear() * 12 + (date.GetMonth() - 1) + months;
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = index - year * 12 + 1;
    return plat::OleDate(year, month, date.GetDay(), date.GetHour(), date.GetMinute(), date.GetSecond());
}

}  // namespace

int DrawnData::GetBarIndex(const plat::OleDate& date) {
    Lock lock(m_mutex);
    PriceRecord bar;
    if (SeekDate(date, bar)) {
        return static_cast<int>(m_cursor);
    }
    const int count = static_cast<int>(m_bars.size());
    if (count == 0) {
        return 0;
    }
    const plat::OleDate first(m_bars.front().GetDate());
    const plat::OleDate last(m_bars.back().GetDate());
    if (date < first) {
        switch (m_timeFrame) {
            case kMonthly:
                return -m_calendar.MonthsBetween(date, first);
            case kWeekly:
                return -m_calendar.WeeksBetween(date, first);
            case kDaily:
                return -m_calendar.TradingDaysBetween(date, first);
            case kRangeBars:
                return 0;
            default:
                return m_timeFrame > 0 ? -(m_calendar.SessionMinutesBetween(date, first) / m_timeFrame) : 0;
        }
    }
    if (date > last) {
        switch (m_timeFrame) {
            case kMonthly:
                return m_calendar.MonthsBetween(last, date) + count - 1;
            case kWeekly:
                return m_calendar.WeeksBetween(last, date) + count - 1;
            case kDaily:
                return m_calendar.TradingDaysBetween(last, date) + count - 1;
            case kRangeBars:
                return 0;
            default:
                return m_timeFrame > 0
                           ? m_calendar.SessionMinutesBetween(last, date) / m_timeFrame + count - 1
                           : 0;
        }
    }
    DebugTrace("/tDataset [%s - %s] Cannot find %s\n", first.Format("%c").c_str(), last.Format("%c").c_str(),
               date.Format("%c").c_str());
    return 0;
}

plat::OleDate DrawnData::GetBarDate(int index) const {
    Lock lock(m_mutex);
    const int count = static_cast<int>(m_bars.size());
    const plat::OleDate invalid(0.0, plat::OleStatus::Invalid);
    if (index >= 0 && index < count) {
        return plat::OleDate(m_bars[static_cast<std::size_t>(index)].GetDate());
    }
    // Range bars have no time rule; callers draw them by index.
    if (count == 0 || m_timeFrame == kRangeBars || m_timeFrame < kMonthly) {
        return invalid;
    }
    const bool before = index < 0;
    const plat::OleDate from(before ? m_bars.front().GetDate() : m_bars.back().GetDate());
    const int bars = before ? index : index - count + 1;
    switch (m_timeFrame) {
        case kMonthly:
            return AddMonths(from, bars);
        case kWeekly:
            // A week a bar, five trading days: the slots' dates step as
            // GetBarIndex counts weeks, so a slot's date gives the slot back.
            return m_calendar.AddTradingDays(from,
                                             static_cast<int>(std::clamp(bars, -300000000, 300000000)) * 5);
        case kDaily:
            return m_calendar.AddTradingDays(from, bars);
        default: {
            // Far indexes must not overflow the minutes.
            const long long minutes = static_cast<long long>(bars) * m_timeFrame;
            if (minutes > std::numeric_limits<int>::max() || minutes < std::numeric_limits<int>::min()) {
                return invalid;
            }
            return m_calendar.AddSessionMinutes(from, static_cast<int>(minutes));
        }
    }
}

}  // namespace TRAPI
