#pragma once

// What both pivot drawers read of the chart: the shown levels with their
// pens, the flags and the chart-period history segments.

#include <array>
#include <vector>

#include "platform/WinTypes.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"
#include "render/PivotLevels.h"

class CChart;

namespace render {

struct ShownPivotLevel {
    PivotLevel level;
    LOGPEN pen{};
};
// The levels whose show setting is on, in drawing order.
std::vector<ShownPivotLevel> ShownPivotLevels(const OverlayIndicator& pivots);
// The legend's order of the same.
std::vector<ShownPivotLevel> ShownPivotLevelsInLegendOrder(const OverlayIndicator& pivots);

PivotFlags PivotFlagsOf(const CChart& chart);

// The projected levels run this many bars right of the last drawn bar's
// slot, in both views.
inline constexpr int kPivotProjectionBars = 5;

// A level's value of a set at a bar, as the indicator gives it.
inline BarValue PivotLevelValue(const OverlayIndicator& pivots, PivotSet set, const PivotLevel& level) {
    const int series = PivotSeries(set, level);
    return [&pivots, series](int bar) { return pivots.Value(series, bar); };
}

}  // namespace render
