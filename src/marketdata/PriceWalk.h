#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/OleDate.h"

namespace marketdata {

// What one simulated instrument's prices are made of. Times are the
// instrument's exchange times.
struct WalkProfile {
    std::string name;                // seeds the instrument's own walk
    double startPrice = 100.0;       // the level on the walk's first day
    double tick = 0.01;              // every price lies on this grid
    double dailyVolatility = 0.012;  // the long-run spread of a day's returns (a fraction)
    // The session's times of day in minutes; an opening after the closing
    // runs over midnight and belongs to the trading day it closes on, an
    // opening equal to the closing trades round the clock.
    int sessionOpenMinutes = 9 * 60 + 30;
    int sessionCloseMinutes = 16 * 60;
    double dailyVolume = 1'000'000.0;  // a typical day's volume
};

// One bar: daily bars are dated on their trading day at 00:00, intraday bars
// at their start. low <= open, close <= high, all on the tick grid.
struct WalkBar {
    plat::OleDate time;
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    std::int64_t volume = 0;
};

// The prices of a simulated market: a seeded walk of the instrument's daily
// bars with a slowly wandering trend, a weak pull back to the start level,
// volatility that clusters (each day's variance follows the last day's
// move), a gap at each session's opening, volume that rises with the moves,
// and within each session a path of one-minute bars that opens and closes
// with the day and touches its high and low. Trading days are Monday to
// Friday from the first Monday of 2000; nothing trades outside the sessions.
// Every bar is a pure function of the seed, the profile and the bar's time,
// so the daily and intraday bars of one instrument agree wherever they are
// asked for.
class PriceWalk {
public:
    PriceWalk(WalkProfile profile, std::uint32_t seed);

    const WalkProfile& Profile() const { return m_profile; }
    // The first trading day of every walk.
    static plat::OleDate FirstDay();

    // The daily bars of the trading days from `first` to `last` (dates; the
    // time of day is ignored) whose session has begun by `asOf`: a session
    // still running at `asOf` gives the bar of its minutes so far.
    std::vector<WalkBar> DailyBars(const plat::OleDate& first, const plat::OleDate& last,
                                   const plat::OleDate& asOf) const;
    // The bars of `minutes` (1 or more, on the clock's grid of that length)
    // that lie within sessions from `from` and are complete by `to`.
    std::vector<WalkBar> IntradayBars(const plat::OleDate& from, const plat::OleDate& to, int minutes) const;
    // The trading day's bar up to the moment: the running session's so far,
    // else the last session's whole. Its close is the price at that moment.
    WalkBar DayUpTo(const plat::OleDate& moment) const;
    // The close of the last session that ended before the moment's session
    // (the settlement a running session is measured against).
    double PreviousClose(const plat::OleDate& moment) const;

private:
    struct Day;
    struct Session;

    // The walk's bar of each trading day from the first through `lastDay`
    // (OLE day numbers), whole days.
    std::vector<Day> Walk(int lastDay) const;
    // One-minute bars of the trading day's whole session.
    std::vector<WalkBar> SessionMinutes(const Day& day) const;
    Session SessionAt(double moment) const;
    double SessionStart(int tradingDay) const;
    int SessionMinutesCount() const;
    double OnGrid(double price) const;

    WalkProfile m_profile;
    std::uint64_t m_key;
};

}  // namespace marketdata
