// The OpenGL orders and positions: each order's figure (OrderFigure) with
// the OpenGL view's own rules (marker size, sell box, legs, labels), its
// markers, legs, connections, price lines, labels, selection frame and
// dragged phantom, through the figures' OpenGL back end, in the price area.
// Later orders lie in front of earlier ones.

#include <GL/gl.h>

#include <optional>
#include <string_view>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/OrderFigure.h"
#include "render/ToolFigureDraw.h"

void ChartRendererGL::DrawOrders(const std::vector<render::OrderSnapshot>& orders) {
    for (const render::OrderSnapshot& order : orders) {
        DrawOrder(order);
        glTranslated(0.0, 0.0, kLayerStep);
    }
}

void ChartRendererGL::DrawOrder(const render::OrderSnapshot& o) {
    if (!m_chart) {
        return;
    }
    const TRAPI::DrawnOrderDisplay& d = o.display;
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::MatrixScope matrix;
    const GL::ScissorScope clip(m_chart->GetRect(kRegionPriceArea), m_target.GetViewport());
    const auto widthIn = [&dc](const LOGFONT& font, std::string_view text) {
        const LOGFONT previous = dc.SelectFont(font);
        const int width = static_cast<int>(dc.GetTextExtent(text).cx);
        dc.SelectFont(previous);
        return width;
    };
    render::OrderFonts fonts;
    dc.SelectFont(d.font2);
    fonts.lineTextHeight = static_cast<int>(dc.GetTextExtent("Mg").cy);
    fonts.lineWidth = [&](std::string_view text) { return widthIn(d.font2, text); };
    dc.SelectFont(d.font);
    dc.GetFontMetric(fonts.labelHeight);
    fonts.labelWidth = [&](std::string_view text) { return widthIn(d.font, text); };
    const std::optional<render::OrderFigure> figure =
        render::BuildOrderFigure(*m_chart, m_api.get(), o, fonts, true);
    if (!figure) {
        return;
    }
    render::DrawToolFigure(dc, figure->under);
    glTranslated(0.0, 0.0, kLayerStep);
    dc.SelectFont(d.font2);
    render::DrawToolFigure(dc, figure->lines);
    glTranslated(0.0, 0.0, kLayerStep);
    dc.SelectFont(d.font);
    render::DrawToolFigure(dc, figure->over);
}
