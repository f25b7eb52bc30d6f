// The OpenGL commitments-of-traders pane: the figure of the weekly reports
// both views build (CotPaneFigure: net positions as a histogram or lines, or
// long and short positions, with the open interest) by this view's rules,
// drawn at once in screen pixels through the figures' OpenGL back end, then
// the index averages and the threshold lines.

#include <GL/gl.h>

#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/CotPaneFigure.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/ToolFigureDraw.h"

void ChartRendererGL::DrawCOT(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || !render::CotChartMode(m_chart->GetTimeFrameMode())) {
        return;
    }
    const render::PaneDrawScope pane(m_chart.get(), indicator, render::kCotType,
                                     {render::kCotAveragePen1, render::kCotAveragePen2});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const int mode = data.Int(render::kCotModeParam);
    const render::CotPaneFigure figure = render::BuildCotPaneFigure(
        *m_chart, m_api.get(), pane.Series(), data, rect, mode == 2 || mode == 3, true, lastBar);
    // Half the largest position in view either way; 0 without one.
    const double half = figure.extremes.max / 2.0;
    indicator.ranges[render::kCotType] = PaneIndicator::ValueRange{half, -half};

    GL::DrawContext dc;
    dc.Attach(&m_target);
    {
        const GL::MatrixScope matrix;
        const GL::ScissorScope scissor(rect, m_target.GetViewport());
        render::DrawToolFigure(dc, figure.figure);
        if (data.Bool(render::kCotAveragesShownParam) && lastBar >= 0) {
            // The index averages on their own scale, over the figure.
            glTranslated(0.0, 0.0, render::kLineDepthStep);
            const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
            const render::PaneValueScale scale = render::CotAverageScale(data, axis, lastBar, rect);
            const LOGPEN first = pane.LinePen(0);
            const LOGPEN second = pane.LinePen(1);
            // Each step ends two fifths of a spacing left of its bar's slot
            // end and starts a spacing before that.
            const double spacing = axis.spacing;
            render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
                const double end = static_cast<double>(axis.X(step.bar));
                for (const auto& [pen, code] : {std::pair{&first, render::kCotAverageSeries1},
                                                std::pair{&second, render::kCotAverageSeries2}}) {
                    const double from = render::CotAverageValue(data, code, step.bar - 1);
                    const double to = render::CotAverageValue(data, code, step.bar);
                    if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
                        dc.SelectPen(*pen);
                        dc.MoveTo(end - 7.0 * spacing / 5.0, scale.Y(from));
                        dc.LineTo(end - 2.0 * spacing / 5.0, scale.Y(to));
                    }
                }
            });
        }
    }
    glTranslated(0.0, 0.0, kLayerStep);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::CotThreshold(figure.geometry, rect, level, unit);
    });
}
