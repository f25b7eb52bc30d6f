/*
 * Copies the chart's drawn orders into plain OrderSnapshot values under the chart's order lock and
 * the trading interface's order mutex, so drawing needs neither lock afterwards. Snapshotter reads
 * one order's state, marker text, stop and limit legs, phantom and price lines, formatting prices
 * with the chart's symbol and decimals. The free functions give the geometry BuildOrderFigure
 * uses: marker size, the marker and leg triangles with their boxes, where a label goes and where a
 * leg's connection starts and ends. Take fills the snapshot's flags first because the legs,
 * phantom and lines read them.
 */
#include "render/OrderLabels.h"

#include <algorithm>
#include <mutex>

#include "chart/CChart.h"
#include "chart/ChartOrders.h"
#include "chart/ChartSettings.h"
#include "trading/DrawnOrder.h"
#include "trading/Order.h"
#include "trading/TradingApi.h"

namespace render {
namespace {

// The bit of the display's showText that turns on marker and leg texts.
constexpr std::uint32_t kShowTextBit = 0x1;
// Kinds as ints, to compare with GetOrderKind.
constexpr int kStopKind = static_cast<int>(TRAPI::OrderKind::Stop);
constexpr int kLimitKind = static_cast<int>(TRAPI::OrderKind::Limit);

class Snapshotter {
public:
    Snapshotter(CChart& chart, TRAPI::TradingApi& api, const plat::OleDate& playDate)
        : m_chart(chart), m_api(api), m_playDate(playDate) {}

