// The drawing tools' two passes in the GDI view, and one tool drawn alone
// from the figure its pass keeps.
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "render/ChartRendererGDI.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"
#include "render/ToolFigureDraw.h"
#include "render/ToolGeometry.h"
#include "render/ToolPass.h"

namespace {

// The scene of the chart's tools on the canvas, texts measured in the
// canvas's font of the moment (each tool's own, selected before its figure
// is asked for).
render::ChartToolScene GdiToolScene(CChart& chart, const std::shared_ptr<TRAPI::TradingApi>& api,
                                    plat::GdiCanvas& canvas) {
    return render::ChartToolScene(chart, api, render::ToolView::Gdi, render::GdiTextExtent(canvas),
                                  render::GdiTextBox(canvas));
}

// The tool's place and screen points; a text stands at its bar's centre
// whatever its place in the bar.
std::optional<render::PlacedTool> PlaceTool(const DrawingTool& tool, CChart& chart) {
    return render::PlaceToolOnChart(tool, chart, tool.GetType() != kToolText);
}

}  // namespace

void ChartRendererGDI::DrawAnalysisTools(int /*lastBar*/) {
    DrawToolPass(render::ToolPass::Line);
}

void ChartRendererGDI::DrawAnalysisToolBackgrounds() {
    DrawToolPass(render::ToolPass::Background);
}

void ChartRendererGDI::DrawToolPass(render::ToolPass pass) {
    if (!m_chart) {
        return;
    }
    const render::ChartToolScene scene = GdiToolScene(*m_chart, m_api, m_target);
    const std::vector<DrawingTool*> tools = render::ToolsToDraw(*m_chart);
    std::vector<DrawingTool*> placedTools;
    std::vector<render::PlacedTool> places;
    places.reserve(tools.size());
    for (DrawingTool* tool : tools) {
        if (std::optional<render::PlacedTool> placed = PlaceTool(*tool, *m_chart)) {
            placedTools.push_back(tool);
            places.push_back(std::move(*placed));
        } else if (pass == render::ToolPass::Line) {
            // Nothing on screen, so nothing for the hit tests to find either.
            tool->ScreenPoints().clear();
        }
    }
    std::vector<render::PassTool> passTools;
    passTools.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        passTools.push_back(render::PassTool{*placedTools[i], places[i].place, places[i].points});
    }
    render::DrawToolPass(m_target, pass, passTools, scene.Scene(),
                         render::ChartToolFigures(m_chart, render::ToolView::Gdi));
}

int ChartRendererGDI::DrawAnalysisTool(int /*lastBar*/, DrawingTool& tool) {
    return DrawTool(tool, render::ToolPass::Line);
}

void ChartRendererGDI::DrawAnalysisToolBackground(DrawingTool& tool) {
    DrawTool(tool, render::ToolPass::Background);
}

int ChartRendererGDI::DrawTool(DrawingTool& tool, render::ToolPass pass) {
    if (!m_chart) {
        return 0;
    }
    const bool line = pass == render::ToolPass::Line;
    const std::optional<render::PlacedTool> placed = PlaceTool(tool, *m_chart);
    if (!placed) {
        if (line) {
            tool.ScreenPoints().clear();
        }
        return 0;
    }
    const render::PassTool passTool{tool, placed->place, placed->points};
    render::ToolFigureCaches& caches = render::ChartToolFigures(m_chart, render::ToolView::Gdi);
    const render::ToolFigure* figure = nullptr;
    {
        const render::ChartToolScene scene = GdiToolScene(*m_chart, m_api, m_target);
        const LOGFONT previous = m_target.SelectFont(tool.Settings().font);
        figure = (line ? caches.line : caches.background).Figure(tool, placed->place, placed->points, scene.Scene());
        m_target.SelectFont(previous);
    }
    if (!figure) {
        return 0;
    }
    render::DrawPassFigure(m_target, passTool, *figure);
    if (line) {
        tool.ScreenPoints() = figure->screenPoints;
    }
    return 1;
}

bool ChartRendererGDI::ToolPointsToScreen(const DrawingTool& tool, std::vector<POINT>& points,
                                          RECT& paneRect) {
    if (!m_chart) {
        return false;
    }
    std::optional<render::PlacedTool> placed = render::PlaceToolOnChart(tool, *m_chart, true);
    if (!placed) {
        return false;
    }
    points.insert(points.end(), placed->points.begin(), placed->points.end());
    if (placed->place.inPane) {
        paneRect = placed->place.clip;
    }
    return true;
}
