#include <memory>
#include <string>

#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "trading/DrawnOrder.h"
#include "trading/OrderCharts.h"
#include "trading/TradingApi.h"
#include "trading/TrailingRules.h"

namespace TRAPI {

namespace {

// The break-even price of the order; 0 or less when there is none. A stop
// order or an OCO pair protects a position, whose average price it must not
// pass; any other order its own entry.
double BreakEvenPrice(TradingApi& api, const Order& order) {
    if (!order.IsOco() && order.GetOrderKind() != static_cast<int>(OrderKind::Stop)) {
        return order.GetEntryPoint().price;
    }
    PositionTotals totals;
    api.AccumulatePositionTotals(order.GetSymbol(), totals);
    double price = -1.0;
    if (totals.longQuantity > 0) {
        price = totals.longAveragePrice;
    }
    if (totals.shortQuantity > 0) {
        price = totals.shortAveragePrice;
    }
    return price;
}

}  // namespace

void TradingApi::MoveTrailingOrders(std::shared_ptr<Order> order, bool force) {
    if (!order || !trailing::CanTrail(*order)) {
        return;
    }
    const std::string symbol = order->GetSymbol();
    const std::shared_ptr<OrderCharts> charts = GetOrderCharts();
    if (!charts || !charts->HasChart(symbol)) {
        return;
    }
    const int leg = trailing::TrailingLeg(*order);
    const int trailKind = order->GetLegKind(leg);
    if (trailKind == 0) {
        return;
    }
    const int minutes = order->GetLegTimeFrame(leg);
    if (!force && trailing::IsBarDriven(trailKind) &&
        (minutes <= 0 || !GetBarSeries(symbol, minutes)->HasNewBar(kTrailingConsumer))) {
        return;
    }

    const trailing::Target target = trailing::TargetOf(*order);
    double price = charts->CalcStopPrice(symbol, trailKind, order->GetLegAmount(leg), target.buySide,
                                         target.reference, minutes);
    if (!(price > 0)) {
        return;
    }
    const bool clamped = order->GetLegBreakEven(leg) &&
                         trailing::HoldAtBreakEven(target.buySide, BreakEvenPrice(*this, *order), price);

    // The edit goes through a drawn order so that the back-end owning the
    // order applies it; one that cannot be edited is not moved.
    DrawnOrder drawn;
    drawn.SetOrder(order, weak_from_this());
    if (!drawn.Activate()) {
        return;
    }
    if (target.movesStop) {
        drawn.SetStopPrice(price);
    } else {
        const OrderPoint oldEntry = order->GetEntryPoint();
        OrderPoint entry = oldEntry;
        entry.price = price;
        entry.dateTime = GetServerTime();
        drawn.SetEntryPoint(entry);
        // Attached prices keep their distance to the entry.
        const double shift = price - oldEntry.price;
        if (order->GetStopPrice() != 0.0) {
            drawn.SetStopPrice(order->GetStopPrice() + shift);
        }
        if (order->GetLimitPrice() != 0.0 && Traits().limitTrailsEntry) {
            drawn.SetLimitPrice(order->GetLimitPrice() + shift);
        }
    }
    if (clamped) {
        drawn.SetLegKind(leg, 0);
    }
    drawn.Deactivate();

    // A step that lands where the order already is moved nothing to report.
    if (drawn.GetChangeFlags() == 0 || !ChangeOrder(drawn, 0)) {
        return;
    }
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, false);
    if (set && set->IsAutoTraded()) {
        const std::string priceText = FormatPrice(symbol, price, GetPriceDecimals(symbol));
        AddAutopilotOrderText(symbol, minutes,
                              "Trailing Order Moved " + order->GetId() + ": New Price @ " + priceText);
    }
    NotifyOrdersChanged(symbol);
}

}  // namespace TRAPI
