#pragma once

// The ribbon: eight moving-average lines in colours graded from the first
// pen's to the second's, on the price scale (the price-pane overlay, code
// 41) or on the visible range of its eight lines (the ribbon pane, type 25).
// The GDI drawer takes its screen runs and the pane's range; the OpenGL
// drawers take the same lines. No drawing here.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"
#include "render/OverlayScale.h"

namespace render {

inline constexpr int kRibbonOverlay = 41;
inline constexpr int kRibbonPaneType = 25;
inline constexpr int kRibbonLineCount = 8;
// The ribbon's pen parameters: the first line's colour and the last's.
inline constexpr int kRibbonFastPen = 0;
inline constexpr int kRibbonSlowPen = 1;

// The series of line j (0 .. 7): the ribbon's type code for line 0, then
// 117 to 123.
int RibbonSeries(int type, int line);

// The colour of line j: BlendColor(j, 8, first, last).
COLORREF RibbonLineColor(int line, COLORREF first, COLORREF last);

using RibbonValue = std::function<double(int series, int bar)>;

// The visible range of a ribbon pane: the largest and smallest value of the
// eight lines over the bars whose slots lie in the area left of the price
// area's right edge. Bars without a value take no part. Nothing when no bar
// has one.
struct RibbonRange {
    double max = 0.0;
    double min = 0.0;
};
std::optional<RibbonRange> RibbonPaneRange(const OverlayScale& scale, int left, int lastBar,
                                           const RibbonValue& value, int type);

// The ribbon pane's scale labels: the range's ends in the chart's price
// decimals (2 for fractional quotes); empty without a range.
std::pair<std::string, std::string> RibbonPaneLabels(const std::optional<RibbonRange>& range,
                                                     int priceDecimals);

// What a ribbon draws in one draw, for both views: its eight lines' pens
// (the first pen's style and width in the graded colours) and, for the pane
// (type 25), the range of its visible lines with the scale labels that show
// it.
struct RibbonFigure {
    std::array<LOGPEN, kRibbonLineCount> pens{};
    std::optional<RibbonRange> range;
    std::pair<std::string, std::string> labels;
};
RibbonFigure PrepareRibbon(const OverlayScale& scale, const RibbonValue& value, int type, const LOGPEN& first,
                           const LOGPEN& last, int left, int lastBar, int priceDecimals);

// The screen runs of line j: from lastBar back while slots lie right of
// left, each bar at its slot centre and its value's y: the price scale for
// the overlay, the pane's range mapped onto the area for a pane. Runs break
// where a bar has no value.
std::vector<std::vector<POINT>> RibbonLineRuns(const OverlayScale& scale, const RECT& area, int lastBar,
                                               const RibbonValue& value, int type, int line,
                                               const std::optional<RibbonRange>& range);

}  // namespace render
