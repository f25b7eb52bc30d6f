#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Order changes: filled by gvx-orders.

bool apiGVX::ChangeOrder(const DrawnOrder& order, int value) {
    return TradingApi::ChangeOrder(order, value);
}

}  // namespace TRAPI::GVX
