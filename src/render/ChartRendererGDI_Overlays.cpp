// The price overlays of the GDI view: the dispatcher in its fixed order and
// the moving-average drawers. The other overlays have files of their own.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayGdiPen.h"
#include "render/OverlayDrawing.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"

using render::OverlayGdiPen;

// Only forwards to render::DrawOverlaysInOrder, which holds the fixed order; with no chart bound
// nothing is drawn.
void ChartRendererGDI::DrawOverlays(int lastBar) {
    if (m_chart) {
        render::DrawOverlaysInOrder(*this, *m_chart, lastBar);
    }
}

void ChartRendererGDI::DrawMovingAverages(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    // The view here only tells which lines are shown; DrawMovingAverageLine reads the series and
    // builds its own view again for each line.
    const render::OverlayIndicator averages(*series, m_chart->GetChartId(), render::kMovingAveragesOverlay);
    for (const int line : render::ShownMovingAverageLines(averages)) {
        DrawMovingAverageLine(lastBar, line);
    }
}

void ChartRendererGDI::DrawMAChannel10x8(int lastBar) {
    DrawMovingAverageLine(lastBar, 7);
    DrawMovingAverageLine(lastBar, 8);
}

void ChartRendererGDI::DrawMAChannel3x3(int lastBar) {
    DrawMovingAverageLine(lastBar, 9);
    DrawMovingAverageLine(lastBar, 10);
}

void ChartRendererGDI::DrawMovingAverageLine(int lastBar, int line) {
    // A line number that FindMovingAverageLine does not know returns before the series is read or
    // the canvas touched.
    const std::optional<render::MovingAverageLine> info = render::FindMovingAverageLine(line);
    if (!m_chart || !info) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator overlay(*series, m_chart->GetChartId(), info->overlay);
    const LOGPEN pen = overlay.Pen(info->penParam);
    // Lines with no offset parameter use 0; otherwise the overlay's integer parameter goes to
    // MovingAverageLineRuns as the offset.
    const int offset = info->offsetParam ? overlay.Int(*info->offsetParam) : 0;
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    // Each run is drawn as its own polyline, so no stroke joins one run's end to the next run's
    // start.
    const std::vector<std::vector<POINT>> runs = render::MovingAverageLineRuns(
        scale, lastBar, offset, [&](int bar) { return overlay.Value(info->series, bar); });
    // Returning here, before the state scope, leaves the canvas untouched when there is nothing to
    // draw.
    if (runs.empty()) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(OverlayGdiPen(pen));
    const plat::GdiRegion clip(scale.priceArea);
    m_target.SelectClipRgn(&clip);
    for (const std::vector<POINT>& run : runs) {
        m_target.Polyline(run);
    }
}

void ChartRendererGDI::DrawMAMax(int lastBar) {
    // Without a chart MAMaxToDraw is not called; an empty result draws nothing, and each segment
    // is drawn alone, joined to no other.
    const std::optional<render::MAMaxLines> maMax =
        m_chart ? render::MAMaxToDraw(*m_chart, m_plotRect, lastBar) : std::nullopt;
    if (!maMax) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(OverlayGdiPen(maMax->pen));
    const plat::GdiRegion clip(maMax->priceArea);
    m_target.SelectClipRgn(&clip);
    for (const render::ScreenSegment& segment : maMax->segments) {
        m_target.MoveTo(segment.from.x, segment.from.y);
        m_target.LineTo(segment.to.x, segment.to.y);
    }
}
