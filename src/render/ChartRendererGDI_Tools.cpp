// The line pass of the drawing tools: each tool of the chart's kind of time
// frame through the drawer of its kind, and the drawers of lines and texts.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_Text.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PixelGuard.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"
#include "render/ToolFigureDraw.h"
#include "render/ToolGeometry.h"

namespace {

void ClipTo(plat::GdiCanvas& canvas, const RECT& rect) {
    const plat::GdiRegion region(rect);
    canvas.SelectClipRgn(&region);
}

// The points from the first on, joined with the current pen.
void DrawPath(plat::GdiCanvas& canvas, std::span<const POINT> points) {
    if (points.empty()) {
        return;
    }
    canvas.MoveTo(points.front().x, points.front().y);
    for (const POINT& point : points.subspan(1)) {
        canvas.LineTo(point.x, point.y);
    }
}

void DrawSegment(plat::GdiCanvas& canvas, const render::ScreenSegment& segment) {
    canvas.MoveTo(segment.from.x, segment.from.y);
    canvas.LineTo(segment.to.x, segment.to.y);
}

// Refills the tool's screen points; a selected tool shows a handle at each.
void CacheScreenPoints(plat::GdiCanvas& canvas, DrawingTool& tool, std::vector<POINT> points, bool handles) {
    tool.ScreenPoints() = std::move(points);
    if (!handles || !tool.IsSelected()) {
        return;
    }
    for (const POINT& point : tool.ScreenPoints()) {
        if (const std::optional<RECT> square = render::HandleSquare(point)) {
            canvas.FillSolidRect(*square, tool.Settings().linePen.lopnColor);
        }
    }
}

// The scene of the chart's tools on the canvas, texts measured in the
// canvas's font of the moment (each tool's own, selected before its figure
// is asked for).
render::ChartToolScene GdiToolScene(CChart& chart, const std::shared_ptr<TRAPI::TradingApi>& api,
                                    plat::GdiCanvas& canvas) {
    return render::ChartToolScene(chart, api, render::ToolView::Gdi,
                                  [&canvas](std::string_view text) { return canvas.GetTextExtent(text); });
}

}  // namespace

void ChartRendererGDI::DrawAnalysisTools(int /*lastBar*/) {
    if (!m_chart) {
        return;
    }
    const render::ChartToolScene scene = GdiToolScene(*m_chart, m_api, m_target);
    for (DrawingTool* tool : render::ToolsToDraw(*m_chart)) {
        DrawAnalysisTool(*tool, scene.Scene());
    }
    render::ChartToolFigures(m_chart, render::ToolView::Gdi).line.DropUnused();
}

int ChartRendererGDI::DrawAnalysisTool(int /*lastBar*/, DrawingTool& tool) {
    if (!m_chart) {
        return 0;
    }
    return DrawAnalysisTool(tool, GdiToolScene(*m_chart, m_api, m_target).Scene());
}

int ChartRendererGDI::DrawAnalysisTool(DrawingTool& tool, const render::ToolScene& scene) {
    switch (tool.GetType()) {
        case kToolLine:
            return DrawLineTool(tool);
        case kToolText:
            return DrawTextTool(tool);
        default:
            return DrawFigureTool(tool, scene);
    }
}

void ChartRendererGDI::DrawAnalysisToolBackgrounds() {
    if (!m_chart) {
        return;
    }
    const render::ChartToolScene scene = GdiToolScene(*m_chart, m_api, m_target);
    for (DrawingTool* tool : render::ToolsToDraw(*m_chart)) {
        DrawAnalysisToolBackground(*tool, scene.Scene());
    }
    render::ChartToolFigures(m_chart, render::ToolView::Gdi).background.DropUnused();
}

void ChartRendererGDI::DrawAnalysisToolBackground(DrawingTool& tool) {
    if (!m_chart) {
        return;
    }
    DrawAnalysisToolBackground(tool, GdiToolScene(*m_chart, m_api, m_target).Scene());
}

void ChartRendererGDI::DrawAnalysisToolBackground(DrawingTool& tool, const render::ToolScene& scene) {
    const std::optional<render::PlacedTool> placed = render::PlaceToolOnChart(tool, *m_chart, true);
    if (!placed) {
        return;
    }
    render::CanvasStateScope state(m_target);
    ClipTo(m_target, placed->place.clip);
    m_target.SelectFont(tool.Settings().font);
    const std::optional<render::ToolFigure>& figure =
        render::ChartToolFigures(m_chart, render::ToolView::Gdi)
            .background.Figure(tool, placed->place, placed->points, scene);
    if (figure) {
        render::DrawToolFigure(m_target, *figure);
    }
}

