#pragma once

// Where the OpenGL time scale puts its period separators and date labels:
// a walk from the last drawn bar back to the first that asks the chart's
// bar builder where a grid period starts and where the time frame's natural
// period (day, month or year) changes. No drawing; the layer draws the marks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/BarBuilders.h"
#include "platform/OleDate.h"

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

// A bar where a period starts (a separator with a short label) or the date
// label changes (a long label), or both.
struct PeriodMark {
    int bar = 0;
    bool start = false;
    bool change = false;
    std::string shortLabel;  // set at a start
    std::string longLabel;   // set at a change
};

// The date of bar i; an invalid date when there is none.
using BarDateAt = std::function<plat::OleDate(int)>;
// The builder for a walk starting at bar startCount of date newest.
using BarBuilderMaker =
    std::function<std::unique_ptr<TimeBarBuilder>(int startCount, const plat::OleDate& newest)>;

// The marks from the bar before lastBar back to bar 1, newest first. The
// last drawn bar only primes the builder (compared with the bar before it);
// the first bar has no predecessor and gets no mark. With an overnight
// session every date compared and labelled is one day later than the bar's.
// The builder advances after each period start only, so separators fall
// every N bars or at every boundary whatever the date labels do.
std::vector<PeriodMark> CollectPeriodMarks(int lastBar, const BarDateAt& dateAt, const BarBuilderMaker& make,
                                           bool overnight);

// A session that starts on the evening before: its start time of day lies
// after its end. Back-ends that know no session leave both at midnight.
bool IsOvernightSession(TRAPI::TradingApi& api, const std::string& symbol);

}  // namespace render
