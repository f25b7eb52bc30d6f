#pragma once

// The two back ends of the tool figures, and the scene a chart gives them.

#include <memory>

#include "render/ToolFigure.h"

class CChart;

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace plat {
class GdiCanvas;
}  // namespace plat

namespace GL {
class DrawContext;
}  // namespace GL

namespace render {

// The scene of a chart's tools: its view for tools, price area, background
// colour and price texts, with the drawing view's text measures; prices and
// money through the trading interface (null: none).
class ChartToolScene {
public:
    ChartToolScene(CChart& chart, std::shared_ptr<TRAPI::TradingApi> api, ToolView view, TextExtent extent,
                   TextBox textBox = nullptr);
    const ToolScene& Scene() const { return m_scene; }

private:
    std::unique_ptr<ToolChart> m_view;
    ToolScene m_scene;
};

// The items in order on a GDI canvas: lines with geometric pens of their
// pen records (plain pens where the item asks), their gaps transparent or
// in the colour the item gives them, texts in the canvas's font over a
// transparent background. Labels, fills, pictures and ellipses wholly
// outside the canvas's clip are left out. The canvas's pen, brush, text
// colour and background are put back.
void DrawToolFigure(plat::GdiCanvas& canvas, const ToolFigure& figure);

// The items in order through an OpenGL drawing context, with the context's
// font; later items lie over earlier ones of the same depth.
void DrawToolFigure(GL::DrawContext& dc, const ToolFigure& figure);

}  // namespace render
