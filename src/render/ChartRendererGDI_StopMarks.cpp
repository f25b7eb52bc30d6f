// The GDI stop overlays: the parabolic stop-and-reverse, the red/green
// lights with their stop marks and the ATR stop. Marks start at the bar
// before the last drawn bar, lights at the last drawn bar.

#include <array>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/StopMarks.h"

namespace {

// One mark of the style at a point, in the selected pen and brush.
void DrawMark(plat::GdiCanvas& canvas, int style, POINT at, POINT from, int half) {
    const RECT box{at.x - half, at.y - half, at.x + half, at.y + half};
    switch (style) {
        case render::kMarkDot:
            canvas.Ellipse(box);
            break;
        case render::kMarkCross:
            canvas.MoveTo(box.left, box.top);
            canvas.LineTo(box.right, box.bottom);
            canvas.MoveTo(box.left, box.bottom);
            canvas.LineTo(box.right, box.top);
            break;
        case render::kMarkSquare:
            canvas.Rectangle(box);
            break;
        default:
            canvas.MoveTo(from.x, from.y);
            canvas.LineTo(at.x, at.y);
            break;
    }
}

// Marks of one colour from the bar before the last drawn bar back.
void DrawStopMarks(plat::GdiCanvas& canvas, const render::OverlayScale& scale, int lastBar, COLORREF color,
                   int style, const render::StopMarkSource& source) {
    const std::vector<render::ScreenMark> marks = render::StopMarksOnScreen(scale, lastBar, source);
    if (marks.empty()) {
        return;
    }
    const render::CanvasStateScope state(canvas);
    canvas.SelectPen(plat::CreatePen(PS_GEOMETRIC, 1, color));
    canvas.SelectBrush(plat::CreateSolidBrush(color));
    const plat::GdiRegion clip(scale.priceArea);
    canvas.SelectClipRgn(&clip);
    const int half = render::MarkHalfSize(scale.spacing, true);
    const int mark = render::StopMarkStyle(style);
    for (const render::ScreenMark& m : marks) {
        DrawMark(canvas, mark, m.at, m.from, half);
    }
}

}  // namespace

void ChartRendererGDI::DrawParabolicSar(int lastBar, bool stopMarkMode, int style) {
    using namespace render::stop_marks;
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const auto id = static_cast<std::uint32_t>(m_chart->GetChartId());
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    if (!stopMarkMode) {
        const render::OverlayIndicator sar(*series, id, render::kParabolicSarOverlay);
        const render::StopMarkSource source{
            [&sar](int bar) { return sar.Value(render::kParabolicSarSeries, bar); }, std::nullopt, 0};
        DrawStopMarks(m_target, scale, lastBar, sar.Color(kStopColorParam), sar.Int(kParabolicStyleParam),
                      source);
        return;
    }
    const render::OverlayIndicator lights(*series, id, render::kRedGreenLightOverlay);
    const int limit = lights.Bool(kHistoryParam) ? 0 : lights.Int(kBarCountParam);
    const render::StopMarkSource source{
        [&lights](int bar) { return lights.Value(render::kStopMarkSeries, bar); },
        m_chart->GetPriceDecimals(), limit};
    DrawStopMarks(m_target, scale, lastBar, lights.Color(kStopColorParam), style, source);
}

void ChartRendererGDI::DrawAtrStop(int lastBar) {
    using namespace render::stop_marks;
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator atr(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                       render::kAtrStopOverlay);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::StopMarkSource source{[&atr](int bar) { return atr.Value(render::kAtrStopSeries, bar); },
                                        std::nullopt, 0};
    DrawStopMarks(m_target, scale, lastBar, atr.Color(kStopColorParam), atr.Int(kAtrStyleParam), source);
}

void ChartRendererGDI::DrawRedGreenLight(int lastBar) {
    using namespace render::stop_marks;
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator lights(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRedGreenLightOverlay);
    const int style = lights.Int(kLightStyleParam);
    if (style != render::kLightsOff) {
        const render::OverlayScale scale =
            render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
        const render::LightSource source{render::ShownBarHighs(*m_chart, *series),
                                         [&lights](int bar) { return lights.State(bar); },
                                         lights.Bool(kHistoryParam) ? 0 : lights.Int(kBarCountParam)};
        const std::vector<render::ScreenLight> marks = render::LightsOnScreen(scale, lastBar, source);
        // Bearish, bullish, neutral.
        const std::array<COLORREF, 3> colors{lights.Color(kRedColorParam), lights.Color(kGreenColorParam),
                                             lights.Color(kYellowColorParam)};
        const render::CanvasStateScope state(m_target);
        const plat::GdiRegion clip(scale.priceArea);
        m_target.SelectClipRgn(&clip);
        const int half = render::MarkHalfSize(scale.spacing, false);
        const int mark = render::LightMarkStyle(style);
        for (const render::ScreenLight& light : marks) {
            const COLORREF color =
                colors[static_cast<std::size_t>(light.state == 0 || light.state == 1 ? light.state : 2)];
            m_target.SelectPen(plat::CreatePen(PS_GEOMETRIC, 1, color));
            m_target.SelectBrush(plat::CreateSolidBrush(color));
            DrawMark(m_target, mark, light.at, light.from, half);
        }
    }
    if (lights.Int(kShowStopsParam) <= 1) {
        DrawParabolicSar(lastBar, true, style == render::kLightsOff ? render::kMarkSquare : style);
    }
}
