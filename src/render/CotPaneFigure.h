#pragma once

// What the commitments-of-traders pane draws in one draw, apart from the
// drawing: the fills, lines and polylines of its reports (net positions as
// a histogram or lines, or long and short positions) and of the open
// interest, and the mapping of its threshold lines. Both views draw the
// same figure.

#include <optional>

#include "platform/WinTypes.h"
#include "render/CotReportWalk.h"
#include "render/PaneScale.h"
#include "render/ToolFigure.h"

class CChart;

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace render {

class PaneIndicatorData;

inline constexpr int kCotType = 28;
inline constexpr int kCotModeParam = 0;
inline constexpr int kCotAveragesShownParam = 1;
inline constexpr int kCotAveragePen1 = 4;
inline constexpr int kCotAveragePen2 = 5;
inline constexpr int kCotAverageSeries1 = 126;
inline constexpr int kCotAverageSeries2 = 127;

// The pane draws on daily and weekly charts only.
bool CotChartMode(int timeFrameMode);

// The pane's fills, lines and polylines in painting order, in screen
// pixels, as a figure either view draws (ToolFigureDraw), and its mapping.
struct CotPaneFigure {
    ToolFigure figure;
    CotGeometry geometry{0, 0, CotExtremes{}};
    CotExtremes extremes;  // as the scale pass found them
};

// The figure of the pane for the indicator's settings; longAndShort the
// long and short positions (modes 2 and 3), else the net positions. The
// reports are the symbol's data set's in the trading interface (none
// without one). The OpenGL view walks the bars up to the last drawn one,
// places a report on the right edge of its bar's slot, divides its slots in
// fifths of a spacing, starts its long-and-short histogram's daily slots at
// the report's bar, stands its positions about the pane's middle row and
// its open interest over the pane's height, and has its own rules for the
// lines at the first bars.
CotPaneFigure BuildCotPaneFigure(CChart& chart, TRAPI::TradingApi* api, TRAPI::DrawnData& series,
                                 const PaneIndicatorData& data, const RECT& rect, bool longAndShort,
                                 bool openGl, int lastBar);

// Where a report drawn in the lines view puts its points. The GDI view puts
// a report at the series' first bar all on the mid line. The OpenGL view
// reads the long and short positions always, but puts the open interest of a
// report at the first bar on the mid line; of the net positions, a daily
// chart repeats the previous report's values for a report at the first six
// bars, and a weekly chart puts a report at the first bar on the mid line's
// row of the list, which lies about the pane's middle.
struct CotLineRule {
    bool read = true;               // the report's counts (else the previous report's)
    bool groupsOnMidLine = false;   // the groups' points on the mid line
    bool groupsNearMiddle = false;  // the net points on the list's mid-line row
    bool interestOnMidLine = false;
    bool operator==(const CotLineRule&) const = default;
};
CotLineRule LinePointsRule(bool openGl, bool longAndShort, bool daily, int bar);

// A threshold line on the net scale.
ThresholdPlace CotThreshold(const CotGeometry& geometry, const RECT& rect, double level, int unit);

// The index averages' own scale: both averages drawn sign-reversed (a
// rising average falls in the pane), over the visible bars.
PaneValueScale CotAverageScale(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                               const RECT& rect);
// An average's value as drawn: sign-reversed; the empty value for a bar
// without one.
double CotAverageValue(const PaneIndicatorData& data, int code, int bar);

}  // namespace render
