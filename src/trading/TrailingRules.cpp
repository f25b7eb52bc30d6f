#include "trading/TrailingRules.h"

#include "platform/OleDate.h"
#include "trading/Order.h"

namespace TRAPI::trailing {

namespace {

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
