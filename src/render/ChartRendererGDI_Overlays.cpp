// The price overlays of the GDI view: the dispatcher in its fixed order and
// the moving-average drawers.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"

namespace {

constexpr int kMaxOverlayPenWidth = 100;

// The overlays' pen: geometric, the indicator's style and width, a solid
// brush of its colour. A width from a damaged file stays within reason.
plat::GdiPen OverlayPen(const LOGPEN& pen) {
    const int width = std::clamp(static_cast<int>(pen.lopnWidth.x), 0, kMaxOverlayPenWidth);
    return plat::ExtCreatePen(PS_GEOMETRIC | pen.lopnStyle, static_cast<DWORD>(width),
                              LOGBRUSH{BS_SOLID, pen.lopnColor, 0});
}

}  // namespace

void ChartRendererGDI::DrawOverlays(int lastBar) {
    if (!m_chart) {
        return;
    }
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    // 1. Pivot points: drawn elsewhere later.
    // 2. Moving averages.
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        DrawMovingAverages(lastBar);
    }
    // 3. Bollinger bands: drawn elsewhere later.
    // 4. Moving-average channels, each by its own show setting.
    if (prefs.BOOL_OVERLAY_SHOW_MAC) {
        if (const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData()) {
            const render::OverlayIndicator channels(*series, m_chart->GetChartId(),
                                                    render::kMAChannelsOverlay);
            if (channels.Bool(render::kMAChannel10x8ShownParam)) {
                DrawMAChannel10x8(lastBar);
            }
            if (channels.Bool(render::kMAChannel3x3ShownParam)) {
                DrawMAChannel3x3(lastBar);
            }
        }
    }
    // 5. Donchian channel: drawn elsewhere later.
    // 6. Parabolic stop-and-reverse: drawn elsewhere later.
    // 7. MA_MAX, under the moving averages' flag; it tests its own show setting.
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        DrawMAMax(lastBar);
    }
    // 8. Zig zag: drawn elsewhere later.
    // 9. Alligator: drawn elsewhere later.
    // 10. Keltner bands: drawn elsewhere later.
    // 11. Red/green light: drawn elsewhere later.
    // 12. Advantage lines: drawn elsewhere later.
    // 13. Historical averages: drawn elsewhere later.
    // 14. Ribbon in the price pane: drawn elsewhere later.
    // 15. ATR stop: drawn elsewhere later.
}

void ChartRendererGDI::DrawMovingAverages(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator averages(*series, m_chart->GetChartId(), render::kMovingAveragesOverlay);
    for (int k = 1; k <= render::kMovingAverageCount; ++k) {
        if (averages.Bool(k)) {
            DrawMovingAverageLine(lastBar, k - 1);
        }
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
    const int offset = info->offsetParam ? overlay.Int(*info->offsetParam) : 0;
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const std::vector<std::vector<POINT>> runs = render::MovingAverageLineRuns(
        scale, lastBar, offset, [&](int bar) { return overlay.Value(info->series, bar); });
    if (runs.empty()) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(OverlayPen(pen));
    const plat::GdiRegion clip(scale.priceArea);
    m_target.SelectClipRgn(&clip);
    for (const std::vector<POINT>& run : runs) {
        m_target.Polyline(run);
    }
}

void ChartRendererGDI::DrawMAMax(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator maMax(*series, m_chart->GetChartId(), render::kMAMaxOverlay);
    if (!maMax.Bool(render::kMAMaxShownParam)) {
        return;
    }
    const LOGPEN pen = maMax.Pen(render::kMAMaxPenParam);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const std::vector<render::ScreenSegment> segments = render::MAMaxSegments(
        scale, lastBar, [&](int bar) { return maMax.Value(render::kMAMaxSeries, bar); });
    if (segments.empty()) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(OverlayPen(pen));
    const plat::GdiRegion clip(scale.priceArea);
    m_target.SelectClipRgn(&clip);
    for (const render::ScreenSegment& segment : segments) {
        m_target.MoveTo(segment.from.x, segment.from.y);
        m_target.LineTo(segment.to.x, segment.to.y);
    }
}
