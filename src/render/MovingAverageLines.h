#pragma once

// The geometry of the moving-average overlays: the six averages (overlay
// 31), the channels 10x8 and 3x3 (overlay 34) and MA_MAX (overlay 101). The
// GDI view draws the screen points, the OpenGL view the list-unit segments;
// both come from here. A segment is drawn only when both its ends have a
// value (PlotValue) and land on a pixel.

#include <functional>
#include <optional>
#include <vector>

#include "platform/WinTypes.h"
#include "render/OverlayScale.h"
#include "render/ScreenSegment.h"

namespace render {

inline constexpr int kMovingAveragesOverlay = 31;
inline constexpr int kMAChannelsOverlay = 34;
inline constexpr int kMAMaxOverlay = 101;
// The bool parameters of overlay 34 that show its channels.
inline constexpr int kMAChannel10x8ShownParam = 1;
inline constexpr int kMAChannel3x3ShownParam = 2;
// MA_MAX's show setting, pen, period and values.
inline constexpr int kMAMaxShownParam = 0;
inline constexpr int kMAMaxPenParam = 0;
inline constexpr int kMAMaxPeriodParam = 0;
inline constexpr int kMAMaxSeries = 101;
// The six averages: bool parameter k shows average k, int parameter 11 + k
// is its period.
inline constexpr int kMovingAverageCount = 6;
inline constexpr int kMovingAveragePeriodParamBase = 11;

// What one line of overlays 31 and 34 reads: its pen, its offset (bars to
// the right; none for the channels) and its values.
struct MovingAverageLine {
    int line;
    int overlay;
    int penParam;
    std::optional<int> offsetParam;
    int series;
};

// Lines 0 to 5 (the averages) and 7 to 10 (the channels); nothing for any
// other number.
std::optional<MovingAverageLine> FindMovingAverageLine(int line);

// The raw value of the line at a bar, as the indicator gives it.
using BarValue = std::function<double(int bar)>;

// The GDI line: from bar lastBar back, bar i at (x_i - s/2 + s x offset, y
// of its value), walking until bar 0 or until the next slot end lies at or
// left of the price area's left edge less 2 x |offset| x s. Bars whose point
// would lie more than a slot right of the price area are passed over
// unread. The result is the runs of points between bars without a value,
// each of at least two points, each drawn as one polyline.
std::vector<std::vector<POINT>> MovingAverageLineRuns(const OverlayScale& scale, int lastBar, int offset,
                                                      const BarValue& value);

// The MA_MAX segments in screen pixels, bar i - 1 to bar i for i from
// lastBar down to 1, stopping after the slot whose end is at or left of the
// price area's left edge.
std::vector<ScreenSegment> MAMaxSegments(const OverlayScale& scale, int lastBar, const BarValue& value);

// A segment of a line in list units (OverlayListTransform).
struct ListSegment {
    double x0;
    double y0;
    double x1;
    double y1;
};
// newest: the segment from bar lastBar to lastBar - 1, which changes with
// every tick and is drawn beside the list. Otherwise the older segments,
// bar i + 1 to bar i for i from lastBar - 2 down to 0, which the list holds.
std::vector<ListSegment> MovingAverageListSegments(int lastBar, int offset, bool newest, bool logScale,
                                                   const BarValue& value);

}  // namespace render
