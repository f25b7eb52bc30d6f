/*
 * Turns one OrderSnapshot into the three ToolFigures of an OrderFigure: the filled marker and
 * cross under the price lines, the price lines, and over them the outline triangles, selection
 * frame, labels, phantom and stop and limit legs. The anchor's bar time and price give the
 * marker's x and y; every leg and the phantom share that x and take their own y from their prices.
 * Marker shapes, leg markers, label x and connection ends come from the helpers in OrderLabels.
 * The openGl flag switches marker size, pens and text placement, and a trading interface is
 * required.
 */
#include "render/OrderFigure.h"
#include "foundation/BrokerAndMarketCodes.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace render {
namespace {

// An outline's pen record: its style, or dotted while the order works.
LOGPEN OutlinePen(const LOGPEN& pen, bool dotted) {
    // Dotted replaces the style; otherwise only the bits under PS_STYLE_MASK of the set style are
    // kept.
    LOGPEN record = pen;
    record.lopnStyle = dotted ? PS_DOT : (pen.lopnStyle & PS_STYLE_MASK);
    return record;
}

void AddTriangle(ToolFigure& figure, const std::array<POINT, 3>& points, const LOGPEN& pen) {
    // The first point is passed again as the fourth so the outline returns to its start.
    figure.AddOutline({points[0], points[1], points[2], points[0]}, pen);
}

void AddCross(ToolFigure& figure, const RECT& box, const LOGPEN& pen) {
    // Two diagonals reaching 2 pixels past each corner of the box.
    figure.AddLine(POINT{box.left - 2, box.top - 2}, POINT{box.right + 2, box.bottom + 2}, pen);
    figure.AddLine(POINT{box.right + 2, box.top - 2}, POINT{box.left - 2, box.bottom + 2}, pen);
}

// The GDI view crosses a canceled order's leg out in the pen of the leg's
// last line: its connection, else its arrow, else the order's outline.
const LOGPEN& GdiLegCrossPen(const TRAPI::DrawnOrderDisplay& d, const LOGPEN& arrow, const LOGPEN& connection,
                             const LOGPEN& outline) {
    if (!d.showOcoOrderArrows) {
        return outline;
    }
    return d.showOcoConnections ? connection : arrow;
}

RECT Grown(const RECT& box, int by) {
    return RECT{box.left - by, box.top - by, box.right + by, box.bottom + by};
}

// Whether a line's label stands above it. The OpenGL view puts a limit
// line's label above only for a sell that is not an entry order.
bool LabelAbove(const OrderLine& line, const OrderSnapshot& o, bool openGl) {
    // Parsed as (openGl and a limit line) ? sell non-entry : the line's own textAbove.
    return openGl && line.kind == OrderLine::Kind::Limit ? !o.buy && !o.entry : line.textAbove;
}

// Lines whose price falls above or below the price area are skipped; the line stops 6 pixels (8
// when selected) short of the right edge, leaving room for the 4-pixel square and its selection
// frame.
void AddOrderLines(ToolFigure& figure, CChart& chart, const OrderSnapshot& o, bool phantom,
                   const OrderFonts& fonts, bool openGl) {
    const TRAPI::DrawnOrderDisplay& d = o.display;
    const RECT area = chart.GetRect(kRegionPriceArea);
    const int end = o.selected ? 8 : 6;
    for (const OrderLine& line : phantom ? o.phantomLines : o.lines) {
        const int y = chart.PriceToY(line.price);
        if (y < area.top || y > area.bottom) {
            continue;
        }
        const RECT box{area.right - 8, y - 2, area.right - 4, y + 2};
        figure.AddFillRect(box, line.pen.lopnColor);
        LOGPEN pen = line.pen;
        pen.lopnStyle &= PS_STYLE_MASK;
        figure.AddLine(POINT{area.left, y}, POINT{area.right - end, y}, pen);
        if (o.selected) {
            figure.AddBox(Grown(box, 2), pen, std::nullopt);
        }
        if (!line.text.empty()) {
            const int width = fonts.lineWidth(line.text);
            const int textX = d.showLineTextLeft ? area.left + 4 : area.right - end - width - 4;
            // Above the line the text's top sits at y plus the pen width less the text height,
            // e.g. y 200, width 1, height 14 gives 187; otherwise the text starts at y.
            const int textY =
                LabelAbove(line, o, openGl) ? y + line.pen.lopnWidth.x - fonts.lineTextHeight : y;
            figure.AddText(line.text, POINT{textX, textY}, 0, d.font2Color);
        }
    }
}

}  // namespace

