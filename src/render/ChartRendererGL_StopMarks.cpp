// The OpenGL stop overlays: the parabolic stop-and-reverse and the
// red/green light's stop marks, each in a list of its own, and the lights.
// Marks are compiled with y already at the price scale of the moment, so
// that their boxes keep their pixel size; the lists are replayed scaled by
// the current over that stored scale.

#include <cmath>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/StopMarks.h"

namespace {

// In list units, x does not depend on the on-screen spacing, so the half-width is fixed. Only the
// vertical half-size changes with spacing.
constexpr double kHalfBox = render::kReferenceBarSpacing / 4;

// One mark in list units; the box is a quarter spacing each way: 1.25 list
// units across, spacing / 4 pixels (at the stored scale) up and down.
void DrawListMark(GL::DrawContext& dc, int style, double x, double y, double fromX, double fromY, int spacing,
                  COLORREF color) {
    // The vertical half-size is in pixels at the scale the list was compiled at. For example, a
    // spacing of 12 gives 3 pixels up and 3 down.
    const double halfY = spacing / 4.0;
    const GL::Color fill = GL::Color::FromColorRef(color);
    switch (style) {
        case render::kMarkDot:
            // Only the dot is sized by kHalfBox on both axes. It also receives the spacing as a
            // ratio to the reference spacing.
            dc.DrawEllipse(x - kHalfBox, y - kHalfBox, x + kHalfBox, y + kHalfBox, fill, 1.0,
                           spacing / render::kReferenceBarSpacing, false);
            break;
        case render::kMarkCross:
            dc.MoveTo(x - kHalfBox, y - halfY);
            dc.LineTo(x + kHalfBox, y + halfY);
            dc.MoveTo(x - kHalfBox, y + halfY);
            dc.LineTo(x + kHalfBox, y - halfY);
            break;
        case render::kMarkSquare:
            dc.FillQuad(x - kHalfBox, x + kHalfBox, y - halfY, y + halfY, fill);
            break;
        // Any other style, the line included, joins the previous mark's point to this one.
        default:
            dc.MoveTo(fromX, fromY);
            dc.LineTo(x, y);
            break;
    }
}

// The marks of one stop overlay through its slot: the last drawn bar's at
// once, older ones from the list.
void DrawStopMarkList(ChartRendererGL& renderer, CChart& chart, TRAPI::DrawnData& series, int lastBar,
                      const render::ListSlot& slot, double& storedScale, double& storedRatio,
                      const render::StopMarkSet& set) {
    const render::OverlayScale scale =
        render::ChartOverlayScale(chart, renderer.GetPlotRect(), series.GetBarCount());
    // A last bar outside the series draws nothing and leaves the list untouched.
    if (lastBar < 0 || lastBar >= scale.barCount) {
        return;
    }
    const render::StopMarkSource& source = set.source;
    GL::DrawContext dc;
    dc.Attach(&renderer.Target());
    // All marks take the one pen in the set's colour. The caller's pen is restored once the list
    // is drawn.
    const LOGPEN previous = dc.SelectPen(MakeLogPen(PS_GEOMETRIC, 1, set.color));
    // These settings feed the list key, so a change of colour, mark, truncation (-100 when there
    // is none) or count limit gives a different key.
    render::SettingsFingerprint settings;
    settings.Add(set.color);
    settings.Add(set.mark);
    settings.Add(source.truncateDecimals.value_or(-100));
    settings.Add(source.countLimit);
    // Replays use the stored scale. A compile replaces it, through the transform, with the current
    // price scale.
    double listScale = storedScale;
    const auto drawMarks = [&](const std::vector<render::ListMark>& marks) {
        for (const render::ListMark& m : marks) {
            DrawListMark(dc, set.mark, m.x, m.y, m.fromX, m.fromY, scale.spacing, set.color);
        }
    };
    render::ListedDraw draw;
    draw.slot = slot;
    draw.key = render::OverlayListKeyOf(chart, series, scale, lastBar, settings);
    // A compile adopts the current price scale before building the transform. A scale that is zero
    // or not finite returns no transform.
    draw.transform = [&](bool compiling) -> std::optional<render::ListTransform> {
        if (compiling) {
            listScale = scale.priceScale;
        }
        if (!std::isfinite(listScale) || listScale == 0.0) {
            return std::nullopt;
        }
        return render::StopMarkTransform(scale, listScale, render::kListMarkShift, 0.0);
    };
    // The last drawn bar is taken alone, with a count limit of 1. At bar 0 nothing is drawn here.
    draw.newest = [&] {
        if (lastBar > 0) {
            drawMarks(
                render::StopMarksInList(lastBar, listScale, scale.logScale,
                                        render::StopMarkSource{source.value, source.truncateDecimals, 1}, 0));
        }
    };
    // The older marks start one bar back and keep the set's own count limit.
    draw.older = [&] {
        drawMarks(render::StopMarksInList(lastBar - 1, listScale, scale.logScale, source, 1));
    };
    // After a compile, the scale and the spacing ratio are written back through the references.
    // The caller's slot can then store them, and later replays can scale by the current scale over
    // the stored one.
    draw.compiled = [&] {
        storedScale = listScale;
        storedRatio = scale.spacing / render::kReferenceBarSpacing;
    };
    render::DrawThroughList(renderer.Target(), scale.priceArea, draw);
    dc.SelectPen(previous);
}

}  // namespace

