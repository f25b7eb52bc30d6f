// The GDI stop overlays: the parabolic stop-and-reverse, the red/green
// lights with their stop marks and the ATR stop. Marks start at the bar
// before the last drawn bar, lights at the last drawn bar.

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
    // The box has sides of twice half, centred on the mark's point.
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
        // Any other style joins the previous point to this one, so the marks form a line.
        default:
            canvas.MoveTo(from.x, from.y);
            canvas.LineTo(at.x, at.y);
            break;
    }
}

// Marks of one colour from the bar before the last drawn bar back.
void DrawStopMarks(plat::GdiCanvas& canvas, const render::OverlayScale& scale, int lastBar,
                   const render::StopMarkSet& set) {
    const std::vector<render::ScreenMark> marks = render::StopMarksOnScreen(scale, lastBar, set.source);
    // With no marks, nothing is drawn and no pen or brush is created.
    if (marks.empty()) {
        return;
    }
    const render::CanvasStateScope state(canvas);
    canvas.SelectPen(plat::CreatePen(PS_GEOMETRIC, 1, set.color));
    canvas.SelectBrush(plat::CreateSolidBrush(set.color));
    const plat::GdiRegion clip(scale.priceArea);
    // Marks are clipped to the price area from the scale.
    canvas.SelectClipRgn(&clip);
    const int half = render::MarkHalfSize(scale.spacing, true);
    for (const render::ScreenMark& m : marks) {
        DrawMark(canvas, set.mark, m.at, m.from, half);
    }
}

}  // namespace

// Without stop-mark mode the parabolic SAR marks are drawn; with it, the red/green light stop
// marks in the given style, and only the style is used then.
void ChartRendererGDI::DrawParabolicSar(int lastBar, bool stopMarkMode, int style) {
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
        DrawStopMarks(m_target, scale, lastBar, render::PrepareParabolicSarMarks(sar));
        return;
    }
    const render::OverlayIndicator lights(*series, id, render::kRedGreenLightOverlay);
    DrawStopMarks(m_target, scale, lastBar,
                  render::PrepareLightStopMarks(lights, m_chart->GetPriceDecimals(), style));
}

void ChartRendererGDI::DrawAtrStop(int lastBar) {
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
    // Uses the same mark drawing and clipping as the SAR marks.
    DrawStopMarks(m_target, scale, lastBar, render::PrepareAtrStopMarks(atr));
}

void ChartRendererGDI::DrawRedGreenLight(int lastBar) {
    // A negative last bar draws neither the lights nor their stop marks.
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator lights(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRedGreenLightOverlay);
    const render::LightSet set = render::PrepareLights(*m_chart, *series, lights);
    // Whether the lights are shown is decided apart from the stop marks below, so either one can
    // appear alone.
    if (set.shown) {
        const render::OverlayScale scale =
            render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
        const std::vector<render::ScreenLight> marks = render::LightsOnScreen(scale, lastBar, set.source);
        const render::CanvasStateScope state(m_target);
        const plat::GdiRegion clip(scale.priceArea);
        m_target.SelectClipRgn(&clip);
        const int half = render::MarkHalfSize(scale.spacing, false);
        for (const render::ScreenLight& light : marks) {
            // Each light takes the colour of its state, so a fresh pen and brush are selected for
            // every mark.
            const COLORREF color = set.ColorOf(light.state);
            m_target.SelectPen(plat::CreatePen(PS_GEOMETRIC, 1, color));
            m_target.SelectBrush(plat::CreateSolidBrush(color));
            DrawMark(m_target, set.mark, light.at, light.from, half);
        }
    }
    // This runs after the lights' state scope has closed, so the stop marks start from the
    // restored canvas state and open their own scope.
    if (set.stopMarkStyle) {
        DrawParabolicSar(lastBar, true, *set.stopMarkStyle);
    }
}
