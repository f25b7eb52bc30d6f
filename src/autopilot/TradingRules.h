#pragma once

#include <span>
#include <string>

#include "autopilot/Strategy.h"
#include "marketdata/PriceRecord.h"

namespace TRAPI {
class TradingApi;
}

// The rules the back-test and live execution share, so both read a strategy
// the same way: one pip, one stop distance, one bar stop, one trading-time
// test, one thrust filter, one stop-entry level and one gap rule.
namespace autopilot {

// The minutes per bar of a series' time-frame code (0 daily 1440, -1 weekly
// 7200, -2 monthly 28800, range bars 0).
int MinutesOfTimeFrame(int timeFrameCode);

// The stop distance as a price difference for the pip and money styles
// (the amount is pips in both; the money style rounds it to whole pips);
// 0 for the bars style, whose stop is a bar stop.
double StopDistance(const Auto_Pilot_Strategy& strategy, double pip);

// A bars-back amount: N bars and T, its first decimal digit (3.2: three
// bars, two pips beyond their extreme).
struct BarsBack {
    int bars = 0;
    int tenths = 0;
};
BarsBack SplitBarsBack(double amount);

// The extreme a bar stop lies beyond: the lowest low (a long) or the highest
// high (a short) of the bars first to last, bid lows and ask highs, or the
// smoothed row's on a Heikin-Ashi series; bar 0's when the window holds no
// bar.
double BarStopExtreme(std::span<const PriceRecord> bars, int first, int last, bool isLong, bool heikinAshi);

// The bar stop beyond an extreme (the lowest low for a long, the highest
// high for a short): with tenths, the extreme rounded to the nearest unit
// and moved T units further (the unit is the pip divided by the connection's
// MarketTraits::priceStepDivisor, T the tenths counted in that unit); without
// tenths, or without a pip, the extreme itself.
double BarStopPrice(double extreme, bool isLong, BarsBack amount, double pip, int priceStepDivisor);

// The trading-time test of one bar. The daily window and the weekdays take
// the bar's date-time in the display zone (local): outside the window, or on
// a weekday that is off (Saturday always, while time restraints are on), the
// strategy does not trade. The exit before the close compares the bar's
// stored (UTC) date-time and an earlier bar's (previousUtc) with the
// session's end, which the back-ends give in UTC: from the cut-off, "bars
// before close" bars before the end, up to the end the strategy does not
// trade; the bar that first passes the cut-off has the exit due.
struct TradingTime {
    bool allowed = true;   // entries may be made
    bool exitDue = false;  // the bar is past the cut-off and the earlier bar was not
    bool closing = false;  // the bar lies after the cut-off and at or before the session end
};
struct SessionTimes {
    double start = 0.0;  // times of day (fractions of a day) in UTC
    double end = 0.0;
};
TradingTime TradingTimeAt(const Auto_Pilot_Strategy& strategy, double local, double utc, double previousUtc,
                          SessionTimes session, int minutesPerBar);

// The thrust filter: no entry after a move of more than the thrust points
// (pips) from the lowest low to the highest high of the signal bar and the
// thrust bars - 1 before it (none before bar 0); ask prices for a long, bid
// prices for a short. Without the filter, or without a pip, every entry
// passes.
bool ThrustPasses(const Auto_Pilot_Strategy& strategy, std::span<const PriceRecord> bars, int signalBar,
                  bool isLong, double pip);

// The level of a stop entry: the entry offset in pips above the signal
// bar's ask high (a long) or below its bid low (a short), taken from the
// smoothed row on a Heikin-Ashi series.
double StopEntryLevel(const Auto_Pilot_Strategy& strategy, const PriceRecord& signalBar, bool isLong,
                      bool heikinAshi, double pip);

// The gap rule: how a stop entry at its level fills when the market opens
// at a price (an ask for a long, a bid for a short). A price short of the
// level fills at the level once reached. A price at or past the level is a
// gap: a fresh order (its first bar after the signal bar) fills at the
// market while the gap rule is on and the gap is at most the gap points
// (pips), else it is cancelled; an older order fills at the market.
enum class StopEntryFill { AtLevel, AtMarket, Cancelled };
StopEntryFill StopEntryFillAt(const Auto_Pilot_Strategy& strategy, double level, double price, bool isLong,
                              bool fresh, double pip);

}  // namespace autopilot
