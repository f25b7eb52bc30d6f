#pragma once

#include <cstdint>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// The pivot P of a period from its high H, low L, close C and open O and the
// high H', low L' and close C' of the period before; any other value is the
// typical pivot.
enum class PivotFormula : std::int32_t {
    kTypical = 0,       // (H + L + C) / 3
    kWithOpen = 1,      // (H' + L' + C' + O) / 4
    kOpenAndRange = 2,  // (H' + L' + O) / 3
};

// Columns of a pivot row; the eighth double carries nothing.
struct PivotColumn {
    static constexpr std::size_t kThirdSupport = 0;      // L - 2 x (H - P)
    static constexpr std::size_t kThirdResistance = 1;   // H + 2 x (P - L)
    static constexpr std::size_t kFirstSupport = 2;      // 2 x P - H
    static constexpr std::size_t kFirstResistance = 3;   // 2 x P - L
    static constexpr std::size_t kPivot = 4;             // P
    static constexpr std::size_t kSecondSupport = 5;     // P - (H - L)
    static constexpr std::size_t kSecondResistance = 6;  // P + (H - L)
};

// The levels of every bar from its own prices and the bar before it (bar 0
// is its own previous bar).
void BarPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows, PivotFormula formula);

// The calendar kernels write one row per call: the levels of the last
// complete week, month or session, at that period's last bar, meant for the
// period now forming; the rows of earlier periods keep what earlier calls
// wrote (zero after the rows were emptied). A week starts where the weekday
// falls back, a month where the day of the month falls back, a session at the
// first bar after sessionEnd's time of day (hour and minute; an OLE date)
// following a bar at or before it. Nothing is written until two periods
// have started.
void WeeklyPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                  PivotFormula formula);
void MonthlyPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                   PivotFormula formula);
void SessionPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                   PivotFormula formula, double sessionEnd);

}  // namespace indicators