    OrderSnapshot Take(const TRAPI::DrawnOrder& order) const {
        OrderSnapshot o;
        const TRAPI::DrawnOrderDisplay& d = order.GetDisplay();
        o.display = d;
        o.local = order.IsLocal();
        o.buy = order.IsBuy();
        o.active = order.IsActive();
        // While active the drawn side, which editing can change, decides; otherwise the order's
        // own side.
        o.side = o.active ? order.IsDrawnBuy() : o.buy;
        o.filled = order.IsFilledAt(m_playDate);
        o.canceled = order.IsCanceled();
        o.working = order.IsWorkingOrder();
        const int kind = order.GetOrderKind();
        // An entry order is a stop or limit kind that IsFilledAt reports unfilled for this date; a
        // stop entry is the stop kind of these.
        o.entry = !order.IsFilledAt(plat::OleDate(0.0)) && (kind == kStopKind || kind == kLimitKind);
        o.stopEntry = o.entry && kind == kStopKind;
        o.pendingChange = order.IsPendingChange();
        o.selected = order.IsSelected();
        // Once filled and not canceled the marker stands at the exit point, else at the entry
        // point.
        const TRAPI::OrderPoint anchor =
            o.filled && !o.canceled ? order.GetExitPoint() : order.GetEntryPoint();
        o.anchorTime = anchor.dateTime;
        o.anchorAtLastBar = o.entry;
        const double editedEntry = order.GetDrawnEntryPoint().price;
        // Local orders use the drawn entry price, which follows edits.
        o.anchorPrice = o.local ? editedEntry : anchor.price;
        const bool markerText = (d.showText & kShowTextBit) != 0;
        // Marker text only when the text bit is set and the arrow is shown.
        if (markerText && d.showOrderArrow) {
            o.markerText = o.local ? order.GetEntryLabel(Price(editedEntry), false)
                                   : order.GetOrderLabel(Price(anchor.price), false);
        }
        // Legs are left out while a change is pending.
        if (!o.pendingChange) {
            const bool legText = markerText && d.showOcoOrderArrows;
            // A leg exists for a live stop or a positive drawn stop price; a live one uses its own
            // price and the side opposite the order, a drawn one the drawn price and the side
            // opposite the drawn side. Its text stays empty unless leg texts are on.
            if (order.HasStop() || order.GetDrawnStopPrice() > 0.0) {
                const bool has = order.HasStop();
                const double price = has ? order.GetStopPrice() : order.GetDrawnStopPrice();
                const std::string text = !legText ? std::string()
                                         : has    ? order.GetStopLegLabel(Price(price), false)
                                                  : order.GetStopOrderLabel(Price(price), false);
                o.stop = OrderSnapshot::Leg{price, has ? !o.buy : !order.IsDrawnBuy(), text};
            }
            if (order.HasLimit() || order.GetDrawnLimitPrice() > 0.0) {
                const bool has = order.HasLimit();
                const double price = has ? order.GetLimitPrice() : order.GetDrawnLimitPrice();
                const std::string text = !legText ? std::string()
                                         : has    ? order.GetLimitLegLabel(Price(price), false)
                                                  : order.GetLimitOrderLabel(Price(price), false);
                o.limit = OrderSnapshot::Leg{price, has ? !o.buy : !order.IsDrawnBuy(), text};
            }
        }
        // The grabbed part picks what the phantom shows.
        const int part = m_chart.GetGrabbedPart();
        // Every active non-local order gets a phantom from its drawn prices: the stop leg, the
        // limit leg, or otherwise the entry.
        if (o.active && !o.local) {
            OrderSnapshot::Phantom phantom;
            if (part == kOrderStopLeg) {
                phantom = {order.GetDrawnStopPrice(), !order.IsDrawnBuy(), {}};
                phantom.text = order.GetStopOrderLabel(Price(phantom.price), false);
            } else if (part == kOrderLimitLeg) {
                phantom = {order.GetDrawnLimitPrice(), !order.IsDrawnBuy(), {}};
                phantom.text = order.GetLimitOrderLabel(Price(phantom.price), false);
            } else {
                phantom = {editedEntry, order.IsDrawnBuy(), {}};
                phantom.text = order.GetEntryLabel(Price(editedEntry), false);
            }
            o.phantom = phantom;
            if (d.showPlacement) {
                o.phantomLines = Lines(order, o, true, part);
            }
        }
        if (d.showPosition || (o.local && d.showPlacement)) {
            o.lines = Lines(order, o, false, part);
        }
        return o;
    }

private:
    // Prices are formatted with the chart's symbol and its price decimals.
    std::string Price(double price) const {
        return m_api.FormatPrice(m_chart.GetSymbol(), price, m_chart.GetPriceDecimals());
    }