// Without stop-mark mode, this draws the parabolic stop-and-reverse through the PSAR layer list.
// In stop-mark mode it draws the red/green light's stop marks through their side slot, which keeps
// its own scale and ratio.
void ChartRendererGL::DrawParabolicSar(int lastBar, bool stopMarkMode, int style) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const auto id = static_cast<std::uint32_t>(m_chart->GetChartId());
    if (!stopMarkMode) {
        const render::OverlayIndicator sar(*series, id, render::kParabolicSarOverlay);
        ChartLayerCaches& caches = m_chart->GetLayerCaches();
        // These locals are passed by reference, so a compile updates them before validate stores
        // them back in the caches.
        double scale = caches.GetGLListScale_PSAR();
        double ratio = caches.GetGLListScale2_PSAR();
        // Validating stores the scale and ratio the compile has just noted.
        render::ListSlot slot = render::LayerSlot(caches, ChartLayer::PSAR);
        slot.validate = [&] { caches.ValidateGLList_PSAR(scale, ratio); };
        DrawStopMarkList(*this, *m_chart, *series, lastBar, slot, scale, ratio,
                         render::PrepareParabolicSarMarks(sar));
        return;
    }
    // The style chooses the marks' shape, and the price decimals are passed with it to
    // PrepareLightStopMarks.
    const render::OverlayIndicator lights(*series, id, render::kRedGreenLightOverlay);
    render::SideListSlot& side = render::StopMarkListSlot(m_chart);
    DrawStopMarkList(*this, *m_chart, *series, lastBar, render::SideSlot(side), side.scale, side.ratio,
                     render::PrepareLightStopMarks(lights, m_chart->GetPriceDecimals(), style));
}

// Draws the lights through the RLGL layer list when they are shown. When the set asks for stop
// marks, it then draws those with the given style.
void ChartRendererGL::DrawRedGreenLight(int lastBar) {
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || lastBar >= series->GetBarCount()) {
        return;
    }
    const render::OverlayIndicator lights(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kRedGreenLightOverlay);
    const render::LightSet set = render::PrepareLights(*m_chart, *series, lights);
    if (set.shown) {
        const render::OverlayScale scale =
            render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
        ChartLayerCaches& caches = m_chart->GetLayerCaches();
        render::SideListSlot& stops = render::StopMarkListSlot(m_chart);
        // For example, a spacing of 10 over the reference spacing of 5 gives a ratio of 2.
        const double ratio = scale.spacing / render::kReferenceBarSpacing;
        // Marks keep their boxes' shape: a new scale or spacing compiles the
        // lights and the stop marks again.
        if (lastBar > 0 && set.mark != render::kMarkLine &&
            (scale.priceScale != caches.GetGLListScale_RLGL() || ratio != caches.GetGLListScale2_RLGL())) {
            // Line marks have no box, so they keep their list when the scale or spacing changes.
            // The stop marks' side slot is cleared alongside the lights' list.
            caches.InvalidateGLList_RLGL();
            stops.valid = false;
        }
        GL::DrawContext dc;
        dc.Attach(&m_target);
        // The pen in the third colour only opens the draw. Each light then takes the pen of its
        // own state.
        const LOGPEN previous = dc.SelectPen(MakeLogPen(PS_GEOMETRIC, 1, set.colors[2]));
        double listScale = caches.GetGLListScale_RLGL();
        const auto drawLights = [&](const std::vector<render::ListLight>& marks) {
            for (const render::ListLight& light : marks) {
                const COLORREF color = set.ColorOf(light.state);
                // The pen and the fill share the state's colour, so crosses, lines, dots and
                // squares all show the light's state.
                dc.SelectPen(MakeLogPen(PS_GEOMETRIC, 1, color));
                DrawListMark(dc, set.mark, light.x, light.y, light.fromX, light.fromY, scale.spacing, color);
            }
        };
        render::SettingsFingerprint settings;
        for (const COLORREF color : set.colors) {
            settings.Add(color);
        }
        settings.Add(set.mark);
        settings.Add(set.source.countLimit);
        render::ListedDraw draw;
        draw.slot = render::LayerSlot(caches, ChartLayer::RLGL);
        // Validation stores the scale the compile adopted, together with the current spacing
        // ratio.
        draw.slot.validate = [&] { caches.ValidateGLList_RLGL(listScale, ratio); };
        draw.key = render::OverlayListKeyOf(*m_chart, *series, scale, lastBar, settings);
        draw.transform = [&](bool compiling) -> std::optional<render::ListTransform> {
            if (compiling) {
                listScale = scale.priceScale;
            }
            if (!std::isfinite(listScale) || listScale == 0.0) {
                return std::nullopt;
            }
            // Unlike the stop marks, the lights are lifted by kLightLift as well as shifted.
            return render::StopMarkTransform(scale, listScale, render::kListMarkShift, render::kLightLift);
        };
        // The newest light is taken alone, with a count limit of 1. Unlike the stop marks, it is
        // also taken at bar 0.
        draw.newest = [&] {
            drawLights(render::LightsInList(lastBar, listScale, scale.logScale,
                                            render::LightSource{set.source.high, set.source.state, 1}, 0));
        };
        draw.older = [&] {
            drawLights(render::LightsInList(lastBar - 1, listScale, scale.logScale, set.source, 1));
        };
        render::DrawThroughList(m_target, scale.priceArea, draw);
        dc.SelectPen(previous);
    }
    // The stop marks come after the lights, so they are drawn over them.
    if (set.stopMarkStyle) {
        DrawParabolicSar(lastBar, true, *set.stopMarkStyle);
    }
}
