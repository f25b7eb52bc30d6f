/*
 * Holds the GDI pane drawers' shared steps. Every coordinate is first turned into a pixel through
 * ToPixel or ToPoint. A line, bar or rectangle is drawn only when each of its coordinates
 * converts, so one value out of range drops the whole shape.
 */
#include "render/PaneGdiDrawing.h"

#include <algorithm>
#include <cmath>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/PixelGuard.h"

namespace render {

PaneBarAxis MakePaneBarAxis(const CChart& chart, int barCount) {
    // The bars line up on the price area's edges, whatever pane they are drawn in.
    const RECT& plot = chart.GetRect(kRegionPriceArea);
    PaneBarAxis axis;
    axis.plotLeft = plot.left;
    axis.plotRight = plot.right;
    axis.scrollX = chart.GetScrollX();
    // The chart lays a spacing below one pixel out one pixel per bar.
    axis.spacing = std::max(1, chart.GetBarSpacingValue());
    axis.barCount = barCount;
    return axis;
}

plat::GdiPen GeometricLinePen(const LOGPEN& pen) {
    const LOGBRUSH brush{BS_SOLID, pen.lopnColor, 0};
    // A negative width is clamped to 0, and the hatch field plays no part for a BS_SOLID brush.
    return plat::ExtCreatePen(PS_GEOMETRIC | pen.lopnStyle, static_cast<DWORD>(std::max(0, pen.lopnWidth.x)),
                              brush);
}

void GuardedLine(plat::GdiCanvas& canvas, double x1, double y1, double x2, double y2) {
    const std::optional<POINT> from = ToPoint(x1, y1);
    const std::optional<POINT> to = ToPoint(x2, y2);
    if (!from || !to) {
        return;
    }
    canvas.MoveTo(from->x, from->y);
    canvas.LineTo(to->x, to->y);
}

void ShadedRectangle(plat::GdiCanvas& canvas, long long left, long long right, double y1, double y2,
                     COLORREF fill) {
    const std::optional<int> l = ToPixel(static_cast<double>(left));
    const std::optional<int> r = ToPixel(static_cast<double>(right));
    const std::optional<int> a = ToPixel(y1);
    const std::optional<int> b = ToPixel(y2);
    if (!l || !r || !a || !b) {
        return;
    }
    const plat::GdiBrush previousBrush = canvas.SelectBrush(plat::CreateSolidBrush(fill));
    const plat::GdiPen previousPen = canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, plat::ShadeColor(fill)));
    // The rows are ordered so the rectangle is the same whichever row holds the value. The
    // previous pen and brush are selected again afterwards, so the caller's selection survives.
    canvas.Rectangle(RECT{*l, std::min(*a, *b), *r, std::max(*a, *b)});
    canvas.SelectPen(previousPen);
    canvas.SelectBrush(previousBrush);
}

void ZeroBasedBar(plat::GdiCanvas& canvas, long long left, long long right, double y, double zero,
                  COLORREF fill) {
    const std::optional<int> row = ToPixel(y);
    const std::optional<int> zeroRow = ToPixel(zero);
    if (!row || !zeroRow) {
        return;
    }
    // The zero-width case is tested first, so it wins even on the zero row: left = right = 40
    // draws a vertical line at x 40 from the value's row to zero's.
    if (left == right) {
        GuardedLine(canvas, static_cast<double>(right), *row, static_cast<double>(right), *zeroRow);
    } else if (*row == *zeroRow) {
        GuardedLine(canvas, static_cast<double>(left), *zeroRow, static_cast<double>(right), *zeroRow);
    } else {
        ShadedRectangle(canvas, left, right, *row, *zeroRow, fill);
    }
}

void AppendPoint(std::vector<POINT>& points, double x, double y) {
    // A point that fails is dropped alone, so a polyline through the list joins its neighbours
    // across it.
    if (const std::optional<POINT> point = ToPoint(x, y)) {
        points.push_back(*point);
    }
}

void PolylineIn(plat::GdiCanvas& canvas, const plat::GdiPen& pen, std::span<const POINT> points) {
    if (points.empty()) {
        return;
    }
    canvas.SelectPen(pen);
    canvas.Polyline(points);
}

void FillPolygon(plat::GdiCanvas& canvas, std::span<const POINT> points, const plat::GdiBrush& brush) {
    // With ALTERNATE, a self-crossing outline fills by the even-odd rule.
    const plat::GdiRegion region = plat::CreatePolygonRgn(points, ALTERNATE);
    canvas.FillRgn(region, brush);
}

void DrawThresholdAt(ChartRendererGDI& renderer, const RECT& rect, const ThresholdPlace& place,
                     const LOGPEN& pen) {
    const std::optional<int> y = ToPixel(place.y);
    if (!y) {
        return;
    }
    renderer.DrawThresholdLine(rect.left, rect.right, *y, place.label, pen);
}

}  // namespace render
