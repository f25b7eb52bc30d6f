/*
 * Draws one pass of drawing tools on a GDI canvas. DrawToolPass first asks the pass's figure cache
 * for every tool's figure, then has the pass's layer repainted through DrawPassFigure. In the line
 * pass it then copies each figure's screen points back onto its tool. GdiTextExtent and GdiTextBox
 * wrap the canvas as text measures that read whatever font is selected when they are called.
 */
#include "render/ToolPass.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/GdiObjects.h"
#include "render/CanvasStateScope.h"
#include "render/ToolFigureDraw.h"

namespace render {

TextExtent GdiTextExtent(plat::GdiCanvas& canvas) {
    // The lambda holds the canvas by reference, so the canvas must outlive the measure it returns.
    return [&canvas](std::string_view text) { return canvas.GetTextExtent(text); };
}

TextBox GdiTextBox(plat::GdiCanvas& canvas) {
    return [&canvas](std::string_view text, const RECT& rect, UINT format) {
        RECT box = rect;
        // DT_CALCRECT makes GDI lay the text out into box instead of painting it; box is a copy,
        // so the caller's rect is left unchanged.
        canvas.DrawText(text, box, format | DT_CALCRECT);
        return box;
    };
}

void DrawToolPass(plat::GdiCanvas& canvas, ToolPass pass, std::span<const PassTool> tools,
                  const ToolScene& scene, ToolFigureCaches& caches) {
    const bool background = pass == ToolPass::Background;
    ToolFigureCache& cache = background ? caches.background : caches.line;
    std::vector<const ToolFigure*> figures;
    figures.reserve(tools.size());
    {
        // The scope restores the canvas's state once every figure has been looked up under each
        // tool's font.
        const CanvasStateScope state(canvas);
        for (const PassTool& tool : tools) {
            canvas.SelectFont(tool.tool.Settings().font);
            figures.push_back(cache.Figure(tool.tool, tool.place, tool.points, scene));
        }
    }
    canvas.PaintLayer(background ? caches.backgroundLayer : caches.lineLayer, cache.PassChanged(),
                      [&](plat::GdiCanvas& layer) {
                          for (std::size_t i = 0; i < tools.size(); ++i) {
                              if (figures[i]) {
                                  DrawPassFigure(layer, tools[i], *figures[i]);
                              }
                          }
                      });
    if (!background) {
        for (std::size_t i = 0; i < tools.size(); ++i) {
            if (figures[i]) {
                // The figures stay index-aligned with the tools, so a tool whose figure is null
                // keeps its earlier screen points.
                tools[i].tool.ScreenPoints() = figures[i]->screenPoints;
            }
        }
    }
    cache.EndPass();
}

void DrawPassFigure(plat::GdiCanvas& canvas, const PassTool& tool, const ToolFigure& figure) {
    const CanvasStateScope state(canvas);
    const plat::GdiRegion clip(figure.clip.value_or(tool.place.clip));
    canvas.SelectClipRgn(&clip);
    canvas.SelectFont(tool.tool.Settings().font);
    DrawToolFigure(canvas, figure);
}

}  // namespace render
