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
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::RibbonValue value = [&ribbon](int code, int bar) { return ribbon.Value(code, bar); };
    const render::RibbonFigure figure = render::PrepareRibbon(
        scale, value, render::kRibbonOverlay, ribbon.Pen(render::kRibbonFastPen),
        ribbon.Pen(render::kRibbonSlowPen), scale.priceArea.left, lastBar, m_chart->GetPriceDecimals());
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::ScissorScope scissor(scale.priceArea, m_target.GetViewport());
    const LOGPEN previous = dc.Pen();
    for (int line = 0; line < render::kRibbonLineCount; ++line) {
        dc.SelectPen(render::OverlayGLPen(figure.pens[static_cast<std::size_t>(line)]));
        for (const std::vector<POINT>& run : render::RibbonLineRuns(scale, scale.priceArea, lastBar, value,
                                                                    render::kRibbonOverlay, line, std::nullopt)) {
            dc.Polyline(run.data(), static_cast<int>(run.size()));
        }
    }
    dc.SelectPen(previous);
}