    std::vector<OrderLine> Lines(const TRAPI::DrawnOrder& order, const OrderSnapshot& o, bool phantom,
                                 int part) const {
        const TRAPI::DrawnOrderDisplay& d = o.display;
        std::vector<OrderLine> lines;
        // wholeDragged holds only for the phantom pass with the entry grabbed.
        const bool wholeDragged = phantom && part == kOrderEntry;
        // The position line shows for showPosition, local orders or a whole drag, except for entry
        // orders while OCO position lines are off.
        if ((d.showPosition || o.local || wholeDragged) && !(o.entry && !d.showOcoPositionLines)) {
            OrderLine line;
            line.kind = OrderLine::Kind::Position;
            line.textAbove = o.buy;
            if (o.local || wholeDragged) {
                line.price = order.GetDrawnEntryPoint().price;
                line.text = order.GetEntryLabel(Price(line.price), true);
            } else {
                // The position line's price is the exit point once IsFilledAt holds for that date,
                // else the entry point.
                line.price = order.IsFilledAt(plat::OleDate(0.0)) ? order.GetExitPoint().price
                                                                  : order.GetEntryPoint().price;
                if (!o.entry) {
                    line.text = order.GetOrderLabel(Price(line.price), true);
                } else if (o.stopEntry) {
                    line.text = o.active ? order.GetStopOrderLabel(Price(line.price), true)
                                         : order.GetStopLegLabel(Price(line.price), true);
                } else {
                    line.text = o.active ? order.GetLimitOrderLabel(Price(line.price), true)
                                         : order.GetLimitLegLabel(Price(line.price), true);
                }
            }
            line.pen = o.entry ? (o.stopEntry ? d.ocoStopLine : d.ocoLimitLine)
                               : (o.side ? d.longPositionPen : d.shortPositionPen);
            lines.push_back(line);
        }
        const auto leg = [&](bool has, bool dragged, double livePrice, double editedPrice, bool textAbove,
                             const LOGPEN& pen, bool stop) {
            // A leg line needs the leg, OCO position lines on, and showPosition or this leg
            // dragged; in the phantom pass an ungrabbed leg counts as not dragged.
            if (!has || !d.showOcoPositionLines || !(d.showPosition || dragged)) {
                return;
            }
            OrderLine line;
            line.kind = stop ? OrderLine::Kind::Stop : OrderLine::Kind::Limit;
            line.pen = pen;
            line.textAbove = textAbove;
            // A dragged leg shows its drawn price and order label, otherwise its live price and
            // leg label.
            line.price = dragged ? editedPrice : livePrice;
            const std::string text = Price(line.price);
            line.text =
                dragged ? (stop ? order.GetStopOrderLabel(text, true) : order.GetLimitOrderLabel(text, true))
                        : (stop ? order.GetStopLegLabel(text, true) : order.GetLimitLegLabel(text, true));
            lines.push_back(line);
        };
        leg(order.HasStop(), phantom && part == kOrderStopLeg, order.GetStopPrice(),
            order.GetDrawnStopPrice(), !o.buy, d.ocoStopLine, true);
        // The limit text is above for a sell that is not an entry and for a buy entry; a buy
        // non-entry has it below.
        leg(order.HasLimit(), phantom && part == kOrderLimitLeg, order.GetLimitPrice(),
            order.GetDrawnLimitPrice(), o.buy == o.entry, d.ocoLimitLine, false);
        return lines;
    }

