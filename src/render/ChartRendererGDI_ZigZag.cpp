// The GDI zig zag: the stop line with its price label first, then the
// polyline through the turning points and the retracement lines with their
// ratio labels. The walk of turning points ends far left of the price area.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/ChartSideData.h"
#include "render/OverlayGdiPen.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/PixelGuard.h"
#include "render/ZigZagDrawing.h"

void ChartRendererGDI::DrawZigZag(int lastBar) {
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
    const std::optional<int> lastEnd = render::SlotEndX(scale, lastBar);
    if (!lastEnd) {
        return;
    }
    const long long centre = static_cast<long long>(*lastEnd) - scale.spacing / 2;
    const auto barX = [&](int bar) { return centre - static_cast<long long>(lastBar - bar) * scale.spacing; };
    render::ZigZagInput input = render::ZigZagInputOf(*m_chart, *series, zigZag, lastBar, scale.logScale);
    const long long farLeft = -static_cast<long long>(scale.priceArea.right);
    input.lastCollected = [&](int bar) { return barX(bar) < farLeft; };
    const render::ZigZagShape shape =
        render::ZigZagShapeOf(input, render::ChartSideData<render::ZigZagLineCache>(m_chart));
    const auto vertexPoint = [&](const render::ZigZagVertex& v) -> std::optional<POINT> {
        const std::optional<int> x = render::AddPixels(barX(v.bar), 0);
        const std::optional<int> y = render::ValueY(scale, v.plotted);
        if (!x || !y) {
            return std::nullopt;
        }
        return POINT{*x, *y};
    };

    const render::CanvasStateScope state(m_target);
    const plat::GdiRegion clip(scale.priceArea);
    m_target.SelectClipRgn(&clip);
    m_target.SelectFont(look.font);
    m_target.SetTextColor(look.textColor);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectPen(render::OverlayGdiPen(look.line));

    if (look.showStop) {
        m_zigZagStopPrice = shape.stopPrice;
        const std::optional<render::ZigZagStopLine> stop = render::PrepareZigZagStopLine(
            *m_chart, m_api.get(), scale, centre, shape.stopPrice,
            [this](const std::string& text) { return m_target.GetTextExtent(text); });
        if (stop) {
            const int y = stop->from.y;
            m_target.MoveTo(stop->from.x, y);
            if (stop->labelShown) {
                m_target.TextOut(stop->labelLeft, stop->labelTop, stop->text);
                m_target.LineTo(stop->labelLeft - 1, y);
                m_target.MoveTo(stop->labelLeft + stop->labelWidth, y);
            }
            m_target.LineTo(stop->right, y);
        }
    }

    // Each vertex placed once; the polyline and the lines join them.
    std::vector<std::optional<POINT>> points;
    std::vector<long long> columns;
    std::vector<POINT> polyline;
    for (const render::ZigZagVertex& vertex : shape.vertices) {
        points.push_back(vertexPoint(vertex));
        columns.push_back(barX(vertex.bar));
        if (points.back()) {
            polyline.push_back(*points.back());
        }
    }
    if (polyline.size() >= 2) {
        m_target.Polyline(polyline);
    }
    const plat::GdiPen retracementPen = render::OverlayGdiPen(look.retracement);
    const plat::GdiPen alternativePen = render::OverlayGdiPen(look.alternative);
    const RECT& area = scale.priceArea;
    // Without labels only the lines that can reach the price area's columns
    // are walked; a label can hang into it from a line left of it, so with
    // labels every line is.
    const render::ZigZagLineWindow window = look.showLabels
                                                ? render::ZigZagLineWindow{}
                                                : render::ZigZagColumnWindow(columns, area.left, area.right);
    const auto drawLine = [&](const render::ZigZagRetracement& line) {
        const std::optional<POINT>& a = points[line.newer];
        const std::optional<POINT>& c = points[line.older];
        if (!a || !c) {
            return;
        }
        // Lines wholly outside the price area are skipped, as the clip
        // would hide them.
        if (std::max(a->x, c->x) >= area.left && std::min(a->x, c->x) <= area.right &&
            std::max(a->y, c->y) >= area.top && std::min(a->y, c->y) <= area.bottom) {
            m_target.SelectPen(line.alternative ? alternativePen : retracementPen);
            m_target.MoveTo(a->x, a->y);
            m_target.LineTo(c->x, c->y);
        }
        if (!look.showLabels) {
            return;
        }
        // The label hangs right and down from the line's middle.
        const long long mx = c->x + (static_cast<long long>(a->x) - c->x) / 2;
        const long long my = c->y + (static_cast<long long>(a->y) - c->y) / 2;
        if (mx > area.right || my > area.bottom) {
            return;
        }
        const std::string text = render::ZigZagRatioText(shape.Ratio(line), look.percentLabels);
        if (mx < area.left || my < area.top) {
            const SIZE size = m_target.GetTextExtent(text);
            if (mx + size.cx < area.left || my + size.cy < area.top) {
                return;
            }
        }
        m_target.TextOut(static_cast<int>(mx), static_cast<int>(my), text);
    };
    shape.ForEachRetracement(drawLine, window);
}
