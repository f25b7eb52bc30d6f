#pragma once

#include <string>

#include "autopilot/Strategy.h"

namespace TRAPI {
class TradingApi;
}

// The rules the back-test and live execution share, so both read a strategy
// the same way: one pip, one stop distance, one bar stop, one trading-time
// test.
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

// The bar stop beyond an extreme (the lowest low for a long, the highest
// high for a short): with tenths, the extreme rounded to the nearest unit
// and moved T units further (the unit is the pip, a tenth of it on a forex
// connection, where T counts tenths of a pip); without tenths, or without a
// pip, the extreme itself.
double BarStopPrice(double extreme, bool isLong, BarsBack amount, double pip, bool forex);

// The trading-time test of one bar, given its date-time in the display zone
// (local) and the one before it: outside the daily window or on a weekday
// that is off (Saturday always, while time restraints are on), or inside
// the last "bars before close" of the session, the strategy does not trade.
struct TradingTime {
    bool allowed = true;   // entries may be made
    bool exitAll = false;  // the exit before the close is due: close what is open
};
struct SessionTimes {
    double start = 0.0;  // times of day (fractions of a day) in the display zone
    double end = 0.0;
};
TradingTime TradingTimeAt(const Auto_Pilot_Strategy& strategy, double local, double previousLocal,
                          SessionTimes session, int minutesPerBar);

}  // namespace autopilot
