// The OpenGL ribbon in the price pane: the eight graded lines of the ribbon
// geometry in screen pixels over the visible bars. The indicator panes'
// OpenGL ribbon drawer, which caches the older segments in the chart's
// ribbon list, takes this over once it exists.

#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayGLPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/RibbonGeometry.h"

void ChartRendererGL::DrawRibbonOverlay(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator ribbon(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRibbonOverlay);
    const LOGPEN pen0 = ribbon.Pen(0);
    const LOGPEN pen1 = ribbon.Pen(1);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::RibbonValue value = [&ribbon](int code, int bar) { return ribbon.Value(code, bar); };
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::ScissorScope scissor(scale.priceArea, m_target.GetViewport());
    const LOGPEN previous = dc.Pen();
    for (int line = 0; line < render::kRibbonLineCount; ++line) {
        LOGPEN pen = pen0;
        pen.lopnColor = render::RibbonLineColor(line, pen0.lopnColor, pen1.lopnColor);
        dc.SelectPen(render::OverlayGLPen(pen));
        for (const std::vector<POINT>& run : render::RibbonLineRuns(scale, scale.priceArea, lastBar, value,
                                                                    render::kRibbonOverlay, line, std::nullopt)) {
            dc.Polyline(run.data(), static_cast<int>(run.size()));
        }
    }
    dc.SelectPen(previous);
}
