// The OpenGL commitments-of-traders pane: the GDI twin's figure of the
// weekly reports (CotPaneFigure: net positions as a histogram or lines, or
// long and short positions, with the open interest) through the figures'
// OpenGL back end, the index averages and the threshold lines. The report walk reads only the reports in
// view, so the figure is drawn at once in screen pixels.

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
    const render::CotPaneFigure figure = render::BuildCotPaneFigure(*m_chart, m_api.get(), pane.Series(),
                                                                    data, rect, mode == 2 || mode == 3, true);
    indicator.ranges[render::kCotType] = PaneIndicator::ValueRange{figure.geometry.max, -figure.geometry.max};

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
            render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
                for (const auto& [pen, code] : {std::pair{&first, render::kCotAverageSeries1},
                                                std::pair{&second, render::kCotAverageSeries2}}) {
                    const double from = render::CotAverageValue(data, code, step.bar - 1);
                    const double to = render::CotAverageValue(data, code, step.bar);
                    if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
                        dc.SelectPen(*pen);
                        dc.MoveTo(static_cast<double>(step.xFrom), scale.Y(from));
                        dc.LineTo(static_cast<double>(step.xTo), scale.Y(to));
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
