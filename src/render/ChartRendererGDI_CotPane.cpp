// The commitments-of-traders pane: the weekly reports of the chart's symbol
// placed on a daily or weekly chart's bars, as net positions (histogram or
// lines) or long and short positions, with the open interest, the index
// averages and the threshold lines.

#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/CotPaneFigure.h"
#include "render/CotReportWalk.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/ToolFigureDraw.h"

namespace {

using render::kCotType;

// The pane in net or in long and short positions, then the index averages
// and the threshold lines.
void DrawCotPane(ChartRendererGDI& renderer, plat::GdiCanvas& canvas, CChart& chart, TRAPI::TradingApi* api,
                 int lastBar, PaneIndicator& indicator, const RECT& rect, bool longAndShort) {
    // A falsy scope means the pane has nothing to draw, and the function returns before any figure
    // is built.
    const render::PaneDrawScope pane(canvas, &chart, indicator, kCotType, rect, {0});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::CotPaneFigure figure =
        render::BuildCotPaneFigure(chart, api, pane.Series(), data, rect, longAndShort, false, lastBar);
    // The range is stored symmetric about zero from the figure's largest magnitude; for example, a
    // max of 5000 gives a high of 5000 and a low of -5000.
    indicator.ranges[kCotType] = PaneIndicator::ValueRange{figure.geometry.max, -figure.geometry.max};
    render::DrawToolFigure(canvas, figure.figure);
    // The averages go over the figure and set up their own pane scope, pens and scale.
    if (data.Bool(render::kCotAveragesShownParam)) {
        renderer.DrawCOTIndexAverages(lastBar, indicator, rect);
    }
    // Threshold places come from the same figure geometry as the bars, so the lines fall on the
    // figure's scale.
    render::DrawPaneThresholds(renderer, data, rect, [&](double level, int unit) {
        return render::CotThreshold(figure.geometry, rect, level, unit);
    });
}

}  // namespace

void ChartRendererGDI::DrawCOT(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || !render::CotChartMode(m_chart->GetTimeFrameMode())) {
        return;
    }
    // This scope has no canvas or rect; it is used only to read the pane's mode setting.
    const render::PaneDrawScope entry(m_chart.get(), indicator, kCotType, {});
    if (!entry) {
        return;
    }
    const int mode = entry.Data().Int(render::kCotModeParam);
    // Modes 2 and 3 are the long and short views; every other mode draws net positions.
    if (mode == 2 || mode == 3) {
        DrawCOTLongShort(lastBar, indicator, rect);
        return;
    }
    DrawCotPane(*this, m_target, *m_chart, m_api.get(), lastBar, indicator, rect, false);
}

void ChartRendererGDI::DrawCOTLongShort(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || !render::CotChartMode(m_chart->GetTimeFrameMode())) {
        return;
    }
    DrawCotPane(*this, m_target, *m_chart, m_api.get(), lastBar, indicator, rect, true);
}

void ChartRendererGDI::DrawCOTIndexAverages(int lastBar, PaneIndicator& indicator, RECT rect) {
    // A negative lastBar means there are no bars to walk, so nothing is drawn.
    if (!m_chart || !render::CotChartMode(m_chart->GetTimeFrameMode()) || lastBar < 0) {
        return;
    }
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kCotType, rect,
                                     {render::kCotAveragePen1, render::kCotAveragePen2});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    const render::PaneValueScale scale = render::CotAverageScale(data, axis, lastBar, rect);
    // Each segment draws both averages in turn, so the pen is selected again for each line on
    // every step.
    render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
        for (const auto& [pen, code] : {std::pair{&pane.Pen(0), render::kCotAverageSeries1},
                                        std::pair{&pane.Pen(1), render::kCotAverageSeries2}}) {
            m_target.SelectPen(*pen);
            // A segment joins the value at bar - 1 to the value at bar.
            const double from = render::CotAverageValue(data, code, step.bar - 1);
            const double to = render::CotAverageValue(data, code, step.bar);
            // If either end has no drawable value, that segment is skipped, which leaves a gap in
            // the line.
            if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
                render::GuardedLine(m_target, static_cast<double>(step.xFrom), scale.Y(from),
                                    static_cast<double>(step.xTo), scale.Y(to));
            }
        }
    });
}
