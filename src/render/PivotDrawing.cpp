/*
 * Reads a pivot overlay's show settings and pens, and the chart's pivot preferences, into the
 * values the pivot drawers use.
 */
#include "render/PivotDrawing.h"

#include "chart/CChart.h"

namespace render {
namespace {

// Keeps the levels whose show setting is on, each with its pen, in the order passed in.
std::vector<ShownPivotLevel> Shown(const OverlayIndicator& pivots,
                                   const std::array<PivotLevel, kPivotLevelCount>& order) {
    std::vector<ShownPivotLevel> shown;
    for (const PivotLevel& level : order) {
        if (pivots.Bool(level.shownParam)) {
            shown.push_back(ShownPivotLevel{level, pivots.Pen(level.penParam)});
        }
    }
    return shown;
}

}  // namespace

std::vector<ShownPivotLevel> ShownPivotLevels(const OverlayIndicator& pivots) {
    return Shown(pivots, PivotLevelsInDrawingOrder());
}

std::vector<ShownPivotLevel> ShownPivotLevelsInLegendOrder(const OverlayIndicator& pivots) {
    return Shown(pivots, PivotLevelsInLegendOrder());
}

// The flags come from the preferences as intraday, daily, weekly, monthly.
PivotFlags PivotFlagsOf(const CChart& chart) {
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    return PivotFlags{prefs.showIntradayPivots, prefs.BOOL_OVERLAY_SHOW_PVT_DAILY, prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY,
                      prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY};
}

}  // namespace render