    CChart& m_chart;
    TRAPI::TradingApi& m_api;
    plat::OleDate m_playDate;
};

}  // namespace

bool ClosedOrdersShown() {
    return kDrawClosedOrdersSetting.Read() != 0;
}

// Empty without a trading interface. The chart's order lock is taken before the order mutex on
// every call, and both are held for the whole loop.
std::vector<OrderSnapshot> SnapshotChartOrders(CChart& chart, TRAPI::TradingApi* api,
                                               const plat::OleDate& playDate, bool drawClosed) {
    std::vector<OrderSnapshot> snapshots;
    if (!api) {
        return snapshots;
    }
    const auto chartOrders = chart.LockOrders();
    const std::lock_guard book(api->OrdersMutex());
    const Snapshotter snapshotter(chart, *api, playDate);
    for (auto it = chart.DrawnOrdersBegin(); it != chart.DrawnOrdersEnd(); ++it) {
        const TRAPI::DrawnOrder& order = *it;
        // Drawn orders without an underlying order are skipped, and closed or canceled ones too
        // unless drawClosed.
        if (!order.GetOrder()) {
            continue;
        }
        if (!drawClosed && (order.IsClosed() || order.IsCanceled())) {
            continue;
        }
        snapshots.push_back(snapshotter.Take(order));
    }
    return snapshots;
}

// Two pixels under the font height, at least 4: height 16 gives 14, height 5 gives 4.
int OrderMarkerSize(int fontHeight) {
    return std::max(fontHeight - 2, 4);
}

// lfHeight / 10 + 2, at least 4: 100 gives 12, and -12 gives 1, raised to 4.
int GlOrderMarkerSize(const LOGFONT& labelFont) {
    return std::max(labelFont.lfHeight / 10 + 2, 4);
}

// A local order's triangle has its tip at (x, y) and opens to the right; a buy's tip is one pixel
// below y with the body below, a sell's one pixel above y with the body above. Boxes pad the
// triangle by 2, and the OpenGL sell box sits 2 pixels higher.
Marker OrderMarker(bool local, bool buy, int x, int y, int s, bool openGl) {
    const int hs = s / 2;
    if (local) {
        return {{{{x, y}, {x + s, y - hs}, {x + s, y + hs}}}, RECT{x - 2, y - hs - 2, x + s + 2, y + hs + 2}};
    }
    if (buy) {
        return {{{{x, y + 1}, {x - hs, y + s}, {x + hs, y + s}}}, RECT{x - hs - 2, y, x + hs + 2, y + s + 2}};
    }
    const RECT box =
        openGl ? RECT{x - hs - 2, y - s - 4, x + hs + 2, y - 2} : RECT{x - hs - 2, y - s - 2, x + hs + 2, y};
    return {{{{x, y - 1}, {x - hs, y - s}, {x + hs, y - s}}}, box};
}

// The same buy and sell triangles; the phantom box pads by 2 pixels, the plain box fits the
// triangle.
Marker LegMarker(bool sideSet, int x, int y, int s, bool phantomBox) {
    const int hs = s / 2;
    const int g = phantomBox ? 2 : 0;
    if (sideSet) {
        return {{{{x, y + 1}, {x - hs, y + s}, {x + hs, y + s}}},
                phantomBox ? RECT{x - hs - 2, y - 2, x + hs + 2, y + s + 2}
                           : RECT{x - hs, y + 1, x + hs, y + 1 + s}};
    }
    return {
        {{{x, y - 1}, {x - hs, y - s}, {x + hs, y - s}}},
        phantomBox ? RECT{x - hs - g, y - s - g, x + hs + g, y + g} : RECT{x - hs, y - 1 - s, x + hs, y - 1}};
}

// Example without textLeft: box 490 to 500, w 60, areaRight 540: 504 plus 60 passes 540, so x
// becomes 490 - 4 - 60 = 426. A box right of the area puts the label against the right edge, and x
// never goes left of areaLeft + 4. With textLeft, the label goes left of the box, flips right past
// the left edge, and is pulled in from the right edge.
int OrderLabelX(const RECT& box, int w, int areaLeft, int areaRight, bool textLeft) {
    int x = 0;
    if (!textLeft) {
        x = box.right + 4;
        if (areaRight < x + w) {
            x = box.left - 4 - w;
            if (areaRight < box.left) {
                x = areaRight - w - 4;
            }
        }
        return std::max(x, areaLeft + 4);
    }
    x = box.left - w - 4;
    if (x < areaLeft) {
        x = std::max(box.right + 4, areaLeft + 4);
    }
    if (areaRight - 4 < x + w) {
        x = areaRight - w - 4;
    }
    return x;
}

// Returns the from and to y of a stop connection between the marker's y e and the leg's y.
// Example: side set, not entry, e 300, y 250, s 10, o 10: e is not above y, so {290, 260}.
Connection StopConnection(bool sideSet, bool entry, int e, int y, int s, int o) {
    if (sideSet) {
        return entry ? Connection{e, y + s} : e < y ? Connection{e, y} : Connection{e - o, y + s};
    }
    return entry ? Connection{e, y - s} : e < y ? Connection{e + o, y - s} : Connection{e, y};
}

// Example: side set, not entry, arrow shown, e 300, y 250, s 10: e is not above y, so {290, 260};
// without the arrow {290, 250}.
Connection LimitConnection(bool sideSet, bool entry, bool arrow, int e, int y, int s) {
    if (sideSet) {
        return entry   ? Connection{e + s, y}
               : e < y ? Connection{e, y}
               : arrow ? Connection{e - s, y + s}
                       : Connection{e - s, y};
    }
    return entry   ? Connection{e - s, y}
           : e < y ? (arrow ? Connection{e + s, y - s} : Connection{e + s, y - 10})
                   : Connection{e, y};
}

}  // namespace render
