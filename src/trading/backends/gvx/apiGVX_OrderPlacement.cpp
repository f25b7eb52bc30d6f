#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Order placement: filled by gvx-orders.

void apiGVX::ExecuteOrder(Order_Local& order) {
    TradingApi::ExecuteOrder(order);
}

}  // namespace TRAPI::GVX
