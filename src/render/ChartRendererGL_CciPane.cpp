// The OpenGL CCI pane: the fixed -300 .. +300 scale of the GDI twin
// (CciScale) drawn as a histogram on the zero line, a plain line, or the
// W-CCI areas between the line and zero, through the CCI list.

#include <cstdint>
#include <memory>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/CciScale.h"
#include "render/ChartRendererGL.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"

void ChartRendererGL::DrawCCI(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::cci_pane;
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()), kCciType,
                                         indicator.pane, indicator.position);
    ScaleLabels(kCciType) = render::CciScaleLabels();
    indicator.ranges[kCciType] = PaneIndicator::ValueRange{render::kCciLimit, -render::kCciLimit};
    if (lastBar < 0) {
        return;
    }
    const render::CciScale scale(rect.top, rect.bottom);
    const LOGPEN line = render::PaneLinePen(data.Pen(kLinePen));
    const COLORREF up = data.Color(kUpColor);
    const COLORREF down = data.Color(kDownColor);
    const bool standard = data.Bool(kStandardDisplay);
    const int calculation = data.Int(kCalculationType);
    const int period = data.Int(kPeriod);
    const bool asLine = standard && calculation != 0;
    const auto value = [&](int bar) { return data.Value(kCciSeries, bar); };

    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(line);
    const render::PaneListAxis list =
        render::MakePaneListAxis(render::MakePaneBarAxis(*m_chart, series->GetBarCount()));
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::CCI;
    draw.rows = render::RowsOf(scale);
    draw.settings.Add(line);
    draw.settings.Add(up);
    draw.settings.Add(down);
    draw.settings.Add(standard ? 1 : 0);
    draw.settings.Add(asLine ? 1 : 0);
    draw.settings.Add(period);
    draw.drawBar = [&](int bar) {
        if (asLine) {
            render::ValueSegment(dc, list.Point(bar - 1), value(bar - 1), list.Point(bar), value(bar));
            return;
        }
        if (bar <= period) {
            return;
        }
        const double current = value(bar);
        if (!render::IsDrawableValue(current)) {
            return;
        }
        const double end = list.SlotEnd(bar);
        if (standard) {
            render::ValueBar(dc, end, current, line.lopnColor);
            return;
        }
        // W-CCI: the area between the slot's segment and the zero line in
        // the colour of this bar's side, then the segment over it.
        const double previous = value(bar - 1);
        if (!render::IsDrawableValue(previous)) {
            render::ValueBar(dc, end, current, line.lopnColor);
            return;
        }
        const double start = end - render::kPaneListStep;
        render::FillToZero(start, previous, end, current, current >= 0.0 ? up : down);
        render::InFront(1, [&] {
            dc.MoveTo(start, previous);
            dc.LineTo(end, current);
        });
    };
    draw.probe = value;
    render::DrawPaneThroughList(*this, *m_chart, *series, indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::CciThreshold(scale, rect, level, unit);
    });
}
