#pragma once

// The drawing steps the GDI pane drawers share: their pens, guarded lines,
// bars standing on a zero line, shaded fills and the loop over the four
// threshold lines. Every double reaches the canvas through PixelGuard.

#include <optional>
#include <span>
#include <vector>

#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"
#include "render/PaneScale.h"

class CChart;
class ChartRendererGDI;

namespace render {

class PaneIndicatorData;

// How the pane drawers place the chart's bars: the plot's edges, the
// scroll, the spacing (at least one pixel, as the chart lays it out) and the
// bar count.
PaneBarAxis MakePaneBarAxis(const CChart& chart, int barCount);

// A line pen of an indicator: its style made geometric, its width and a
// solid brush of its colour.
plat::GdiPen GeometricLinePen(const LOGPEN& pen);

// A line from (x1, y1) to (x2, y2), each truncated toward zero; nothing
// when a coordinate makes no pixel.
void GuardedLine(plat::GdiCanvas& canvas, double x1, double y1, double x2, double y2);

// A rectangle between the two rows (in either order) from left to right,
// filled with the colour and outlined 1 pixel wide in its shade colour.
void ShadedRectangle(plat::GdiCanvas& canvas, long long left, long long right, double y1, double y2,
                     COLORREF fill);

// A bar on the zero line in the slot [left, right]: with no width a
// vertical line at right in the current pen, on the zero line's row a
// horizontal line along it in the current pen, otherwise a shaded
// rectangle between the rows of value and zero.
void ZeroBasedBar(plat::GdiCanvas& canvas, long long left, long long right, double y, double zero,
                  COLORREF fill);

// Points appended only when both coordinates make pixels.
void AppendPoint(std::vector<POINT>& points, double x, double y);

// Polyline through the points in the pen; nothing for an empty list.
void PolylineIn(plat::GdiCanvas& canvas, const plat::GdiPen& pen, std::span<const POINT> points);

// A filled polygon region (ALTERNATE) in the brush, without an outline.
void FillPolygon(plat::GdiCanvas& canvas, std::span<const POINT> points, const plat::GdiBrush& brush);

// Threshold lines 1 to 4 of the usual parameter ids (shown flag, level,
// unit and pen under 100 to 103): place(level, unit) answers where each
// shown one lies and what it reads.
template <class Place>
void DrawPaneThresholds(ChartRendererGDI& renderer, const PaneIndicatorData& data, const RECT& rect,
                        Place&& place);

// One threshold line at its place, skipped when its y makes no pixel.
void DrawThresholdAt(ChartRendererGDI& renderer, const RECT& rect, const ThresholdPlace& place,
                     const LOGPEN& pen);

}  // namespace render

#include "render/ChartRendererGDI.h"
#include "render/PaneIndicatorData.h"

namespace render {

template <class Place>
void DrawPaneThresholds(ChartRendererGDI& renderer, const PaneIndicatorData& data, const RECT& rect,
                        Place&& place) {
    ForEachShownThreshold(data, [&](double level, int unit, const LOGPEN& pen) {
        DrawThresholdAt(renderer, rect, place(level, unit), pen);
    });
}

}  // namespace render
