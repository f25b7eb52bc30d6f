/*
 * Builds quick orders: the pip step and quantity helpers normalise what the back-end and the box
 * answer, AssembleQuickOrder asks the back-end for the leg prices, and CreateQuickOrder makes the
 * local order and then attaches those legs by its id.
 */
#include "trading/QuickOrderRules.h"

#include <cmath>

#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "trading/TradingApi.h"

namespace TRAPI {

double NormalisedPipStep(double pipSize) {
    if (std::isfinite(pipSize) && pipSize > 0.0) {
        return pipSize;
    }
    if (std::isfinite(pipSize) && pipSize < 0.0) {
        return 1.0 / -pipSize;
    }
    // NaN, infinities and 0 all end here.
    return 0.0;
}

double PipStepOf(TradingApi& api, const std::string& symbol) {
    return NormalisedPipStep(api.GetPipSize(symbol));
}

int QuickOrderQuantity(int boxQuantity) {
    return boxQuantity > 0 ? boxQuantity : 1;
}

double QuickMarketPrice(DrawnData* series, bool buy) {
    PriceRecord bar;
    // A negative answer from MoveLast means no bar was read, which is handled like a missing
    // series.
    if (series == nullptr || series->MoveLast(bar) < 0) {
        return 0.0;
    }
    return bar.GetField(buy ? PriceField::kAskClose : PriceField::kBidClose);
}

QuickOrder AssembleQuickOrder(TradingApi& api, const QuickOrderRequest& request) {
    QuickOrder order;
    order.symbol = request.symbol;
    order.buy = request.buy;
    order.kind = request.kind;
    order.entry.Set(request.time, request.price, QuickOrderQuantity(request.boxQuantity), 1);
    order.timeFrame = request.timeFrame;
    order.goodTillCancel = request.goodTillCancel;
    // Only positive step counts ask the back-end; the base TradingApi answers 0.0, which leaves
    // the leg unset.
    if (request.stopSteps > 0) {
        order.stopPrice = api.OffsetStopPrice(request.symbol, request.price, request.stopSteps, request.buy);
    }
    if (request.limitSteps > 0) {
        order.limitPrice =
            api.OffsetLimitPrice(request.symbol, request.price, request.limitSteps, request.buy);
    }
    return order;
}

std::string CreateQuickOrder(TradingApi& api, const QuickOrder& order) {
    const std::string id = api.CreateLocalOrder(order.symbol, order.buy, order.kind, order.entry,
                                                order.timeFrame, order.goodTillCancel);
    if (id.empty()) {
        return id;
    }
    if (order.limitPrice > 0.0) {
        api.SetLocalOrderLimit(id, order.limitPrice);
    }
    // The stop leg's price goes in with the stop-price form of the bracket.
    if (order.stopPrice > 0.0) {
        // Trail kind 0 on leg -1: leg 0 gets no trailing, and the order's stop price becomes
        // order.stopPrice.
        api.SetLocalOrderBracket(id, 0, order.timeFrame, order.stopPrice, false, -1);
    }
    return id;
}

}  // namespace TRAPI
