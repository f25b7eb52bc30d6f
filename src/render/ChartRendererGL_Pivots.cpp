// The OpenGL pivot points: the history of the chart-period levels through
// the chart's pivot list, the projection at the last drawn bar and the
// labelled sets in screen pixels. Labels show the chart's price decimals;
// the bitmap text stands on the label's top row, its baseline.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayGLPen.h"
#include "render/OverlayScale.h"
#include "render/PivotDrawing.h"
#include "render/PixelGuard.h"

// Draws the chart's pivot levels, only in modes up to daily and only when lastBar is a bar of the
// series, in three passes sharing one draw context and the shown levels. When the history
// parameter is set, each level's chart-period values from lastBar down to bar 0 are drawn through
// the layer's display list, whose key includes every level's offset and pen. Inside a scissor on
// the price area, the projection runs each level at lastBar's value from that bar's slot end,
// kPivotProjectionBars slots to the right. Each planned set is then labelled at the bar
// PivotSetBar finds, skipping values that do not plot. Font, text attributes and pen are restored
// afterwards.
void ChartRendererGL::DrawPivotPoints(int lastBar) {
    if (!m_chart || lastBar < 0 || m_chart->GetTimeFrameMode() > CChart::kDailyMode) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || lastBar >= series->GetBarCount()) {
        return;
    }
    const render::PivotPlan plan =
        render::PivotPlanOf(m_chart->GetTimeFrameMode(), render::PivotFlagsOf(*m_chart), true);
    const render::OverlayIndicator pivots(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kPivotOverlay);
    const std::vector<render::ShownPivotLevel> levels = render::ShownPivotLevels(pivots);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const LOGPEN previous = dc.Pen();

    if (pivots.Bool(render::kPivotHistoryParam)) {
        render::SettingsFingerprint settings;
        for (const render::ShownPivotLevel& shown : levels) {
            settings.Add(shown.level.offset);
            settings.Add(shown.pen);
        }
        render::ListedDraw draw;
        draw.slot = render::LayerSlot(m_chart->GetLayerCaches(), ChartLayer::PVT);
        draw.key = render::OverlayListKeyOf(*m_chart, *series, scale, lastBar, settings);
        draw.transform = [&scale](bool) { return render::OverlayListTransform(scale); };
        draw.older = [&] {
            for (const render::ShownPivotLevel& shown : levels) {
                const auto value =
                    render::PivotLevelValue(pivots, render::PivotSet::ChartPeriod, shown.level);
                dc.SelectPen(render::OverlayGLPen(shown.pen));
                // Both halves of the newest segment: the list holds bars a
                // down to 0.
                for (const render::ListSegment& segment :
                     render::MovingAverageListSegments(lastBar + 1, 0, false, scale.logScale, value)) {
                    dc.MoveTo(segment.x0, segment.y0);
                    dc.LineTo(segment.x1, segment.y1);
                }
            }
        };
        render::DrawThroughList(m_target, scale.priceArea, draw);
    }

    const GL::ScissorScope scissor(scale.priceArea, m_target.GetViewport());
    const auto levelY = [&](double value) -> std::optional<int> {
        const std::optional<double> plotted = render::PlotValue(value, scale.logScale);
        return plotted ? render::ValueY(scale, *plotted) : std::nullopt;
    };
    if (plan.projection && lastBar > 0) {
        const std::optional<int> x = render::SlotEndX(scale, lastBar);
        for (const render::ShownPivotLevel& shown : levels) {
            const std::optional<int> y = levelY(
                pivots.Value(render::PivotSeries(render::PivotSet::ChartPeriod, shown.level), lastBar));
            const std::optional<int> end =
                x ? render::AddPixels(*x,
                                      static_cast<long long>(render::kPivotProjectionBars) * scale.spacing)
                  : std::nullopt;
            if (y && end) {
                dc.SelectPen(render::OverlayGLPen(shown.pen));
                dc.MoveTo(*x, *y);
                dc.LineTo(*end, *y);
            }
        }
    }
    if (!plan.sets.empty()) {
        const LOGFONT previousFont = dc.SelectFont(m_chart->GetPreferences().FONT_OVERLAY_HUD);
        const COLORREF previousColor = dc.SetTextAttrA(0);
        const int previousMode = dc.SetTextAttrB(1);
        for (const render::PivotSet set : plan.sets) {
            const int bar = render::PivotSetBar(lastBar, [&](int b) {
                return pivots.Value(render::PivotSeries(set, render::PivotLevelsInDrawingOrder()[0]), b);
            });
            const std::optional<int> lineStart = render::SlotEndX(scale, bar);
            if (bar <= 0 || !lineStart) {
                continue;
            }
            for (const render::ShownPivotLevel& shown : levels) {
                const double value = pivots.Value(render::PivotSeries(set, shown.level), bar);
                const std::optional<int> y = levelY(value);
                if (!y) {
                    continue;
                }
                const std::string text =
                    render::PivotLabelText(set, shown.level, value, m_chart->GetPriceDecimals(), false);
                const SIZE size = dc.GetTextExtent(text);
                const render::PivotLevelLine line = render::PlacePivotLevel(
                    *lineStart, scale.priceArea.right, *y, size, render::PivotLabelGap(set, shown.level));
                if (line.labelShown) {
                    dc.SetTextAttrA(shown.pen.lopnColor);
                    // Bitmap text stands on its baseline, so the label sits
                    // above its line.
                    dc.TextOut(line.labelLeft, line.labelTop, text);
                }
                dc.SelectPen(render::OverlayGLPen(shown.pen));
                for (int run = 0; run < line.runCount; ++run) {
                    dc.MoveTo(line.runs[static_cast<std::size_t>(run)][0], *y);
                    dc.LineTo(line.runs[static_cast<std::size_t>(run)][1], *y);
                }
            }
        }
        dc.SetTextAttrB(previousMode);
        dc.SetTextAttrA(previousColor);
        dc.SelectFont(previousFont);
    }
    dc.SelectPen(previous);
}
