// The OpenGL ribbon: the eight graded lines of the ribbon geometry
// (RibbonGeometry) through a display list in list units, for the ribbon
// pane (type 25, on the visible range of its lines, in the chart's RBN list)
// and for the overlay in the price pane (code 41, on the price scale, in a
// list of its own beside the chart, so that neither replays the other's
// lines). Each segment joins a bar to the one before it, from seven to two
// list units left of the end of the bar's slot.

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayGLPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayListKeys.h"
#include "render/OverlayScale.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PixelGuard.h"
#include "render/RibbonGeometry.h"

namespace {

// Where a segment starts and ends, in list units left of its bar's slot end.
constexpr double kSegmentStart = 7.0;
constexpr double kSegmentEnd = 2.0;

// The segments of the eight lines for the bars from newest down to oldest
// (each joining bar i - 1 to bar i), later lines over earlier ones as the
// GDI view paints them; a bar without a value breaks its line.
void DrawRibbonSegments(GL::DrawContext& dc, const render::RibbonFigure& figure,
                        const render::RibbonValue& value, int code, bool logScale,
                        const std::function<double(int bar)>& slotEnd,
                        const std::function<LOGPEN(const LOGPEN&)>& linePen, int newest, int oldest) {
    for (int line = 0; line < render::kRibbonLineCount; ++line) {
        const int series = render::RibbonSeries(code, line);
        render::InFront(line, [&] {
            dc.SelectPen(linePen(figure.pens[static_cast<std::size_t>(line)]));
            for (int bar = newest; bar >= oldest && bar >= 1; --bar) {
                const std::optional<double> from = render::PlotValue(value(series, bar - 1), logScale);
                const std::optional<double> to = render::PlotValue(value(series, bar), logScale);
                if (from && to) {
                    const double end = slotEnd(bar);
                    dc.MoveTo(end - kSegmentStart, *from);
                    dc.LineTo(end - kSegmentEnd, *to);
                }
            }
        });
    }
}

}  // namespace

void ChartRendererGL::DrawRibbon(int lastBar, int code, PaneIndicator* indicator, RECT rect) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const bool pane = indicator != nullptr;
    const std::uint32_t chartId = static_cast<std::uint32_t>(m_chart->GetChartId());
    const render::OverlayIndicator ribbon =
        pane ? render::OverlayIndicator(*series, chartId, code, indicator->pane, indicator->position)
             : render::OverlayIndicator(*series, chartId, code);
    const render::RibbonValue value = [&ribbon](int seriesCode, int bar) {
        return ribbon.Value(seriesCode, bar);
    };
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::RibbonFigure figure = render::PrepareRibbon(
        scale, value, code, ribbon.Pen(render::kRibbonFastPen), ribbon.Pen(render::kRibbonSlowPen), rect.left,
        lastBar, m_chart->GetPriceDecimals());
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const LOGPEN previous = dc.Pen();

    if (pane) {
        ScaleLabels(code) = figure.labels;
        if (!figure.range) {
            return;
        }
        const render::RibbonRange& range = *figure.range;
        indicator->ranges[code] = PaneIndicator::ValueRange{range.max, range.min};
        const render::PaneListAxis list =
            render::MakePaneListAxis(render::MakePaneBarAxis(*m_chart, series->GetBarCount()));
        // Over the full height of the pane; a flat ribbon lies on one row.
        const double perUnit = render::ScaleOf(rect.bottom - rect.top, range.max - range.min);
        render::PaneListedDraw draw;
        draw.layer = ChartLayer::RBN;
        draw.rows = render::PaneRows{rect.top + range.max * perUnit, -perUnit};
        for (const LOGPEN& pen : figure.pens) {
            draw.settings.Add(pen);
        }
        draw.drawBars = [&](int newest, int oldest) {
            DrawRibbonSegments(
                dc, figure, value, code, false, [&list](int bar) { return list.SlotEnd(bar); },
                [](const LOGPEN& pen) { return render::PaneLinePen(pen); }, newest, oldest);
        };
        draw.probe = [&](int bar) { return value(code, bar); };
        render::DrawPaneThroughList(*this, *m_chart, *series, *indicator, rect, lastBar, draw);
        dc.SelectPen(previous);
        return;
    }

    // The overlay lists hold bar i's slot centre at 5 i.
    const auto slotEnd = [](int bar) { return render::kReferenceBarSpacing * (bar + 0.5); };
    const auto drawBars = [&](int newest, int oldest) {
        DrawRibbonSegments(
            dc, figure, value, code, scale.logScale, slotEnd,
            [](const LOGPEN& pen) { return render::OverlayGLPen(pen); }, newest, oldest);
    };
    render::SettingsFingerprint settings;
    for (const LOGPEN& pen : figure.pens) {
        settings.Add(pen);
    }
    // A new calculation over the same bars (another period) compiles anew.
    for (const int bar : render::PaneListProbeBars(lastBar, 1)) {
        settings.Add(std::bit_cast<long long>(value(code, bar)));
        settings.Add(
            std::bit_cast<long long>(value(render::RibbonSeries(code, render::kRibbonLineCount - 1), bar)));
    }
    render::ListedDraw draw;
    draw.slot = render::SideSlot(render::RibbonOverlayListSlot(m_chart));
    draw.key = render::OverlayListKeyOf(*m_chart, *series, scale, lastBar, settings);
    draw.transform = [&scale](bool) { return render::OverlayListTransform(scale); };
    draw.newest = [&] { drawBars(lastBar, lastBar); };
    draw.older = [&] { drawBars(lastBar - 1, 1); };
    render::DrawThroughList(m_target, scale.priceArea, draw);
    dc.SelectPen(previous);
}

void ChartRendererGL::DrawRibbonOverlay(int lastBar) {
    if (m_chart) {
        DrawRibbon(lastBar, render::kRibbonOverlay, nullptr, m_chart->GetRect(kRegionPriceArea));
    }
}

void ChartRendererGL::DrawRBN(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawRibbon(lastBar, render::kRibbonPaneType, &indicator, rect);
}
