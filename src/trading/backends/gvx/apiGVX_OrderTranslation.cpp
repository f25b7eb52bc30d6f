#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Translation of the broker's orders and positions: filled by gvx-orders.

void apiGVX::RefreshOrders() {}

void apiGVX::RefreshPositions() {}

void apiGVX::RefreshClosedPositions() {}

void apiGVX::AddLoadableSymbolsByName(const std::vector<std::string>& /*roots*/) {}

}  // namespace TRAPI::GVX
