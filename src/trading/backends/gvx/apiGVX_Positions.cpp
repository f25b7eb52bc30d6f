#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Positions, the watch-list cells and exit-all: filled by gvx-orders.

std::string apiGVX::GetPositionCellText(int /*row*/, int /*column*/) {
    return std::string();
}

void apiGVX::StopTrailingOrders(const std::string& symbol) {
    TradingApi::StopTrailingOrders(symbol);
}

void apiGVX::ExitAll(const std::string& symbol, int mode) {
    TradingApi::ExitAll(symbol, mode);
}

}  // namespace TRAPI::GVX
