/*
 * Converts the broker's fixed 15:00 Mountain-time day boundary into UTC, and moves a time earlier
 * than the start hour back to the previous day's start.
 */
#include "trading/backends/plyx/PlyxTradingDay.h"

#include "foundation/TimeZones.h"

namespace TRAPI::PLYX {

namespace {

constexpr int kDayStartHour = 15;

}  // namespace

void TradingDayTimes(const plat::OleDate& utcNow, plat::OleDate& start, plat::OleDate& end) {
    const int bias = GetTimeZoneBias(kTradingDayZone, utcNow);
    const plat::OleDateSpan shift(0, 0, bias, 0);
    // A fixed date lets the bias carry past midnight. A bias of 420 minutes turns 15:00 into 22:00
    // and 14:59:59 into 21:59 once the seconds are dropped.
    const plat::OleDate shiftedStart = plat::OleDate(1999, 1, 1, kDayStartHour, 0, 0) + shift;
    const plat::OleDate shiftedEnd = plat::OleDate(1999, 1, 1, kDayStartHour - 1, 59, 59) + shift;
    start = plat::OleDate(1899, 12, 30, shiftedStart.GetHour(), shiftedStart.GetMinute(), 0);
    end = plat::OleDate(1899, 12, 30, shiftedEnd.GetHour(), shiftedEnd.GetMinute(), 0);
}

int TradingDayStartHour(const plat::OleDate& localToday) {
    const plat::OleDate dayStart(localToday.GetYear(), localToday.GetMonth(), localToday.GetDay(), kDayStartHour,
                                 0, 0);
    return ZoneTimeToUtc(dayStart, kTradingDayZone).GetHour();
}

void ToTradingDayStart(plat::OleDate& time, int startHour) {
    if (!time.IsValid() || time.GetHour() >= startHour) {
        return;
    }
    // With start hour 22, 03:10 becomes 22:00 of the day before.
    const plat::OleDate dayBefore = time - plat::OleDateSpan(1, 0, 0, 0);
    time = plat::OleDate(dayBefore.GetYear(), dayBefore.GetMonth(), dayBefore.GetDay(), startHour, 0, 0);
}

}  // namespace TRAPI::PLYX
