// The OpenGL ribbon pane: the eight graded lines of the ribbon geometry on
// the visible range of its lines, as the GDI twin scales them
// (RibbonGeometry), through the RBN list in value units.

#include <cstdint>
#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayIndicator.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PixelGuard.h"
#include "render/RibbonGeometry.h"

// Builds the ribbon pane's indicator and figure, publishes its scale labels and value range on the
// pane, then hands the drawing to DrawPaneThroughList with a per-bar callback that joins each bar
// to the one before it.
void ChartRendererGL::DrawRBN(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator ribbon(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRibbonPaneType, indicator.pane, indicator.position);
    const render::RibbonValue value = [&ribbon](int code, int bar) { return ribbon.Value(code, bar); };
    const render::RibbonFigure figure = render::PrepareRibbon(
        render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount()), value,
        render::kRibbonPaneType, ribbon.Pen(render::kRibbonFastPen), ribbon.Pen(render::kRibbonSlowPen),
        rect.left, lastBar, m_chart->GetPriceDecimals());
    // The labels are stored before the range check, so a ribbon with no range still publishes its
    // labels and then draws nothing.
    ScaleLabels(render::kRibbonPaneType) = figure.labels;
    if (!figure.range) {
        return;
    }
    const render::RibbonRange& range = *figure.range;
    // ValueRange is filled high first, then low, as the other panes fill it.
    indicator.ranges[render::kRibbonPaneType] = PaneIndicator::ValueRange{range.max, range.min};

    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list =
        render::MakePaneListAxis(render::MakePaneBarAxis(*m_chart, series->GetBarCount()));
    // A flat ribbon lies on one row.
    const double perUnit = render::ScaleOf(rect.bottom - rect.top, range.max - range.min);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::RBN;
    // Rows start at rect.top + max * perUnit and step by -perUnit, so a value v lands at rect.top
    // + (max - v) * perUnit: max on the pane's top edge and min on its bottom. With a 100-pixel
    // pane over 10 to 20 and perUnit 10, the value 15 lands 50 pixels below the top.
    draw.rows = render::PaneRows{rect.top + range.max * perUnit, -perUnit};
    for (const LOGPEN& pen : figure.pens) {
        draw.settings.Add(pen);
    }
    // A line whose value is missing at either end of the segment is skipped for this bar only,
    // which leaves a gap in that line alone. PlotValue is called without the log scale because the
    // pane uses the ribbon's own linear range.
    draw.drawBar = [&](int bar) {
        for (int line = 0; line < render::kRibbonLineCount; ++line) {
            const int code = render::RibbonSeries(render::kRibbonPaneType, line);
            const std::optional<double> from = render::PlotValue(value(code, bar - 1), false);
            const std::optional<double> to = render::PlotValue(value(code, bar), false);
            if (!from || !to) {
                continue;
            }
            // Later lines over earlier ones, as the GDI view paints them.
            render::InFront(line, [&] {
                dc.SelectPen(render::PaneLinePen(figure.pens[static_cast<std::size_t>(line)]));
                dc.MoveTo(list.Point(bar - 1), *from);
                dc.LineTo(list.Point(bar), *to);
            });
        }
    };
    // The probe reads the series whose code is the pane type itself.
    draw.probe = [&](int bar) { return value(render::kRibbonPaneType, bar); };
    render::DrawPaneThroughList(*this, *m_chart, *series, indicator, rect, lastBar, draw);
}
