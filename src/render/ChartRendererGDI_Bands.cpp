// The GDI band family: Bollinger bands, Donchian channel, Keltner bands,
// advantage lines and the alligator, each line drawn from the newest bar
// back to the price area's left edge; and the historical averages of daily
// charts, drawn from the newest bar towards the right edge.

#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/BandOverlays.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/HistoricalAverages.h"
#include "render/OverlayGdiPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"

namespace {

// Every line of a band overlay, in its order, later lines over earlier ones.
void DrawBandOverlay(plat::GdiCanvas& canvas, CChart& chart, const RECT& plotRect, int lastBar, int overlay) {
    // The chart has no series before data arrives, and then nothing is drawn.
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    // Reads the overlay's settings, values and pens for this chart's id.
    const render::OverlayIndicator indicator(*series, static_cast<std::uint32_t>(chart.GetChartId()), overlay);
    const render::OverlayScale scale = render::ChartOverlayScale(chart, plotRect, series->GetBarCount());
    // Lines are drawn in BandLinesOf order, so a later line covers an earlier one where they
    // cross.
    for (const render::BandLine& line : render::BandLinesOf(overlay)) {
        // The runs go from lastBar back to bar 0, and the scale drops the bars left of the price
        // area.
        const auto runs =
            render::MovingAverageLineRuns(scale, lastBar, 0, render::BandLineValue(indicator, line));
        render::DrawOverlayRuns(canvas, indicator.Pen(line.penParam), scale.priceArea, runs);
    }
}

}  // namespace

// Each of the five band wrappers passes its own overlay code and draws nothing without a chart.
void ChartRendererGDI::DrawBollingerBands(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(m_target, *m_chart, m_plotRect, lastBar, render::kBollingerOverlay);
    }
}

void ChartRendererGDI::DrawDonchianChannel(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(m_target, *m_chart, m_plotRect, lastBar, render::kDonchianOverlay);
    }
}

void ChartRendererGDI::DrawKeltnerBands(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(m_target, *m_chart, m_plotRect, lastBar, render::kKeltnerOverlay);
    }
}

void ChartRendererGDI::DrawAdvantageLines(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(m_target, *m_chart, m_plotRect, lastBar, render::kAdvantageOverlay);
    }
}

void ChartRendererGDI::DrawAlligator(int lastBar) {
    if (m_chart) {
        DrawBandOverlay(m_target, *m_chart, m_plotRect, lastBar, render::kAlligatorOverlay);
    }
}

// lastBar is not read, because the segments come from the scale and the seasonal values alone.
void ChartRendererGDI::DrawHistoricalAverages(int /*lastBar*/) {
    // Only for the time frames HistoricalAveragesApply accepts; other charts get nothing.
    if (!m_chart || !render::HistoricalAveragesApply(m_chart->GetTimeFrameMode(), m_chart->GetTimeFrameMinutes())) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator seasonal(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                            render::kSeasonalType);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::CanvasStateScope state(m_target);
    // Clipping to the price area keeps segments that reach towards the right edge off the ruler.
    const plat::GdiRegion clip(scale.priceArea);
    m_target.SelectClipRgn(&clip);
    for (const render::HistoricalAverageLine& line : render::HistoricalAverageLines()) {
        // Each average has its own show setting, so any subset of the lines may be drawn.
        if (!seasonal.Bool(line.shownParam)) {
            continue;
        }
        const auto segments = render::HistoricalAverageScreenSegments(
            scale, [&](int bar) { return seasonal.Value(line.series, bar); });
        // Each line selects its own pen. The state scope above covers both this and the clip
        // region.
        m_target.SelectPen(render::OverlayGdiPen(seasonal.Pen(line.penParam)));
        for (const render::ScreenSegment& segment : segments) {
            m_target.MoveTo(segment.from.x, segment.from.y);
            m_target.LineTo(segment.to.x, segment.to.y);
        }
    }
}
