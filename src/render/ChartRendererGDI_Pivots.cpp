// The GDI pivot points: the history of the chart-period levels under the
// past bars, the projection of the newest completed bar's levels and the
// daily, weekly and monthly sets, each level a line broken by its label.

#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayGdiPen.h"
#include "render/OverlayScale.h"
#include "render/PivotDrawing.h"
#include "render/PixelGuard.h"

void ChartRendererGDI::DrawPivotPoints(int lastBar) {
    // A negative lastBar, or one at or past the series' bar count, draws nothing.
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || lastBar >= series->GetBarCount()) {
        return;
    }
    // PivotPlanOf decides from the time-frame mode and the pivot flags whether a projection is
    // drawn and which level sets; the history is a separate overlay parameter.
    const render::PivotPlan plan =
        render::PivotPlanOf(m_chart->GetTimeFrameMode(), render::PivotFlagsOf(*m_chart), false);
    const render::OverlayIndicator pivots(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kPivotOverlay);
    const bool history = pivots.Bool(render::kPivotHistoryParam);
    if (!plan.projection && plan.sets.empty() && !history) {
        return;
    }
    // Modes above CChart::kDailyMode draw nothing, even when the plan holds work.
    if (m_chart->GetTimeFrameMode() > CChart::kDailyMode) {
        return;
    }
    const std::vector<render::ShownPivotLevel> levels = render::ShownPivotLevels(pivots);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::CanvasStateScope state(m_target);
    const plat::GdiRegion clip(scale.priceArea);
    m_target.SelectClipRgn(&clip);
    // A level with no row, when PlotValue refuses the value under the current scale or ValueY
    // cannot place it, is skipped by the projection and the sets.
    const auto levelY = [&](double value) -> std::optional<int> {
        const std::optional<double> plotted = render::PlotValue(value, scale.logScale);
        return plotted ? render::ValueY(scale, *plotted) : std::nullopt;
    };

    // The history ends at the bar before the last drawn bar.
    if (history && lastBar >= 2) {
        // Each shown level is drawn as runs of its chart-period values through bar lastBar - 1, in
        // its own pen and given the price area; with lastBar 10 the runs end at bar 9.
        for (const render::ShownPivotLevel& shown : levels) {
            render::DrawOverlayRuns(
                m_target, shown.pen, scale.priceArea,
                render::MovingAverageLineRuns(
                    scale, lastBar - 1, 0,
                    render::PivotLevelValue(pivots, render::PivotSet::ChartPeriod, shown.level)));
        }
    }
    // The projection uses the bar before lastBar and needs it above 0, so lastBar 1 draws none;
    // each level runs flat from that bar's slot end rightwards by kPivotProjectionBars times the
    // spacing.
    const int projected = lastBar - 1;
    if (plan.projection && projected > 0) {
        const std::optional<int> x = render::SlotEndX(scale, projected);
        for (const render::ShownPivotLevel& shown : levels) {
            const std::optional<int> y =
                levelY(pivots.Value(render::PivotSeries(render::PivotSet::ChartPeriod, shown.level), projected));
            const std::optional<int> end =
                x ? render::AddPixels(*x,
                                      static_cast<long long>(render::kPivotProjectionBars) * scale.spacing)
                  : std::nullopt;
            if (y && end) {
                m_target.SelectPen(render::OverlayGdiPen(shown.pen));
                m_target.MoveTo(*x, *y);
                m_target.LineTo(*end, *y);
            }
        }
    }
    for (const render::PivotSet set : plan.sets) {
        // The daily set starts at the completed bar.
        const int start = set == render::PivotSet::Daily ? lastBar - 1 : lastBar;
        if (start < 0) {
            continue;
        }
        // PivotSetBar picks a bar from start, reading the first level in drawing order; every
        // level's line begins at that bar's slot end, and bar 0 or a bar without a slot skips the
        // set.
        const int bar = render::PivotSetBar(start, [&](int b) {
            return pivots.Value(render::PivotSeries(set, render::PivotLevelsInDrawingOrder()[0]), b);
        });
        const std::optional<int> lineStart = render::SlotEndX(scale, bar);
        if (bar <= 0 || !lineStart) {
            continue;
        }
        m_target.SelectFont(m_chart->GetPreferences().FONT_OVERLAY_HUD);
        m_target.SetBkMode(TRANSPARENT);
        for (const render::ShownPivotLevel& shown : levels) {
            const double value = pivots.Value(render::PivotSeries(set, shown.level), bar);
            const std::optional<int> y = levelY(value);
            if (!y) {
                continue;
            }
            const std::string text =
                render::PivotLabelText(set, shown.level, value, m_chart->GetPriceDecimals(), true);
            // PlacePivotLevel splits the row from the line start to the price area's right edge
            // around the measured label, with a per-level gap; the label is drawn only when
            // labelShown is set, in the level's pen colour.
            const render::PivotLevelLine line =
                render::PlacePivotLevel(*lineStart, scale.priceArea.right, *y, m_target.GetTextExtent(text),
                                        render::PivotLabelGap(set, shown.level));
            if (line.labelShown) {
                m_target.SetTextColor(shown.pen.lopnColor);
                m_target.TextOut(line.labelLeft, line.labelTop, text);
            }
            m_target.SelectPen(render::OverlayGdiPen(shown.pen));
            // Each of the runCount runs holds a start and an end x on the level's row.
            for (int run = 0; run < line.runCount; ++run) {
                m_target.MoveTo(line.runs[static_cast<std::size_t>(run)][0], *y);
                m_target.LineTo(line.runs[static_cast<std::size_t>(run)][1], *y);
            }
        }
    }
}
