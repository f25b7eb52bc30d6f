// The chart's orders and positions: markers, stop and limit legs with their
// connections, position lines, labels, the selection frame and, while an
// order is dragged, its phantom at the new price, from the order's figure
// (OrderFigure) that the OpenGL view draws too.
#include <optional>
#include <string_view>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/OrderFigure.h"
#include "render/ToolFigureDraw.h"

void ChartRendererGDI::DrawOrders(const std::vector<render::OrderSnapshot>& orders) {
    for (const render::OrderSnapshot& order : orders) {
        DrawOrder(order);
    }
}

void ChartRendererGDI::DrawOrder(const render::OrderSnapshot& o) {
    if (!m_chart) {
        return;
    }
    const TRAPI::DrawnOrderDisplay& d = o.display;
    const render::CanvasStateScope state(m_target);
    m_target.SetBkMode(TRANSPARENT);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const plat::GdiRegion clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
    m_target.SelectClipRgn(&clip);
    const auto widthIn = [this](const LOGFONT& font, std::string_view text) {
        const LOGFONT previous = m_target.SelectFont(font);
        const int width = m_target.GetTextExtent(text).cx;
        m_target.SelectFont(previous);
        return width;
    };
    render::OrderFonts fonts;
    m_target.SelectFont(d.font2);
    fonts.lineTextHeight = m_target.GetTextExtent("Mg").cy;
    fonts.lineWidth = [&](std::string_view text) { return widthIn(d.font2, text); };
    m_target.SelectFont(d.font);
    fonts.labelHeight = m_target.GetTextMetrics().tmHeight;
    fonts.labelWidth = [&](std::string_view text) { return widthIn(d.font, text); };
    const std::optional<render::OrderFigure> figure =
        render::BuildOrderFigure(*m_chart, m_api.get(), o, fonts, false);
    if (!figure) {
        return;
    }
    render::DrawToolFigure(m_target, figure->under);
    m_target.SelectFont(d.font2);
    render::DrawToolFigure(m_target, figure->lines);
    m_target.SelectFont(d.font);
    render::DrawToolFigure(m_target, figure->over);
}
