/*
 * Applies a strategy's trading rules to bar data: the stop distance and bar-stop price, the
 * trading-time window and the exit before the close, the thrust filter, and where a stop entry
 * sits and how it fills across a gap. The functions keep no state and take everything as
 * arguments. SecondOfDay and InsideWindow only serve TradingTimeAt.
 */
#include "autopilot/TradingRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/OleDate.h"
#include "trading/TradingApi.h"

namespace autopilot {

namespace {

constexpr int kSecondsPerDay = 86400;

// Seconds since midnight of a date-time, rounded to the second; -1 invalid.
int SecondOfDay(double date) {
    const plat::OleDate time(date);
    if (!time.IsValid()) {
        return -1;
    }
    return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

// The strategy's times count hours and minutes only; any seconds they carry are ignored.
int SecondOfDay(const plat::OleDate& time) {
    return time.IsValid() ? time.GetHour() * 3600 + time.GetMinute() * 60 : -1;
}

bool InsideWindow(const Auto_Pilot_Strategy& s, double local) {
    const int bar = SecondOfDay(local);
    const int start = SecondOfDay(s.startTime);
    const int end = SecondOfDay(s.endTime);
    if (bar < 0 || start < 0 || end < 0) {
        return false;
    }
    // When start is after end the window wraps past midnight: start 22:00, end 06:00 lets 03:00 in
    // and keeps 12:00 out. Both ends are inclusive.
    const bool outside = start > end ? (start > bar && bar > end) : (start > bar || end < bar);
    if (outside) {
        return false;
    }
    // Saturday (7) lies beyond the six weekday flags, so it always fails; flag 0 is Sunday.
    const int weekday = plat::OleDate(local).GetDayOfWeek();  // 1 Sunday .. 7 Saturday
    return weekday >= 1 && weekday <= 6 && s.weekdays[static_cast<std::size_t>(weekday - 1)];
}

}  // namespace

int MinutesOfTimeFrame(int code) {
    switch (code) {
        case 0:
            return 1440;
        case -1:
            return 7200;
        case -2:
            return 28800;
        default:
            // Positive codes are already minutes; other negative codes give 0.
            return code > 0 ? code : 0;
    }
}

double StopDistance(const Auto_Pilot_Strategy& s, double pip) {
    switch (s.stopStyle) {
        case kStopBars:
            return 0.0;
        case kStopMoney:
            // Adding 0.5 before truncating rounds to whole pips: 12.6 becomes 13.
            return std::trunc(s.stopAmount + 0.5) * pip;
        default:
            return s.stopAmount * pip;
    }
}

BarsBack SplitBarsBack(double amount) {
    if (!std::isfinite(amount) || amount < 0.0) {
        return {};
    }
    const double bars = std::trunc(amount);
    BarsBack split;
    split.bars = bars > 10000.0 ? 10000 : static_cast<int>(bars);
    // The 0.05 absorbs binary error: 2.3 - 2 is just under 0.3, which alone would give 2 tenths
    // instead of 3. The cap keeps a single digit, since 3.97 would give 10.
    split.tenths = static_cast<int>(std::trunc((amount + 0.05 - bars) * 10.0));
    split.tenths = split.tenths > 9 ? 9 : split.tenths;
    return split;
}

double BarStopExtreme(std::span<const PriceRecord> bars, int first, int last, bool isLong, bool heikinAshi) {
    const std::uint32_t code = isLong ? (heikinAshi ? PriceField::kSmoothedLow : PriceField::kBidLow)
                                      : (heikinAshi ? PriceField::kSmoothedHigh : PriceField::kAskHigh);
    double extreme = isLong ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    bool found = false;
    const int end = std::min(last, static_cast<int>(bars.size()) - 1);
    for (int j = std::max(first, 0); j <= end; ++j) {
        const double value = bars[static_cast<std::size_t>(j)].GetField(code);
        extreme = isLong ? std::min(extreme, value) : std::max(extreme, value);
        found = true;
    }
    // An empty window falls back to bar 0; with no bars at all the starting sentinel is returned.
    if (!found && !bars.empty()) {
        extreme = bars.front().GetField(code);
    }
    return extreme;
}

double BarStopPrice(double extreme, bool isLong, BarsBack amount, double pip, int priceStepDivisor) {
    if (amount.tenths <= 0 || pip <= 0.0) {
        return extreme;
    }
    // With pip 0.0001 and divisor 10 the unit is 0.00001, so 2 tenths move a long stop 20 units,
    // 0.0002, below the rounded extreme.
    const double unit = pip / priceStepDivisor;
    const int tenths = amount.tenths * priceStepDivisor;
    const double units = std::round(extreme / unit);
    return (isLong ? units - tenths : units + tenths) * unit;
}

TradingTime TradingTimeAt(const Auto_Pilot_Strategy& s, double local, double utc, double previousUtc,
                          SessionTimes session, int minutesPerBar) {
    TradingTime time;
    if (s.useTime && !InsideWindow(s, local)) {
        time.allowed = false;
    }
    if (s.exitBeforeClose) {
        // Whole seconds of the day, so the cut-off compares exactly.
        const long long end = std::llround((session.end - std::floor(session.end)) * kSecondsPerDay);
        // For example, a session end of 21:00 is 75600 seconds, and 20 bars of 5 minutes put the
        // cut-off at 69600 (19:20). A bar at 19:25 after one at 19:20 has the exit due, and bars
        // up to 21:00 are closing.
        const long long cutOff = end - 60LL * minutesPerBar * s.barsBeforeClose;
        const long long bar = SecondOfDay(utc);
        const long long previous = SecondOfDay(previousUtc);
        time.exitDue = bar > cutOff && previous <= cutOff;
        time.closing = bar > cutOff && bar <= end;
        if (time.exitDue || time.closing) {
            time.allowed = false;
        }
    }
    return time;
}

bool ThrustPasses(const Auto_Pilot_Strategy& s, std::span<const PriceRecord> bars, int signalBar, bool isLong,
                  double pip) {
    if (!s.thrustFilter || pip <= 0.0) {
        return true;
    }
    const int last = std::min(signalBar, static_cast<int>(bars.size()) - 1);
    double high = std::numeric_limits<double>::lowest();
    double low = std::numeric_limits<double>::max();
    // The window is the signal bar and the thrustBars - 1 bars before it, starting no earlier than
    // bar 0.
    for (int j = std::max(signalBar - s.thrustBars + 1, 0); j <= last; ++j) {
        const PriceRecord& bar = bars[static_cast<std::size_t>(j)];
        high = std::max(high, bar.GetField(isLong ? PriceField::kAskHigh : PriceField::kBidHigh));
        low = std::min(low, bar.GetField(isLong ? PriceField::kAskLow : PriceField::kBidLow));
    }
    // high < low only when no bar was read, and then the entry passes. With pip 0.0001, a 0.0025
    // range is 25 pips and fails a 20-point filter.
    return high < low || (high - low) / pip <= s.thrustPoints;
}

double StopEntryLevel(const Auto_Pilot_Strategy& s, const PriceRecord& signalBar, bool isLong,
                      bool heikinAshi, double pip) {
    if (isLong) {
        return signalBar.GetField(heikinAshi ? PriceField::kSmoothedHigh : PriceField::kAskHigh) +
               s.entryOffset * pip;
    }
    return signalBar.GetField(heikinAshi ? PriceField::kSmoothedLow : PriceField::kBidLow) -
           s.entryOffset * pip;
}

StopEntryFill StopEntryFillAt(const Auto_Pilot_Strategy& s, double level, double price, bool isLong,
                              bool fresh, double pip) {
    // Long at level 1.2000 with gapPoints 4 and pip 0.0001: an open at 1.2003 is 3 pips past and
    // fills at the market. At 1.2006 a fresh order is cancelled, while an older one still fills at
    // the market.
    const bool gap = isLong ? price >= level : price <= level;
    if (!gap) {
        return StopEntryFill::AtLevel;
    }
    const double past = isLong ? price - level : level - price;
    if (fresh && (!s.gapRule || past > s.gapPoints * pip)) {
        return StopEntryFill::Cancelled;
    }
    return StopEntryFill::AtMarket;
}

}  // namespace autopilot
