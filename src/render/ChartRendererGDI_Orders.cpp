// The chart's orders and positions: markers, stop and limit legs with their
// connections, position lines, labels, the selection frame and, while an
// order is dragged, its phantom at the new price.
#include <array>
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

namespace {

constexpr int kStockBroker = 3;

plat::GdiPen OutlinePen(const LOGPEN& pen, bool dotted) {
    const UINT style = dotted ? PS_DOT : (pen.lopnStyle & PS_STYLE_MASK);
    return render::GeometricPen(style, pen.lopnWidth.x, pen.lopnColor);
}

void DrawTriangle(plat::GdiCanvas& canvas, const std::array<POINT, 3>& points) {
    const std::array<POINT, 4> closed{{points[0], points[1], points[2], points[0]}};
    canvas.Polyline(closed);
}

void DrawCross(plat::GdiCanvas& canvas, const RECT& box) {
    canvas.MoveTo(box.left - 2, box.top - 2);
    canvas.LineTo(box.right + 2, box.bottom + 2);
    canvas.MoveTo(box.right + 2, box.top - 2);
    canvas.LineTo(box.left - 2, box.bottom + 2);
}

RECT Grown(const RECT& box, int by) {
    return RECT{box.left - by, box.top - by, box.right + by, box.bottom + by};
}

}  // namespace

void ChartRendererGDI::DrawOrders(const std::vector<render::OrderSnapshot>& orders) {
    for (const render::OrderSnapshot& order : orders) {
        DrawOrder(order);
    }
}

void ChartRendererGDI::DrawOrder(const render::OrderSnapshot& o) {
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    if (!m_chart || !api) {
        return;
    }
    const TRAPI::DrawnOrderDisplay& d = o.display;
    const render::CanvasStateScope state(m_target);
    const std::array<plat::GdiPen, 4> outlines{OutlinePen(d.workLongOutline, o.working),
                                               OutlinePen(d.workShortOutline, o.working),
                                               OutlinePen(d.fillLongOutline, o.working),
                                               OutlinePen(d.fillShortOutline, o.working)};
    m_target.SelectPen(outlines[0]);
    m_target.SetTextColor(d.fontColor);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectFont(d.font);
    const int s = render::OrderMarkerSize(m_target.GetTextMetrics().tmHeight);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const plat::GdiRegion clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
    m_target.SelectClipRgn(&clip);

    plat::OleDate when = o.anchorTime;
    if (o.anchorAtLastBar) {
        if (const auto series = m_chart->GetChartData(); series && series->GetBarCount() > 0) {
            when = series->GetBarDate(series->GetBarCount() - 1);
        }
    }
    if (when.IsValid()) {
        when = plat::OleDate(when.GetYear(), when.GetMonth(), when.GetDay(), when.GetHour(), when.GetMinute(), 0);
        if (m_chart->GetTimeFrameMode() == CChart::kDailyMode) {
            api->ToExchangeTime(m_chart->GetSymbol(), when);
        }
    }
    const int x = m_chart->TimeToX(when);
    const int y = m_chart->PriceToY(o.anchorPrice);
    const bool stockBroker = api->GetConn() && api->GetConn()->GetBroker() == kStockBroker;

    // A stock broker's marker is pinned to the price area's right edge.
    render::Marker marker = render::OrderMarker(o.local, o.buy, stockBroker ? area.right - s / 2 : x, y, s);
    if (stockBroker) {
        const int hs = s / 2;
        marker.box = o.local ? RECT{area.right - 2 * hs, y - hs, area.right, y + hs}
                     : o.buy ? RECT{area.right - 2 * hs, y, area.right, y + s}
                             : RECT{area.right - 2 * hs, y - s, area.right, y};
    } else if (!o.local && o.filled && !o.canceled && d.showOrderArrow) {
        const plat::GdiRegion triangle = plat::CreatePolygonRgn(marker.points, ALTERNATE);
        m_target.FillRgn(triangle, plat::CreateSolidBrush(o.buy ? d.filledLongColor : d.filledShortColor));
    }
    if (o.canceled) {
        DrawCross(m_target, marker.box);
    }
    if (d.showPosition || (o.local && d.showPlacement)) {
        DrawOrderLines(o, false);
    }

    const plat::GdiPen stopPen = OutlinePen(d.ocoStopOutline, false);
    const plat::GdiPen limitPen = OutlinePen(d.ocoLimitOutline, false);
    const plat::GdiPen& outline = o.filled     ? outlines[o.buy ? 2 : 3]
                                  : o.entry    ? (o.stopEntry ? stopPen : limitPen)
                                               : outlines[o.side ? 0 : 1];
    m_target.SelectPen(outline);
    if (d.showOrderArrow) {
        DrawTriangle(m_target, marker.points);
    }

    const auto label = [&](const std::string& text, const RECT& box) {
        if (text.empty()) {
            return;
        }
        const int width = m_target.GetTextExtent(text).cx;
        m_target.TextOut(render::OrderLabelX(box, width, area.left, area.right, d.showTextLeft), box.top, text);
    };

    if (o.phantom) {
        const LOGPEN& base = o.filled ? (o.buy ? d.fillLongOutline : d.fillShortOutline)
                                      : (o.buy ? d.workLongOutline : d.workShortOutline);
        const render::Marker ghost =
            render::LegMarker(o.phantom->sideSet, x, m_chart->PriceToY(o.phantom->price), s, true);
        if (o.canceled) {
            DrawCross(m_target, ghost.box);
        }
        if (d.showPlacement) {
            DrawOrderLines(o, true);
        }
        if (d.showOrderArrow) {
            m_target.SelectPen(OutlinePen(base, true));
            DrawTriangle(m_target, ghost.points);
        }
        m_target.SelectPen(outline);
        label(o.phantom->text, ghost.box);
    }
    if (o.selected && d.showOrderArrow && !stockBroker) {
        m_target.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
        m_target.Rectangle(marker.box);
    }
    label(o.markerText, marker.box);

    const int offset = !o.local && d.showOrderArrow ? s : 0;
    const auto leg = [&](const render::OrderSnapshot::Leg& legPrice, const plat::GdiPen& pen,
                         const LOGPEN& penSetting, bool stop) {
        const int legY = m_chart->PriceToY(legPrice.price);
        const render::Marker legMarker = render::LegMarker(legPrice.sideSet, x, legY, s, false);
        if (d.showOcoOrderArrows) {
            m_target.SelectPen(pen);
            DrawTriangle(m_target, legMarker.points);
            if (d.showOcoConnections) {
                const render::Connection line =
                    stop ? render::StopConnection(legPrice.sideSet, o.entry, y, legY, s, offset)
                         : render::LimitConnection(legPrice.sideSet, o.entry, d.showOrderArrow, y, legY, s);
                m_target.SelectPen(render::GeometricPen(d.ocoConnectionsPen.lopnStyle & PS_STYLE_MASK,
                                                        d.ocoConnectionsPen.lopnWidth.x, penSetting.lopnColor));
                m_target.MoveTo(x, line.from);
                m_target.LineTo(x, line.to);
            }
        }
        m_target.SelectPen(outline);
        if (o.canceled) {
            DrawCross(m_target, legMarker.box);
        }
        label(legPrice.text, Grown(legMarker.box, 2));
    };
    if (o.stop) {
        leg(*o.stop, stopPen, d.ocoStopOutline, true);
    }
    if (o.limit) {
        leg(*o.limit, limitPen, d.ocoLimitOutline, false);
    }
}

