/*
 * Holds the trigger rules for locally held orders: session-time checks for market-on-open and
 * market-on-close, and price checks for touch and stop orders against a quote tick.
 */
#include "trading/HeldOrderTriggers.h"

#include "marketdata/QuoteTick.h"

namespace TRAPI::held_order {

namespace {

int MinutesOfDay(const plat::OleDate& time) {
    return time.GetHour() * 60 + time.GetMinute();
}

}  // namespace

int MinutesOfHhmm(int hhmm) {
    // 1555 gives 15 * 60 + 55 = 955.
    return hhmm / 100 * 60 + hhmm % 100;
}

bool IsOpenDue(const plat::OleDate& entryTime, const plat::OleDate& tickTime, int sessionStartHhmm) {
    if (!entryTime.IsValid() || !tickTime.IsValid()) {
        return false;
    }
    const int startMinutes = MinutesOfHhmm(sessionStartHhmm);
    plat::OleDate open(entryTime.GetYear(), entryTime.GetMonth(), entryTime.GetDay(), startMinutes / 60,
                       startMinutes % 60, 0);
    // With a start of 0930 (570 minutes), an entry at 10:00 (600) is due from the next day's
    // 09:30; an entry at exactly 09:30 is due the same day.
    if (MinutesOfDay(entryTime) > startMinutes) {
        open += plat::OleDateSpan(1.0);
    }
    return tickTime >= open;
}

bool IsCloseDue(const plat::OleDate& entryTime, const plat::OleDate& tickTime, int sessionEndHhmm) {
    if (!(entryTime < tickTime)) {
        return false;
    }
    // With an end of 1600 (960 minutes), a tick at 15:50 gives 10 and is due, a tick at 15:40
    // gives 20 and is not, and ticks after the end give negatives and are due.
    return MinutesOfHhmm(sessionEndHhmm) - MinutesOfDay(tickTime) <= kCloseWindowMinutes;
}

bool IsTouched(bool buy, double price, const QuoteTick& tick) {
    if (buy) {
        return tick.ask > 0 && tick.ask <= price;
    }
    return tick.bid > 0 && tick.bid >= price;
}

bool IsBeyondStop(bool buy, double price, double value) {
    if (value <= 0) {
        return false;
    }
    return buy ? value >= price : value <= price;
}

double StopSidePrice(bool buy, const QuoteTick& tick) {
    return buy ? tick.ask : tick.bid;
}

}  // namespace TRAPI::held_order
