#pragma once

#include <string>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"
#include "trading/Order.h"

class CChart;

namespace TRAPI {
class DrawnOrder;
class TradingApi;
}  // namespace TRAPI

// The part of an order the pointer holds (the chart's grabbed part).
enum OrderPart : int { kOrderEntry = 0, kOrderStopLeg = 1, kOrderLimitLeg = 2 };

// The drawn order kind of a stop order.
inline constexpr int kStopOrderKind = static_cast<int>(TRAPI::OrderKind::Stop);

// The flag of an order's entry point: placed from the chart, or dragged since.
inline constexpr int kEntryPlaced = 1;
inline constexpr int kEntryDragged = 2;

// Moves the drawn entry of an open edit to the price, marking it dragged.
void MoveEntry(TRAPI::DrawnOrder& order, double price);

// The side length of an order's markers as the hit test takes them, in
// pixels, from the ascent of the order's font. The renderers size the drawn
// markers by their own rules (OrderMarkerSize, GlOrderMarkerSize).
int DrawnOrderMarkerSize(const LOGFONT& font);

// What the orders on a chart read of the market: the symbol's price steps
// and the reference prices of the chart series' last bar.
struct OrderMarket {
    double chartStep = 0.0;  // pointer prices are rounded to it (a tenth of a pip on forex)
    double pipStep = 0.0;    // one pip, for legs set a number of pips away
    double lastBid = 0.0;
    double lastAsk = 0.0;
    double lastClose = 0.0;
    plat::OleDate lastDate;
    // MarketTraits::legsTurnAtReference of the connection.
    bool legsTurnAtReference = false;
    bool canModifyOrders = true;

    // The price on the chart's grid; unchanged without a step.
    double Round(double price) const;
    // The leg drags and brackets take the close for a missing quote.
    double BidOrClose() const { return lastBid != 0.0 ? lastBid : lastClose; }
    double AskOrClose() const { return lastAsk != 0.0 ? lastAsk : lastClose; }
    // A limit (stop) leg pips away from price: below (above) it for side true.
    double LimitAtPips(double price, int pips, bool side) const;
    double StopAtPips(double price, int pips, bool side) const;

    // The chart's symbol at the interface; the reference prices of a
    // Heikin-Ashi series are its smoothed closes.
    static OrderMarket Read(CChart& chart, TRAPI::TradingApi& api);
};
