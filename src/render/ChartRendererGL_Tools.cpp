// The drawing tools in the OpenGL view: the background pass of the fills and
// the line pass, the same tools in the same order as the GDI view's passes,
// each drawn from the figure of its kind.

#include <GL/gl.h>

#include <optional>
#include <string_view>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"
#include "render/ToolFigureDraw.h"
#include "render/ToolGeometry.h"

namespace {

// Within the tool layers a later item lies over an earlier one at the same
// depth: a tool's labels over its own fills, a later tool over an earlier.
class PainterDepthScope {
public:
    PainterDepthScope() {
        glGetIntegerv(GL_DEPTH_FUNC, &m_previous);
        glDepthFunc(GL_LEQUAL);
    }
    ~PainterDepthScope() { glDepthFunc(static_cast<GLenum>(m_previous)); }
    PainterDepthScope(const PainterDepthScope&) = delete;
    PainterDepthScope& operator=(const PainterDepthScope&) = delete;

private:
    GLint m_previous = GL_LESS;
};

// The scene of the chart's tools, texts measured in the context's font of
// the moment (each tool's own, selected before its figure is asked for).
render::ChartToolScene GlToolScene(CChart& chart, const std::shared_ptr<TRAPI::TradingApi>& api,
                                   GL::DrawContext& dc) {
    return render::ChartToolScene(chart, api, render::ToolView::OpenGL,
                                  [&dc](std::string_view text) { return dc.GetTextExtent(text); });
}

}  // namespace

void ChartRendererGL::DrawToolBackgrounds() {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::ChartToolScene scene = GlToolScene(*m_chart, m_api, dc);
    for (DrawingTool* tool : render::ToolsToDraw(*m_chart)) {
        DrawToolBackground(*tool, dc, scene.Scene());
    }
    render::ChartToolFigures(m_chart, render::ToolView::OpenGL).background.EndPass();
}

void ChartRendererGL::DrawToolBackground(DrawingTool& tool) {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    DrawToolBackground(tool, dc, GlToolScene(*m_chart, m_api, dc).Scene());
}

void ChartRendererGL::DrawToolBackground(DrawingTool& tool, GL::DrawContext& dc,
                                         const render::ToolScene& scene) {
    const std::optional<render::PlacedTool> placed = render::PlaceToolOnChart(tool, *m_chart, true);
    if (!placed) {
        return;
    }
    const PainterDepthScope depth;
    const GL::ScissorScope scissor(placed->place.clip, m_target.GetViewport());
    dc.SelectFont(tool.Settings().font);
    const render::ToolFigure* figure =
        render::ChartToolFigures(m_chart, render::ToolView::OpenGL)
            .background.Figure(tool, placed->place, placed->points, scene);
    if (figure) {
        render::DrawToolFigure(dc, *figure);
    }
}

void ChartRendererGL::DrawAnalysisTools(int /*lastBar*/) {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::ChartToolScene scene = GlToolScene(*m_chart, m_api, dc);
    for (DrawingTool* tool : render::ToolsToDraw(*m_chart)) {
        DrawAnalysisTool(*tool, dc, scene.Scene());
    }
    render::ChartToolFigures(m_chart, render::ToolView::OpenGL).line.EndPass();
}

int ChartRendererGL::DrawAnalysisTool(int /*lastBar*/, DrawingTool& tool) {
    if (!m_chart) {
        return 0;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    return DrawAnalysisTool(tool, dc, GlToolScene(*m_chart, m_api, dc).Scene());
}

int ChartRendererGL::DrawAnalysisTool(DrawingTool& tool, GL::DrawContext& dc,
                                      const render::ToolScene& scene) {
    if (tool.GetType() == kToolFlag) {
        // The flag's picture belongs to the background pass in this view.
        return 0;
    }
    const std::optional<render::PlacedTool> placed =
        render::PlaceToolOnChart(tool, *m_chart, tool.GetType() != kToolText);
    if (!placed) {
        tool.ScreenPoints().clear();
        return 0;
    }
    const PainterDepthScope depth;
    dc.SelectFont(tool.Settings().font);
    const render::ToolFigure* figure =
        render::ChartToolFigures(m_chart, render::ToolView::OpenGL)
            .line.Figure(tool, placed->place, placed->points, scene);
    if (!figure) {
        return 0;
    }
    const GL::ScissorScope scissor(figure->clip.value_or(placed->place.clip), m_target.GetViewport());
    tool.ScreenPoints() = figure->screenPoints;
    render::DrawToolFigure(dc, *figure);
    return 1;
}
