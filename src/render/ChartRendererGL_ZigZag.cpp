// The OpenGL zig zag: the polyline and the retracement lines through the
// chart's zig-zag list in list units, rebuilt whenever the bars, the last
// drawn bar, its settings, the time frame or the scale kind change; the
// ratio labels and the stop line with its price label in screen pixels over
// them. The ratio labels are set in their boxes as the GDI view sets them;
// the price label stands on the top of its box, above its line.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/ChartSideData.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayGLPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/PixelGuard.h"
#include "render/ZigZagDrawing.h"

namespace {

render::SettingsFingerprint ZigZagSettings(const render::ZigZagLook& look, const render::ZigZagInput& input) {
    render::SettingsFingerprint settings;
    settings.Add(look.line);
    settings.Add(look.retracement);
    settings.Add(look.alternative);
    settings.Add(input.showRetracements ? 1 : 0);
    settings.Add(input.showAlternatives ? 1 : 0);
    settings.Add(input.maxAlternatives);
    // The turning points themselves: a new one changes the shape.
    settings.Add(static_cast<long long>(input.points.size()));
    if (!input.points.empty()) {
        settings.Add(input.points.back().first);
        settings.Add(input.points.back().second);
    }
    return settings;
}

// A text with its top-left corner at (x, y), as the GDI view places it: the
// bitmap font draws from its baseline, so the box's bottom is the line's.
void TextAt(GL::DrawContext& dc, int x, int y, const std::string& text) {
    const SIZE size = dc.GetTextExtent(text);
    dc.DrawText(text, RECT{x, y, x + static_cast<int>(size.cx), y + static_cast<int>(size.cy)}, 0);
}

}  // namespace

void ChartRendererGL::DrawZigZag(int lastBar) {
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || lastBar >= series->GetBarCount()) {
        return;
    }
    const render::OverlayIndicator zigZag(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                          render::kZigZagOverlay);
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const render::ZigZagLook look = render::ZigZagLookOf(zigZag);
    const render::ZigZagInput input =
        render::ZigZagInputOf(*m_chart, *series, zigZag, lastBar, scale.logScale);
    const render::ZigZagShape shape =
        render::ZigZagShapeOf(input, render::ChartSideData<render::ZigZagLineCache>(m_chart));

    GL::DrawContext dc;
    dc.Attach(&m_target);
    const LOGPEN previous = dc.SelectPen(render::OverlayGLPen(look.line));
    const auto listX = [](int bar) { return bar * render::kReferenceBarSpacing; };
    render::ListedDraw draw;
    draw.slot = render::LayerSlot(m_chart->GetLayerCaches(), ChartLayer::ZZ);
    draw.key = render::OverlayListKeyOf(*m_chart, *series, scale, lastBar, ZigZagSettings(look, input));
    draw.transform = [&scale](bool) { return render::OverlayListTransform(scale); };
    // The leg to the tentative vertex and the retracements from it move
    // with every tick: drawn at once, never compiled.
    const auto drawPart = [&](bool newest) {
        const bool tentative = shape.tentative;
        const std::size_t first = tentative && !newest ? 1 : 0;
        const std::size_t end = newest ? (tentative ? std::min<std::size_t>(2, shape.vertices.size()) : 0)
                                       : shape.vertices.size();
        dc.SelectPen(render::OverlayGLPen(look.line));
        for (std::size_t i = first + 1; i < end; ++i) {
            dc.MoveTo(listX(shape.vertices[i - 1].bar), shape.vertices[i - 1].plotted);
            dc.LineTo(listX(shape.vertices[i].bar), shape.vertices[i].plotted);
        }
        const LOGPEN retracement = render::OverlayGLPen(look.retracement);
        const LOGPEN alternative = render::OverlayGLPen(look.alternative);
        // The lines from the tentative vertex (the first) are the newest part.
        const std::size_t endNewer = newest ? (tentative ? 1 : 0) : SIZE_MAX;
        shape.ForEachRetracement(
            [&](const render::ZigZagRetracement& line) {
                const render::ZigZagVertex& newer = shape.Newer(line);
                const render::ZigZagVertex& older = shape.Older(line);
                dc.SelectPen(line.alternative ? alternative : retracement);
                dc.MoveTo(listX(newer.bar), newer.plotted);
                dc.LineTo(listX(older.bar), older.plotted);
            },
            render::ZigZagLineWindow{first, endNewer});
        dc.SelectPen(render::OverlayGLPen(look.line));
    };
    draw.newest = [&] { drawPart(true); };
    draw.older = [&] { drawPart(false); };
    render::DrawThroughList(m_target, scale.priceArea, draw);

    // Screen pixels from here: the labels and the stop line over the lines.
    const std::optional<int> lastEnd = render::SlotEndX(scale, lastBar);
    if (!lastEnd) {
        dc.SelectPen(previous);
        return;
    }
    const long long centre = static_cast<long long>(*lastEnd) - scale.spacing / 2;
    const auto vertexPoint = [&](const render::ZigZagVertex& v) -> std::optional<POINT> {
        const std::optional<int> x =
            render::AddPixels(centre, -static_cast<long long>(lastBar - v.bar) * scale.spacing);
        const std::optional<int> y = render::ValueY(scale, v.plotted);
        if (!x || !y) {
            return std::nullopt;
        }
        return POINT{*x, *y};
    };
    const GL::ScissorScope scissor(scale.priceArea, m_target.GetViewport());
    const LOGFONT previousFont = dc.SelectFont(look.font);
    const COLORREF previousColor = dc.SetTextAttrA(look.textColor);
    const int previousMode = dc.SetTextAttrB(1);
    if (look.showLabels) {
        shape.ForEachRetracement([&](const render::ZigZagRetracement& line) {
            const std::optional<POINT> a = vertexPoint(shape.Newer(line));
            const std::optional<POINT> c = vertexPoint(shape.Older(line));
            if (!a || !c) {
                return;
            }
            const long long mx = c->x + (static_cast<long long>(a->x) - c->x) / 2;
            const long long my = c->y + (static_cast<long long>(a->y) - c->y) / 2;
            // Labels far outside the price area are not set.
            if (mx < scale.priceArea.left - 200 || mx > scale.priceArea.right ||
                my < scale.priceArea.top - 50 || my > scale.priceArea.bottom) {
                return;
            }
            TextAt(dc, static_cast<int>(mx), static_cast<int>(my),
                   render::ZigZagRatioText(shape.Ratio(line), look.percentLabels));
        });
    }
    if (look.showStop) {
        m_zigZagStopPrice = shape.stopPrice;
        const std::optional<render::ZigZagStopLine> stop =
            render::PrepareZigZagStopLine(*m_chart, m_api.get(), scale, centre, shape.stopPrice,
                                          [&dc](const std::string& text) { return dc.GetTextExtent(text); });
        if (stop) {
            const int y = stop->from.y;
            dc.SelectPen(render::OverlayGLPen(look.line));
            dc.MoveTo(stop->from.x, y);
            if (stop->labelShown) {
                // The price stands on its label box's top row, its baseline,
                // above the line.
                dc.TextOut(stop->labelLeft, stop->labelTop, stop->text);
                dc.LineTo(stop->labelLeft - 1, y);
                dc.MoveTo(stop->labelLeft + stop->labelWidth, y);
            }
            dc.LineTo(stop->right, y);
        }
    }
    dc.SetTextAttrB(previousMode);
    dc.SetTextAttrA(previousColor);
    dc.SelectFont(previousFont);
    dc.SelectPen(previous);
}
