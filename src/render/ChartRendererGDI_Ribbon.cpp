// The GDI ribbon: eight lines in graded colours, drawn for the price-pane
// overlay on the price scale and for the ribbon pane on the range of its
// visible lines, which the pane's scale labels then show.

#include <memory>
#include <optional>
#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayGdiPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/RibbonGeometry.h"

namespace {

// The eight lines; for a pane, the range they were scaled to.
std::optional<render::RibbonRange> DrawRibbonLines(plat::GdiCanvas& canvas, CChart& chart, const RECT& plotRect,
                                                   int lastBar, int type, const LOGPEN& pen0, const LOGPEN& pen1,
                                                   int pane, int slot, const RECT& area) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series || lastBar < 0) {
        return std::nullopt;
    }
    const render::OverlayIndicator ribbon(*series, static_cast<std::uint32_t>(chart.GetChartId()), type, pane,
                                          slot);
    const render::RibbonValue value = [&ribbon](int code, int bar) { return ribbon.Value(code, bar); };
    const render::OverlayScale scale = render::ChartOverlayScale(chart, plotRect, series->GetBarCount());
    std::optional<render::RibbonRange> range;
    if (type == render::kRibbonPaneType) {
        range = render::RibbonPaneRange(scale, area.left, lastBar, value, type);
    }
    for (int line = 0; line < render::kRibbonLineCount; ++line) {
        LOGPEN pen = pen0;
        pen.lopnColor = render::RibbonLineColor(line, pen0.lopnColor, pen1.lopnColor);
        render::DrawOverlayRuns(canvas, pen, area,
                                render::RibbonLineRuns(scale, area, lastBar, value, type, line, range));
    }
    return range;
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
    DrawRibbon(lastBar, render::kRibbonOverlay, ribbon.Pen(render::kRibbonFastPen),
               ribbon.Pen(render::kRibbonSlowPen), render::kOverlayPane, render::kOverlaySlot,
               m_chart->GetRect(kRegionPriceArea));
}

void ChartRendererGDI::DrawRibbon(int lastBar, int type, LOGPEN pen0, LOGPEN pen1, int pane, int slot, RECT area) {
    if (!m_chart) {
        return;
    }
    const std::optional<render::RibbonRange> range =
        DrawRibbonLines(m_target, *m_chart, m_plotRect, lastBar, type, pen0, pen1, pane, slot, area);
    if (type == render::kRibbonPaneType) {
        ScaleLabels(render::kRibbonPaneType) = render::RibbonPaneLabels(range, m_chart->GetPriceDecimals());
    }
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
    DrawRibbon(lastBar, render::kRibbonPaneType, ribbon.Pen(render::kRibbonFastPen),
               ribbon.Pen(render::kRibbonSlowPen), indicator.pane, indicator.position, rect);
    // The scale pair the cursor readout reads: the range just drawn.
    const std::optional<render::RibbonRange> range = render::RibbonPaneRange(
        render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount()), rect.left, lastBar,
        [&ribbon](int code, int bar) { return ribbon.Value(code, bar); }, render::kRibbonPaneType);
    if (range) {
        indicator.ranges[render::kRibbonPaneType] = PaneIndicator::ValueRange{range->max, range->min};
    }
}
