// The GDI ribbon: eight lines in graded colours, drawn for the price-pane
// overlay on the price scale and for the ribbon pane on the range of its
// visible lines, which the pane's scale labels then show.

#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayGdiPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/RibbonGeometry.h"

namespace {

// The ribbon of the indicator's type in area: the eight lines as prepared;
// nothing before the first bar. The figure, for the pane's labels and range.
render::RibbonFigure DrawRibbonLines(plat::GdiCanvas& canvas, CChart& chart, const TRAPI::DrawnData& series,
                                     const RECT& plotRect, int lastBar,
                                     const render::OverlayIndicator& ribbon, int type, const RECT& area) {
    const render::RibbonValue value = [&ribbon](int code, int bar) { return ribbon.Value(code, bar); };
    const render::OverlayScale scale = render::ChartOverlayScale(chart, plotRect, series.GetBarCount());
    const render::RibbonFigure figure = render::PrepareRibbon(
        scale, value, type, ribbon.Pen(render::kRibbonFastPen), ribbon.Pen(render::kRibbonSlowPen), area.left,
        lastBar, chart.GetPriceDecimals());
    if (lastBar < 0) {
        return figure;
    }
    for (int line = 0; line < render::kRibbonLineCount; ++line) {
        render::DrawOverlayRuns(
            canvas, figure.pens[static_cast<std::size_t>(line)], area,
            render::RibbonLineRuns(scale, area, lastBar, value, type, line, figure.range));
    }
    return figure;
}

}  // namespace

void ChartRendererGDI::DrawRibbonOverlay(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator ribbon(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRibbonOverlay);
    DrawRibbonLines(m_target, *m_chart, *series, m_plotRect, lastBar, ribbon, render::kRibbonOverlay,
                    m_chart->GetRect(kRegionPriceArea));
}

void ChartRendererGDI::DrawRBN(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator ribbon(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRibbonPaneType, indicator.pane, indicator.position);
    const render::RibbonFigure figure = DrawRibbonLines(m_target, *m_chart, *series, m_plotRect, lastBar,
                                                        ribbon, render::kRibbonPaneType, rect);
    ScaleLabels(render::kRibbonPaneType) = figure.labels;
    // The scale pair the cursor readout reads: the range just drawn.
    if (figure.range) {
        indicator.ranges[render::kRibbonPaneType] =
            PaneIndicator::ValueRange{figure.range->max, figure.range->min};
    }
}
