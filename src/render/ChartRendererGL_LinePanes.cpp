// The OpenGL line panes: the percent-level oscillators, ATR, ROC, OBV, PPO,
// PVO, BW, DMI, WAD, HVOL and FSTO in one frame. Their looks, scales, labels
// and threshold places are those of the GDI twins (LinePaneLook) but for the
// OpenGL rules beside them (the curves of SRSI, OBV and PRCR lie lower, PRCR
// turns over for calculation 1 only); the lines go through the kind's
// display list.

#include <array>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/LinePaneLook.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"

// Each entry point below passes DrawLinePane a type code that matches its drawer's index in the
// panes' drawer table (ATR 0, WAD 1, DMI 4, … BW 24). The same code selects the look, the slot in
// indicator.ranges and the pane's scale labels.
void ChartRendererGL::DrawATR(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 0);
}

void ChartRendererGL::DrawWAD(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 1);
}

void ChartRendererGL::DrawDMI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 4);
}

void ChartRendererGL::DrawHVOL(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 6);
}

void ChartRendererGL::DrawMFI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 9);
}

void ChartRendererGL::DrawPPO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 11);
}

void ChartRendererGL::DrawPVO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 12);
}

void ChartRendererGL::DrawOBV(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 13);
}

void ChartRendererGL::DrawPRCR(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 14);
}

void ChartRendererGL::DrawROC(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 15);
}

void ChartRendererGL::DrawRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 16);
}

void ChartRendererGL::DrawSRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 17);
}

void ChartRendererGL::DrawFSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 18);
}

void ChartRendererGL::DrawSSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 19);
}

void ChartRendererGL::DrawULT(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 21);
}

void ChartRendererGL::DrawBW(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 24);
}

void ChartRendererGL::DrawLinePane(int lastBar, PaneIndicator& indicator, const RECT& rect, int type) {
    // When a type has no look, the function returns before it writes anything, so that type's
    // labels and ranges keep whatever they held before.
    const std::optional<render::LinePaneLook> found = render::LinePaneLookOf(type);
    if (!found) {
        return;
    }
    const render::LinePaneLook& look = *found;
    // The scope gets the pens that the look names. When the scope is false, the pane has nothing
    // to draw and nothing is stored.
    const render::PaneDrawScope pane(m_chart.get(), indicator, type, render::LinePanePenParams(look));
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    TRAPI::DrawnData& series = pane.Series();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series.GetBarCount());
    // The frame holds the high, low, scale, labels and per-line shown flags for the visible bars.
    // Without a frame, the labels and ranges are left untouched.
    std::optional<render::LinePaneFrame> frame =
        render::ComputeLinePaneFrame(look, data, axis, lastBar, rect, m_chart->GetPriceDecimals());
    if (!frame) {
        return;
    }
    // For percent-range panes, the OpenGL calculation rule is applied first, and the labels are
    // then rebuilt from the changed calculation. This keeps the labels matched to the curve that
    // is drawn and not to the GDI calculation.
    if (look.thresholds == render::LinePaneLook::Thresholds::PercentRange) {
        frame->calculation = render::GLPercentRangeCalculation(frame->calculation);
        frame->labels = render::PercentRangeLabels(frame->calculation, frame->high, frame->low);
    }
    // The labels and ranges are stored before the lastBar test. With lastBar < 0 the legend and
    // other readers still see this pane's scale; only the lines are skipped.
    ScaleLabels(type) = frame->labels;
    indicator.ranges[static_cast<std::size_t>(type)] = PaneIndicator::ValueRange{frame->high, frame->low};
    if (lastBar < 0) {
        return;
    }

    GL::DrawContext dc;
    dc.Attach(&m_target);
    render::PaneListedDraw draw;
    draw.layer = render::PaneLayerOf(type);
    // The rows follow the frame's scale, then are moved by the kind's OpenGL drop, which is
    // nonzero only for the kinds whose curves lie lower.
    draw.rows = render::RowsOf(frame->scale);
    draw.rows.offset += render::GLCurveDrop(type);
    // There are three pen slots, so a look must have at most three lines.
    std::array<LOGPEN, 3> pens{};
    // Each line adds its pen and its shown flag to the settings, so the settings differ whenever a
    // pen changes or a line is hidden or shown.
    for (int k = 0; k < look.lineCount; ++k) {
        const std::size_t line = static_cast<std::size_t>(k);
        pens[line] = pane.LinePen(line);
        draw.settings.Add(pens[line]);
        draw.settings.Add(frame->shown[line] ? 1 : 0);
    }
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    // The list asks for a span of bars from newest to oldest. Hidden lines are skipped, and each
    // shown line reads its own series code, with its index passed to InFront.
    draw.drawBars = [&](int newest, int oldest) {
        for (int k = 0; k < look.lineCount; ++k) {
            const std::size_t line = static_cast<std::size_t>(k);
            if (!frame->shown[line]) {
                continue;
            }
            const int code = look.lines[line].seriesCode;
            render::InFront(k, [&] {
                render::ValueSegments(dc, pens[line], list, newest, oldest,
                                      [&](int bar) { return data.Value(code, bar); });
            });
        }
    };
    // The probe reads only the first line's series.
    draw.probe = [&](int bar) { return data.Value(look.lines[0].seriesCode, bar); };
    render::DrawPaneThroughList(*this, *m_chart, series, indicator, rect, lastBar, draw);

    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::LinePaneThreshold(look, *frame, rect, level, unit);
    });
}
