/*
 * Decides from an order's kind, fill state and OCO flag whether and how one trailing step may move
 * it. CanTrail filters the order, TargetOf picks the price that moves and its side,
 * HoldAtBreakEven clamps the new price, and IsBarDriven tells whether a trail kind waits for a new
 * bar.
 */
#include "trading/TrailingRules.h"

#include "platform/OleDate.h"
#include "trading/Order.h"

namespace TRAPI::trailing {

namespace {

// These are ints so they can be compared directly with the value GetOrderKind gives.
constexpr int kStop = static_cast<int>(OrderKind::Stop);
constexpr int kLimit = static_cast<int>(OrderKind::Limit);

}  // namespace

bool CanTrail(const Order& order) {
    if (order.IsCanceled()) {
        return false;
    }
    const int kind = order.GetOrderKind();
    return order.IsFilledAt(plat::OleDate()) || kind == kStop || (order.IsOco() && kind == kLimit);
}

int TrailingLeg(const Order& order) {
    return order.GetOrderKind() == kStop ? 0 : 1;
}

Target TargetOf(const Order& order) {
    const int kind = order.GetOrderKind();
    Target target{kind != kStop && order.GetStopPrice() > 0, order.IsBuy(), order.GetEntryPoint().price};
    if (order.IsOco() && kind == kLimit) {
        target.reference = order.GetStopPrice();
    } else if (target.movesStop) {
        target.buySide = !order.IsBuy();
        target.reference = order.GetStopPrice();
    }
    return target;
}

bool HoldAtBreakEven(bool buySide, double breakEven, double& price) {
    // The negated test also rejects a NaN break-even. Example on the buy side with break-even 100:
    // a new price of 101 is not held, while a price of 99 is held and becomes 100.
    if (!(breakEven > 0) || (buySide ? breakEven < price : breakEven > price)) {
        return false;
    }
    price = breakEven;
    return true;
}

bool IsBarDriven(int trailKind) {
    switch (trailKind) {
        case 3:
        case 4:
        case 5:
        case 7:
        case 9:
            return true;
        default:
            return false;
    }
}

}  // namespace TRAPI::trailing