void ChartRendererGDI::DrawOrderLines(const render::OrderSnapshot& o, bool phantom) {
    const TRAPI::DrawnOrderDisplay& d = o.display;
    const render::CanvasStateScope state(m_target);
    m_target.SetTextColor(d.font2Color);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectFont(d.font2);
    const int textHeight = m_target.GetTextExtent("Mg").cy;
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const int end = o.selected ? 8 : 6;
    for (const render::OrderLine& line : phantom ? o.phantomLines : o.lines) {
        const int y = m_chart->PriceToY(line.price);
        if (y < area.top || y > area.bottom) {
            continue;
        }
        const RECT box{area.right - 8, y - 2, area.right - 4, y + 2};
        m_target.FillSolidRect(box, line.pen.lopnColor);
        m_target.SelectPen(render::GeometricPen(line.pen.lopnStyle & PS_STYLE_MASK, line.pen.lopnWidth.x,
                                                line.pen.lopnColor));
        m_target.MoveTo(area.left, y);
        m_target.LineTo(area.right - end, y);
        if (o.selected) {
            m_target.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
            m_target.Rectangle(Grown(box, 2));
        }
        if (!line.text.empty()) {
            const int width = m_target.GetTextExtent(line.text).cx;
            const int textX = d.showLineTextLeft ? area.left + 4 : area.right - end - width - 4;
            const int textY = line.textAbove ? y + line.pen.lopnWidth.x - textHeight : y;
            m_target.TextOut(textX, textY, line.text);
        }
    }
}