int ChartRendererGDI::DrawFigureTool(DrawingTool& tool, const render::ToolScene& scene) {
    const std::optional<render::PlacedTool> placed = render::PlaceToolOnChart(tool, *m_chart, true);
    if (!placed) {
        // Nothing on screen, so nothing for the hit tests to find either.
        tool.ScreenPoints().clear();
        return 0;
    }
    render::CanvasStateScope state(m_target);
    m_target.SelectFont(tool.Settings().font);
    const std::optional<render::ToolFigure>& figure =
        render::ChartToolFigures(m_chart, render::ToolView::Gdi)
            .line.Figure(tool, placed->place, placed->points, scene);
    if (!figure) {
        return 0;
    }
    ClipTo(m_target, figure->clip.value_or(placed->place.clip));
    tool.ScreenPoints() = figure->screenPoints;
    render::DrawToolFigure(m_target, *figure);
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

int ChartRendererGDI::DrawLineTool(DrawingTool& tool) {
    if (!m_chart || tool.Points().size() < 2) {
        return 0;
    }
    std::optional<render::PlacedTool> placed = render::PlaceToolOnChart(tool, *m_chart, true);
    if (!placed) {
        // Nothing on screen, so nothing for the hit tests to find either.
        tool.ScreenPoints().clear();
        return 0;
    }
    render::CanvasStateScope state(m_target);
    ClipTo(m_target, placed->place.clip);
    const LOGPEN& pen = tool.Settings().linePen;
    m_target.SelectPen(plat::CreatePen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor));

    DrawPath(m_target, placed->points);
    CacheScreenPoints(m_target, tool, placed->points, true);

    std::span<const int> distances;
    if (const auto* line = dynamic_cast<const DrawingTool_Line*>(&tool)) {
        distances = render::DrawnParallelDistances(tool.Settings().option1, line->GetParallels());
    }
    const render::LineToolShape shape = render::ShapeLineTool(placed->points, tool.HasFlag(ToolFlag::kExtend),
                                                              distances, m_chart->GetRect(kRegionPriceArea));
    for (const render::ScreenSegment& segment : shape.extensions) {
        DrawSegment(m_target, segment);
    }
    for (const render::ScreenSegment& segment : shape.parallels) {
        DrawSegment(m_target, segment);
    }
    return 1;
}

int ChartRendererGDI::DrawTextTool(DrawingTool& tool) {
    const auto* textTool = dynamic_cast<const DrawingTool_Text*>(&tool);
    if (!m_chart || !textTool || tool.Points().empty()) {
        return 0;
    }
    // The text stands at its bar's centre whatever its place in the bar.
    std::optional<render::PlacedTool> placed = render::PlaceToolOnChart(tool, *m_chart, false);
    if (!placed) {
        tool.ScreenPoints().clear();
        return 0;
    }
    const POINT anchor = placed->points.front();
    const DrawingToolSettings& settings = tool.Settings();

    render::CanvasStateScope state(m_target);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SetTextColor(settings.textColor);
    m_target.SelectFont(settings.font);
    m_target.SelectPen(plat::CreatePenIndirect(settings.linePen));
    ClipTo(m_target, placed->place.clip);

    const std::string& text = textTool->GetText();
    const int lineHeight = m_target.GetTextExtent(text.empty() ? std::string_view("M") : text).cy;
    const std::optional<int> right = render::AddPixels(anchor.x, m_target.GetTextExtent(text).cx);
    const std::optional<int> bottom = render::AddPixels(anchor.y, lineHeight);
    if (!right || !bottom) {
        tool.ScreenPoints().clear();
        return 0;
    }
    RECT box{anchor.x, anchor.y, *right, *bottom};
    // The text is drawn as typed: an ampersand is no mnemonic prefix, so the
    // caret, measured on the typed text, stays where the characters are.
    const UINT alignment = render::TextToolAlignment(settings.option1);
    m_target.DrawText(text, box, alignment | DT_NOPREFIX | DT_CALCRECT);
    m_target.DrawText(text, box, alignment | DT_NOPREFIX);

    if (tool.IsSelected() || text.empty()) {
        const auto width = [this](std::string_view part) {
            return static_cast<int>(m_target.GetTextExtent(part).cx);
        };
        if (const std::optional<render::ScreenSegment> caret = render::TextCaretLine(
                text, textTool->GetCaret(), alignment, anchor.x, box, lineHeight, width)) {
            DrawSegment(m_target, *caret);
        }
    }
    if (tool.IsSelected()) {
        DrawPath(m_target, render::TextSelectionFrame(box));
    }
    CacheScreenPoints(m_target, tool, {anchor, POINT{box.right, box.bottom}}, false);
    return 1;
}
