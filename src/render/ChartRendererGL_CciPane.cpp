// The OpenGL CCI pane: the fixed -300 .. +300 scale of the GDI twin
// (CciScale) drawn as a histogram on the zero line, a plain line, or the
// W-CCI areas between the line and zero, through the CCI list. Unlike the
// GDI twin's, its bars and areas take four of a slot's five units and are
// filled in the shade of their colour, without an outline; the W-CCI line
// joins its neighbour through a one-unit stub.

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "render/CciScale.h"
#include "render/ChartRendererGL.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"

void ChartRendererGL::DrawCCI(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::cci_pane;
    const render::PaneDrawScope pane(m_chart.get(), indicator, kCciType, {kLinePen});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    ScaleLabels(kCciType) = render::CciScaleLabels();
    indicator.ranges[kCciType] = PaneIndicator::ValueRange{render::kCciLimit, -render::kCciLimit};
    if (lastBar < 0) {
        return;
    }
    const render::CciPane prepared =
        render::PrepareCciPane(*m_chart, data, pane.Series().GetBarCount(), rect);
    const LOGPEN line = pane.LinePen(0);
    const auto value = [&](int bar) { return data.Value(kCciSeries, bar); };

    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(line);
    const render::PaneListAxis list = render::MakePaneListAxis(prepared.axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::CCI;
    draw.rows = render::RowsOf(prepared.scale);
    draw.settings.Add(line);
    draw.settings.Add(prepared.up);
    draw.settings.Add(prepared.down);
    draw.settings.Add(prepared.standard ? 1 : 0);
    draw.settings.Add(prepared.asLine ? 1 : 0);
    draw.settings.Add(prepared.period);
    draw.drawBar = [&](int bar) {
        if (prepared.asLine) {
            render::ValueSegment(dc, list.Point(bar - 1), value(bar - 1), list.Point(bar), value(bar));
            return;
        }
        if (bar <= prepared.period) {
            return;
        }
        const double current = value(bar);
        if (!render::IsDrawableValue(current)) {
            return;
        }
        const double end = list.SlotEnd(bar);
        if (prepared.standard) {
            render::ValueBar(dc, end, current, plat::ShadeColor(line.lopnColor));
            return;
        }
        // W-CCI: the area between the segment over four units of the slot
        // and the zero line, in the shade of the colour of this bar's side,
        // then the segment over it and the stub that joins it to the
        // previous bar's.
        const double previous = value(bar - 1);
        if (!render::IsDrawableValue(previous)) {
            render::ValueBar(dc, end, current, plat::ShadeColor(line.lopnColor));
            return;
        }
        const double start = end - (render::kPaneListStep - 1.0);
        render::FillToZero(start, previous, end, current,
                           plat::ShadeColor(current >= 0.0 ? prepared.up : prepared.down));
        render::InFront(1, [&] {
            dc.MoveTo(start - 1.0, previous);
            dc.LineTo(start, previous);
            dc.LineTo(end, current);
        });
    };
    draw.probe = value;
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::CciThreshold(prepared.scale, rect, level, unit);
    });
}
