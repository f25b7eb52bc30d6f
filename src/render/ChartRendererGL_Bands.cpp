// The OpenGL band family (Bollinger bands, Donchian channel, Keltner bands,
// advantage lines, alligator) and the historical averages, each through the
// chart's list of the overlay in list units.

#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/BandOverlays.h"
#include "render/ChartRendererGL.h"
#include "render/HistoricalAverages.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayGLPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/SeasonalWalk.h"
#include "trading/TradingApi.h"

namespace {

// The segments in the pen, under the caller's transform.
void DrawSegments(GL::DrawContext& dc, const LOGPEN& pen, const std::vector<render::ListSegment>& segments) {
    // With nothing to draw it returns before touching the pen, so the context's pen stays as the
    // caller left it.
    if (segments.empty()) {
        return;
    }
    // The old pen is kept and put back after the loop, so later drawing on the same context does
    // not inherit this overlay's pen.
    const LOGPEN previous = dc.SelectPen(render::OverlayGLPen(pen));
    for (const render::ListSegment& segment : segments) {
        dc.MoveTo(segment.x0, segment.y0);
        dc.LineTo(segment.x1, segment.y1);
    }
    dc.SelectPen(previous);
}

// Builds the settings fingerprint from each line's pen, every int parameter and every double
// parameter scaled by a million and truncated. For example, 2.0 gives 2000000, and 2.0000004 gives
// 2000000 too, so a change below a millionth leaves the fingerprint as it was.
render::SettingsFingerprint BandSettings(const render::OverlayIndicator& indicator,
                                         const std::vector<render::BandLine>& lines) {
    render::SettingsFingerprint settings;
    for (const render::BandLine& line : lines) {
        settings.Add(indicator.Pen(line.penParam));
    }
    for (int param = 0; param < render::kBandIntParams; ++param) {
        settings.Add(indicator.Int(param));
    }
    for (int param = 0; param < render::kBandDoubleParams; ++param) {
        settings.Add(static_cast<long long>(indicator.Double(param) * 1e6));
    }
    return settings;
}

// Shared by the five band overlays. It returns without chart data. Otherwise it hands
// render::DrawThroughList a layer slot, a key, a transform and two drawing callbacks, one for the
// newest part and one for the older part.
void DrawBandOverlay(ChartRendererGL& renderer, CChart& chart, int lastBar, int overlay, ChartLayer layer) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator indicator(*series, static_cast<std::uint32_t>(chart.GetChartId()),
                                             overlay);
    const std::vector<render::BandLine> lines = render::BandLinesOf(overlay);
    const render::OverlayScale scale =
        render::ChartOverlayScale(chart, renderer.GetPlotRect(), series->GetBarCount());
    GL::DrawContext dc;
    dc.Attach(&renderer.Target());
    // Each call draws every band line in its own pen. The flag is passed on to
    // MovingAverageListSegments, and the start index is always 0.
    const auto drawLines = [&](bool newest) {
        for (const render::BandLine& line : lines) {
            DrawSegments(dc, indicator.Pen(line.penParam),
                         render::MovingAverageListSegments(lastBar, 0, newest, scale.logScale,
                                                           render::BandLineValue(indicator, line)));
        }
    };
    render::ListedDraw draw;
    draw.slot = render::LayerSlot(chart.GetLayerCaches(), layer);
    // The key combines the chart, the series, the scale, lastBar and the settings fingerprint, so
    // a change to any pen or parameter gives a different key.
    draw.key = render::OverlayListKeyOf(chart, *series, scale, lastBar, BandSettings(indicator, lines));
    // The transform ignores its flag and always derives from the same scale.
    draw.transform = [&scale](bool) { return render::OverlayListTransform(scale); };
    // These lambdas capture locals by reference, so they hold only until this function returns;
    // the shown call that uses them is DrawThroughList on the next lines.
    draw.newest = [&] { drawLines(true); };
    draw.older = [&] { drawLines(false); };
    render::DrawThroughList(renderer.Target(), scale.priceArea, draw);
}

}  // namespace

// Each band method does nothing without a chart and differs from the others only in the overlay
// code and the cache layer it uses.
void ChartRendererGL::DrawBollingerBands(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(*this, *m_chart, lastBar, render::kBollingerOverlay, ChartLayer::BB);
    }
}

void ChartRendererGL::DrawDonchianChannel(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(*this, *m_chart, lastBar, render::kDonchianOverlay, ChartLayer::DON);
    }
}

void ChartRendererGL::DrawKeltnerBands(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(*this, *m_chart, lastBar, render::kKeltnerOverlay, ChartLayer::KLT);
    }
}

void ChartRendererGL::DrawAdvantageLines(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(*this, *m_chart, lastBar, render::kAdvantageOverlay, ChartLayer::ADV);
    }
}

void ChartRendererGL::DrawAlligator(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(*this, *m_chart, lastBar, render::kAlligatorOverlay, ChartLayer::ALLI);
    }
}

// lastBar is unused: the lines are drawn up to an end index of their own, and the key below is
// built from the series' last bar instead.
void ChartRendererGL::DrawHistoricalAverages(int /*lastBar*/) {
    if (!m_chart ||
        !render::HistoricalAveragesApply(m_chart->GetTimeFrameMode(), m_chart->GetTimeFrameMinutes())) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    // At least two bars are needed; with fewer, nothing is drawn.
    if (!series || series->GetBarCount() < 2) {
        return;
    }
    const render::OverlayIndicator seasonal(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                            render::kSeasonalType);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    // The lines run to the symbol's expiration.
    const int end = render::HistoricalAverageLastIndex(series->GetBarCount(),
                                                       render::ExpirationBar(*m_chart, m_api.get(), *series));
    // Each line's shown flag, pen and years go into the fingerprint, hidden lines included, and
    // the end index goes in as well, so a new expiration bar changes the key.
    render::SettingsFingerprint settings;
    for (const render::HistoricalAverageLine& line : render::HistoricalAverageLines()) {
        settings.Add(seasonal.Bool(line.shownParam) ? 1 : 0);
        settings.Add(seasonal.Pen(line.penParam));
        settings.Add(seasonal.Int(line.yearsParam));
    }
    settings.Add(end);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    render::ListedDraw draw;
    draw.slot = render::LayerSlot(m_chart->GetLayerCaches(), ChartLayer::HISTAVG);
    draw.key = render::OverlayListKeyOf(*m_chart, *series, scale, series->GetBarCount() - 1, settings);
    draw.transform = [&scale](bool) { return render::OverlayListTransform(scale); };
    // Only the older callback is set here; no newest part is given.
    draw.older = [&] {
        for (const render::HistoricalAverageLine& line : render::HistoricalAverageLines()) {
            // Hidden lines are skipped at draw time, but their settings still count in the
            // fingerprint above.
            if (seasonal.Bool(line.shownParam)) {
                DrawSegments(dc, seasonal.Pen(line.penParam),
                             render::HistoricalAverageListSegments(end, scale.logScale, [&](int bar) {
                                 return seasonal.Value(line.series, bar);
                             }));
            }
        }
    };
    render::DrawThroughList(m_target, scale.priceArea, draw);
}
