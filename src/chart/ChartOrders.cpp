// Which order, and which part of it, lies under the pointer; what the order
// operations read of the market.

#include "chart/ChartOrders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "chart/ChartPixels.h"
#include "chart/ChartSettings.h"
#include "indicators/IndicatorChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"

namespace {

using TRAPI::DrawnOrder;

// Widens the rectangle by the given number of pixels on each side; the hit test uses it so a price
// line only 4 pixels tall is caught within an 8 pixel band.
RECT Grown(RECT r, int by) {
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The grid step of the symbol, and one pip: a pip size of -n stands for 1/n.
double StepOf(TRAPI::TradingApi& api, const std::string& symbol, int divisor) {
    // Builds an IndicatorChart from the symbol's pip size and the given divisor and takes its
    // PriceStep; Read passes a divisor of 1 for the pip step and the connection's own divisor for
    // the chart grid.
    return indicators::IndicatorChart{.pipSize = api.GetPipSize(symbol), .priceStepDivisor = divisor}
        .PriceStep();
}

}  // namespace

int DrawnOrderMarkerSize(const LOGFONT& font) {
    const int ascent = plat::Services::GetTextMetrics().Metrics(font).ascent;
    // The size is the ascent less 2, never under 4, plus 2: an ascent of 13 gives 13, and an
    // ascent of 3 gives 6.
    return std::max(ascent - 2, 4) + 2;
}

double OrderMarket::Round(double price) const {
    return indicators::RoundToStep(price, chartStep);
}

double OrderMarket::LimitAtPips(double price, int pips, bool side) const {
    // Offsets are whole pips, then snapped to the chart grid: price 1.2000, 10 pips, pipStep
    // 0.0001 and side true give 1.1990. StopAtPips puts the leg on the opposite side.
    return Round(side ? price - pips * pipStep : price + pips * pipStep);
}

double OrderMarket::StopAtPips(double price, int pips, bool side) const {
    return Round(side ? price + pips * pipStep : price - pips * pipStep);
}

OrderMarket OrderMarket::Read(CChart& chart, TRAPI::TradingApi& api) {
    OrderMarket market;
    const std::string symbol = chart.GetSymbol();
    market.chartStep = StepOf(api, symbol, api.Traits().priceStepDivisor);
    market.pipStep = StepOf(api, symbol, 1);
    market.legsTurnAtReference = api.Traits().legsTurnAtReference;
    // canModifyOrders takes the interface's IsStopLimitMarketOnly answer; DragBrackets reads it
    // together with legsTurnAtReference to decide whether only one leg moves.
    market.canModifyOrders = api.IsStopLimitMarketOnly();
    if (const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData()) {
        PriceRecord bar;
        // A negative result means there is no last bar: bid, ask and close stay 0, so BidOrClose
        // and AskOrClose also give 0.
        if (series->MoveLast(bar) >= 0) {
            const bool smoothed = series->IsHeikinAshi();
            // On a Heikin-Ashi series all three references read the same smoothed close, so bid,
            // ask and close are equal.
            market.lastBid = bar.GetField(smoothed ? PriceField::kSmoothedClose : PriceField::kBidClose);
            market.lastAsk = bar.GetField(smoothed ? PriceField::kSmoothedClose : PriceField::kAskClose);
            market.lastClose = bar.GetField(smoothed ? PriceField::kSmoothedClose : PriceField::kTradeClose);
            market.lastDate = plat::OleDate(bar.GetDate());
        }
    }
    return market;
}

// Walks the drawn orders under the order lock, in list order; the first order with any hit wins,
// its id is returned and the part that was hit goes to m_grabbedPart.
std::string CChart::HitTestDrawnOrder(int x, int y) {
    const bool drawClosed = kDrawClosedOrdersSetting.Read() != 0;
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    const bool markersAtPriceEdge = api && api->Traits().markersAtPriceEdge;
    const RECT& price = GetRect(kRegionPriceArea);
    const auto lock = LockOrders();
    for (auto it = DrawnOrdersBegin(); it != DrawnOrdersEnd(); ++it) {
        const DrawnOrder& order = *it;
        if (!drawClosed && (order.IsClosed() || order.IsCanceled())) {
            continue;
        }
        const TRAPI::DrawnOrderDisplay& display = order.GetDisplay();
        const int size = DrawnOrderMarkerSize(display.font);
        // With size 13, half is 7, so a local marker is 14 pixels tall, centred on the entry
        // price.
        const int half = size / 2 + 1;
        const TRAPI::OrderPoint entry = order.GetDrawnEntryPoint();
        plat::OleDate date = entry.dateTime;
        // An OCO order is placed at the series' last date rather than at its own entry time.
        if (order.IsOco()) {
            if (const std::shared_ptr<TRAPI::DrawnData> series = GetChartData()) {
                date = series->GetLastDate();
            }
        }
        if (api && GetTimeFrameMode() == kDailyMode) {
            api->ToExchangeTime(GetSymbol(), date);
        }
        const int ex = TimeToX(date);
        const int ey = PriceToY(entry.price);
        const bool buy = order.IsDrawnBuy();
        const bool local = order.IsLocal();
        // A local marker starts at the entry x and extends to the right. A sent order's marker is
        // centred on x and lies below the price for a buy and above it for a sell.
        const RECT marker = local ? RECT{ex, ey - half, ex + size, ey + half}
                                  : RECT{ex - half, buy ? ey : ey - size, ex + half, buy ? ey + size : ey};
        // The line zone either spans the whole price area or is a 4 pixel stub that ends 4 pixels
        // short of its right edge.
        const RECT line = markersAtPriceEdge ? RECT{price.left, ey - 2, price.right, ey + 2}
                                             : RECT{price.right - 8, ey - 2, price.right - 4, ey + 2};
        const RECT lineZone = Grown(line, 2);
        // Markers count while arrows are shown, lines while position lines
        // are; a local order has no line.
        const auto hits = [&](const RECT& legMarker, const RECT& legLine) {
            return (display.showOrderArrow && Contains(legMarker, x, y)) ||
                   (display.showPosition && !local && Contains(legLine, x, y));
        };
        const auto legHits = [&](double legPrice) {
            const int ys = PriceToY(legPrice);
            // A leg marker lies on the opposite side of its price from the entry marker: above it
            // for a buy, below it for a sell.
            const RECT legMarker{marker.left, buy ? ys - size : ys, marker.right, buy ? ys : ys + size};
            return hits(legMarker, RECT{lineZone.left, ys - 4, lineZone.right, ys + 4});
        };
        std::optional<int> part;
        // A price of 0 means the leg is absent. The stop leg is tested before the limit leg and
        // the entry, so it wins where they overlap.
        if (order.GetDrawnStopPrice() != 0.0 && legHits(order.GetDrawnStopPrice())) {
            part = kOrderStopLeg;
        } else if (order.GetDrawnLimitPrice() != 0.0 && legHits(order.GetDrawnLimitPrice())) {
            part = kOrderLimitLeg;
        } else if (hits(marker, lineZone)) {
            part = kOrderEntry;
        }
        if (part) {
            m_grabbedPart = *part;
            return order.GetOrderId();
        }
    }
    // With no hit, the grabbed part resets to the entry, so a stale leg never carries into the
    // next drag.
    m_grabbedPart = kOrderEntry;
    return {};
}
