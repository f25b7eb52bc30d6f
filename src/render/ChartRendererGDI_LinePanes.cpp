// The line panes: one frame for every drawer whose curves are plain lines
// over a fixed or searched scale (the percent-level oscillators, ATR, ROC,
// OBV, PPO, PVO, BW, DMI, WAD, HVOL and FSTO), and the drawers of this file.
// Each kind's look, scale, labels and threshold places are shared with the
// OpenGL view (LinePaneLook).

#include <array>
#include <cstdint>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/LinePaneLook.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"

void ChartRendererGDI::DrawATR(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 0);
}

void ChartRendererGDI::DrawROC(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 15);
}

void ChartRendererGDI::DrawOBV(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 13);
}

void ChartRendererGDI::DrawPPO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 11);
}

void ChartRendererGDI::DrawPVO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 12);
}

void ChartRendererGDI::DrawBW(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 24);
}

void ChartRendererGDI::DrawDMI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 4);
}

void ChartRendererGDI::DrawWAD(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 1);
}

void ChartRendererGDI::DrawHVOL(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 6);
}

void ChartRendererGDI::DrawFSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 18);
}

void ChartRendererGDI::DrawLinePane(int lastBar, PaneIndicator& indicator, const RECT& rect, int type) {
    const std::optional<render::LinePaneLook> found = render::LinePaneLookOf(type);
    if (!found) {
        return;
    }
    const render::LinePaneLook& look = *found;
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, look.type, rect,
                                     render::LinePanePenParams(look));
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const TRAPI::DrawnData& series = pane.Series();

    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series.GetBarCount());
    const std::optional<render::LinePaneFrame> frame =
        render::ComputeLinePaneFrame(look, data, axis, lastBar, rect, m_chart->GetPriceDecimals());
    if (!frame) {
        return;
    }
    const std::array<bool, 3>& shown = frame->shown;
    const render::PaneValueScale& scale = frame->scale;
    ScaleLabels(look.type) = frame->labels;
    // The pane's drawing tools and the cursor readout convert with the values
    // at the scale's ends.
    indicator.ranges[static_cast<std::size_t>(look.type)] =
        PaneIndicator::ValueRange{frame->high, frame->low};

    if (lastBar < 0) {
        return;
    }
    // Each step joins bar i - 1 to bar i; the walk goes leftwards, so this
    // step's bar i - 1 is the next step's bar i and is read once.
    std::array<std::optional<double>, 3> carried{};
    render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
        for (int k = 0; k < look.lineCount; ++k) {
            if (!shown[k]) {
                continue;
            }
            const int code = look.lines[static_cast<std::size_t>(k)].seriesCode;
            const double to = carried[k] ? *carried[k] : data.Value(code, step.bar);
            const double from = data.Value(code, step.bar - 1);
            carried[k] = from;
            if (look.lineCount > 1) {
                m_target.SelectPen(pane.Pen(static_cast<std::size_t>(k)));
            }
            // A bar without a value breaks the line there.
            if (!render::IsDrawableValue(from) || !render::IsDrawableValue(to)) {
                continue;
            }
            render::GuardedLine(m_target, static_cast<double>(step.xFrom), scale.Y(from),
                                static_cast<double>(step.xTo), scale.Y(to));
        }
    });

    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::LinePaneThreshold(look, *frame, rect, level, unit);
    });
}