std::optional<OrderFigure> BuildOrderFigure(CChart& chart, TRAPI::TradingApi* api, const OrderSnapshot& o,
                                            const OrderFonts& fonts, bool openGl) {
    // No figure at all without a trading interface.
    if (!api) {
        return std::nullopt;
    }
    OrderFigure figure;
    const TRAPI::DrawnOrderDisplay& d = o.display;
    // Indexed 0 work long, 1 work short, 2 fill long, 3 fill short; every one is dotted while the
    // order works.
    const std::array<LOGPEN, 4> outlines{
        OutlinePen(d.workLongOutline, o.working), OutlinePen(d.workShortOutline, o.working),
        OutlinePen(d.fillLongOutline, o.working), OutlinePen(d.fillShortOutline, o.working)};
    const int s = openGl ? GlOrderMarkerSize(d.font) : OrderMarkerSize(fonts.labelHeight);
    const RECT area = chart.GetRect(kRegionPriceArea);

    plat::OleDate when = o.anchorTime;
    // An order anchored to the last bar takes that bar's time when the chart has bars, else keeps
    // its own anchor time.
    if (o.anchorAtLastBar) {
        if (const auto series = chart.GetChartData(); series && series->GetBarCount() > 0) {
            when = series->GetBarDate(series->GetBarCount() - 1);
        }
    }
    if (when.IsValid()) {
        // Seconds are dropped before the time is turned into x.
        when = plat::OleDate(when.GetYear(), when.GetMonth(), when.GetDay(), when.GetHour(), when.GetMinute(),
                             0);
        if (chart.GetTimeFrameMode() == CChart::kDailyMode) {
            api->ToExchangeTime(chart.GetSymbol(), when);
        }
    }
    const int x = chart.TimeToX(when);
    const int y = chart.PriceToY(o.anchorPrice);
    // Where the broker pins markers to the price area's right edge (not in
    // the OpenGL view).
    const bool atPriceEdge = !openGl && api->Traits().markersAtPriceEdge;
    // A pinned marker is centred half a marker inside the price area's right edge at the anchor
    // price's y.
    Marker marker = OrderMarker(o.local, o.buy, atPriceEdge ? area.right - s / 2 : x, y, s, openGl);
    if (atPriceEdge) {
        // Pinned boxes end at the right edge: a local order's is centred on y, a buy's hangs below
        // y, a sell's stands above it.
        const int hs = s / 2;
        marker.box = o.local ? RECT{area.right - 2 * hs, y - hs, area.right, y + hs}
                     : o.buy ? RECT{area.right - 2 * hs, y, area.right, y + s}
                             : RECT{area.right - 2 * hs, y - s, area.right, y};
    } else if ((!o.local || openGl) && o.filled && !o.canceled && d.showOrderArrow) {
        // The GDI view never fills a local order's marker.
        figure.under.AddFillPolygon({marker.points.begin(), marker.points.end()},
                                    o.buy ? d.filledLongColor : d.filledShortColor);
    }
    if (o.canceled) {
        // A canceled order's marker is crossed in the first outline pen whatever its side.
        AddCross(figure.under, marker.box, outlines[0]);
    }
    // Same condition under which the snapshot filled its lines, so otherwise there is nothing to
    // draw.
    if (d.showPosition || (o.local && d.showPlacement)) {
        AddOrderLines(figure.lines, chart, o, false, fonts, openGl);
    }

    ToolFigure& over = figure.over;
    const LOGPEN stopPen = OutlinePen(d.ocoStopOutline, false);
    const LOGPEN limitPen = OutlinePen(d.ocoLimitOutline, false);
    // Filled orders use the fill pen of their side, entry orders the OCO stop or limit pen, others
    // the work pen of their drawn side.
    const LOGPEN& outline = o.filled  ? outlines[o.buy ? 2 : 3]
                            : o.entry ? (o.stopEntry ? stopPen : limitPen)
                                      : outlines[o.side ? 0 : 1];
    if (d.showOrderArrow) {
        AddTriangle(over, marker.points, outline);
    }
    // Empty texts add nothing; the x comes from OrderLabelX beside the box.
    const auto label = [&](const std::string& text, const RECT& box) {
        if (text.empty()) {
            return;
        }
        const int width = fonts.labelWidth(text);
        // The OpenGL view places a text by its baseline, one label height
        // below the box's top.
        const int top = openGl ? box.top + fonts.labelHeight : box.top;
        over.AddText(text, POINT{OrderLabelX(box, width, area.left, area.right, d.showTextLeft), top}, 0,
                     d.fontColor);
    };

    if (o.phantom) {
        // The phantom copies the order's fill or work outline, always dotted, and sits at the
        // anchor's x with the wider phantom box.
        const LOGPEN& base = o.filled ? (o.buy ? d.fillLongOutline : d.fillShortOutline)
                                      : (o.buy ? d.workLongOutline : d.workShortOutline);
        const LOGPEN dotted = OutlinePen(base, true);
        const Marker ghost = LegMarker(o.phantom->sideSet, x, chart.PriceToY(o.phantom->price), s, true);
        if (o.canceled) {
            AddCross(over, ghost.box, dotted);
        }
        if (d.showPlacement) {
            AddOrderLines(figure.lines, chart, o, true, fonts, openGl);
        }
        if (d.showOrderArrow) {
            AddTriangle(over, ghost.points, dotted);
        }
        label(o.phantom->text, ghost.box);
    }
    // No selection frame for a pinned marker or when arrows are hidden.
    if (o.selected && d.showOrderArrow && !atPriceEdge) {
        over.AddBox(marker.box, outline, std::nullopt);
    }
    label(o.markerText, marker.box);

    // Non-local orders with an arrow shift the stop connection's start by one marker size.
    const int offset = !o.local && d.showOrderArrow ? s : 0;
    const auto leg = [&](const OrderSnapshot::Leg& legPrice, const LOGPEN& pen, const LOGPEN& penSetting,
                         bool stop) {
        const int legY = chart.PriceToY(legPrice.price);
        const Marker legMarker = LegMarker(legPrice.sideSet, x, legY, s, false);
        // The connection pen keeps the OCO connection pen's style and width but takes the leg's
        // colour.
        LOGPEN connection = d.ocoConnectionsPen;
        connection.lopnStyle &= PS_STYLE_MASK;
        connection.lopnColor = penSetting.lopnColor;
        // The OpenGL view draws a leg's arrow, connection and cross in the
        // leg pen (the connections' style and width in the leg's colour).
        const LOGPEN& arrowPen = openGl ? connection : pen;
        if (d.showOcoOrderArrows) {
            AddTriangle(over, legMarker.points, arrowPen);
            if (d.showOcoConnections) {
                // The OpenGL view has no entry-order row for the stop leg.
                const Connection line =
                    stop ? StopConnection(legPrice.sideSet, o.entry && !openGl, y, legY, s, offset)
                         : LimitConnection(legPrice.sideSet, o.entry, d.showOrderArrow, y, legY, s);
                // Connections are vertical, at the marker's x from line.from to line.to.
                over.AddLine(POINT{x, line.from}, POINT{x, line.to}, connection);
            }
        }
        if (o.canceled) {
            AddCross(over, legMarker.box, openGl ? connection : GdiLegCrossPen(d, pen, connection, outline));
        }
        // The leg label sits beside the leg's box widened by 2 pixels.
        label(legPrice.text, Grown(legMarker.box, 2));
    };
    if (o.stop) {
        leg(*o.stop, stopPen, d.ocoStopOutline, true);
    }
    if (o.limit) {
        leg(*o.limit, limitPen, d.ocoLimitOutline, false);
    }
    return figure;
}

}  // namespace render
