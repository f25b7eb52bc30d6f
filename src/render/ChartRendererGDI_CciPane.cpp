// The CCI pane: a fixed scale of -300 to +300 drawn as a histogram on the
// zero line, a plain line, or the W-CCI areas between the line and zero.

#include <array>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "render/CciScale.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"

void ChartRendererGDI::DrawCCI(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::cci_pane;
    // The scope converts to false when there is nothing to draw the pane with, and the method then
    // returns.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kCciType, rect, {kLinePen});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const LOGPEN& lineLog = pane.PenSetting(0);

    // The labels and the fixed range of -kCciLimit .. +kCciLimit are written before the lastBar
    // check, so the legend and cursor readout have them even when no bar is drawn.
    ScaleLabels(kCciType) = render::CciScaleLabels();
    indicator.ranges[kCciType] = PaneIndicator::ValueRange{render::kCciLimit, -render::kCciLimit};
    // A negative lastBar means no bar to draw; the labels and range above still stand.
    if (lastBar < 0) {
        return;
    }

    const render::CciPane prepared =
        render::PrepareCciPane(*m_chart, data, pane.Series().GetBarCount(), rect);
    const render::CciScale& scale = prepared.scale;
    const double zero = scale.ZeroLine();
    const render::PaneBarAxis& axis = prepared.axis;
    const int s = axis.spacing;
    const auto value = [&](int bar) { return data.Value(kCciSeries, bar); };

    render::WalkPaneBars(axis, lastBar, 0, [&](int bar, long long x) {
        if (prepared.asLine) {
            // The line, from the second bar on, corners at the slot centres.
            if (bar <= 0) {
                return;
            }
            const double to = value(bar);
            const double from = value(bar - 1);
            if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
                // s / 2 is integer division before the conversion, so with s = 7 the corners fall
                // 3 pixels left of each slot's right edge.
                const double half = s / 2;
                render::GuardedLine(m_target, static_cast<double>(x - s) - half, scale.Y(from),
                                    static_cast<double>(x) - half, scale.Y(to));
            }
            return;
        }
        // Bars up to the period are not drawn; with period 20 the histogram starts at bar 21.
        if (bar <= prepared.period) {
            return;
        }
        const double current = value(bar);
        if (!render::IsDrawableValue(current)) {
            return;
        }
        const double yc = scale.Y(current);
        // Standard mode draws a bar from the zero line to the value in the line pen's colour.
        if (prepared.standard) {
            render::ZeroBasedBar(m_target, x - s, x, yc, zero, lineLog.lopnColor);
            return;
        }
        // W-CCI: the area between the segment and the zero line, in the
        // colour of this bar's side, then the segment along the slot's edges.
        const double previous = value(bar - 1);
        const std::optional<int> rowC = render::ToPixel(yc);
        const std::optional<int> rowZ = render::ToPixel(zero);
        if (!rowC || !rowZ) {
            return;
        }
        // A zero-width slot, or a value on the zero row, leaves no area to fill, so a plain bar
        // stands in for it.
        if (s == 0 || *rowC == *rowZ) {
            render::ZeroBasedBar(m_target, x - s, x, yc, zero, lineLog.lopnColor);
        } else if (render::IsDrawableValue(previous)) {
            const double yp = scale.Y(previous);
            const std::optional<POINT> c1 = render::ToPoint(static_cast<double>(x - s), zero);
            const std::optional<POINT> c2 = render::ToPoint(static_cast<double>(x - s), yp);
            const std::optional<POINT> c3 = render::ToPoint(static_cast<double>(x), yc);
            const std::optional<POINT> c4 = render::ToPoint(static_cast<double>(x), zero);
            if (c1 && c2 && c3 && c4) {
                // Screen y grows downward, so yc <= zero means the value is at or above zero and
                // takes the up colour.
                const COLORREF fill = yc <= zero ? prepared.up : prepared.down;
                const std::array<POINT, 4> corners{*c1, *c2, *c3, *c4};
                const plat::GdiPen previousPen =
                    m_target.SelectPen(plat::CreatePen(PS_SOLID, 1, plat::ShadeColor(fill)));
                m_target.MoveTo(corners[0].x, corners[0].y);
                // k runs to corners.size() inclusive, and k % 4 brings the last step back to the
                // first corner, closing the outline.
                for (std::size_t k = 1; k <= corners.size(); ++k) {
                    const POINT& corner = corners[k % corners.size()];
                    m_target.LineTo(corner.x, corner.y);
                }
                // The fill uses the bar's colour; the outline drawn before it uses a shade of that
                // colour.
                render::FillPolygon(m_target, corners, plat::CreateSolidBrush(fill));
                m_target.SelectPen(previousPen);
            }
        }
        // The segment from the previous value to this one is drawn over the area along the slot's
        // edges.
        if (render::IsDrawableValue(previous)) {
            render::GuardedLine(m_target, static_cast<double>(x), yc, static_cast<double>(x - s),
                                scale.Y(previous));
        }
    });

    // Thresholds come last so that their lines and labels lie over the bars.
    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::CciThreshold(scale, rect, level, unit);
    });
}
