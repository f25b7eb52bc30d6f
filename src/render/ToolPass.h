#pragma once

// The GDI view's passes of the drawing tools: the figures from the chart's
// caches, their pixels kept in a layer of each pass and drawn again only
// when a figure or the tools drawn change, so that a draw with nothing
// moved (a mouse move) lays the kept pixels over the chart.

#include <span>

#include "chart/tools/DrawingTool.h"
#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"
#include "render/ToolGeometry.h"

namespace render {

enum class ToolPass {
    // The fills behind the price bars.
    Background,
    // The lines, texts and handles over the chart.
    Line,
};

// A tool of a pass where it lies on the screen.
struct PassTool {
    DrawingTool& tool;
    const ToolPlace& place;
    std::span<const POINT> points;
};

// The GDI view's text measures on the canvas, in its font of the moment:
// the size of a line, and the rectangle of a DrawText layout.
TextExtent GdiTextExtent(plat::GdiCanvas& canvas);
TextBox GdiTextBox(plat::GdiCanvas& canvas);

// The pass's tools in order, from the figures of the pass's cache: every
// figure looked up first (with the tool's font selected on the canvas, which
// the scene's text measures read), then the pass's layer painted, drawn
// again only when the cache says the figures changed since its last pass.
// The line pass then gives each tool drawn the screen points of its figure,
// for the hit tests.
void DrawToolPass(plat::GdiCanvas& canvas, ToolPass pass, std::span<const PassTool> tools,
                  const ToolScene& scene, ToolFigureCaches& caches);

// One tool's figure as its pass draws it: in the tool's font, clipped to the
// figure's own clip or else the tool's place.
void DrawPassFigure(plat::GdiCanvas& canvas, const PassTool& tool, const ToolFigure& figure);

}  // namespace render
