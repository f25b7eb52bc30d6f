#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Order checks, market hours and account values: filled by gvx-tables.

bool apiGVX::CheckBrokerOrder(const std::shared_ptr<GVXAPICOM::GvxOrderDraft>& /*draft*/,
                              const std::string& /*localOrderId*/) {
    return true;
}

void apiGVX::AccumulatePositionTotals(const std::string& /*symbol*/, PositionTotals& /*totals*/) {}

double apiGVX::GetUsableMargin(const std::string& accountId) {
    return TradingApi::GetUsableMargin(accountId);
}

std::string apiGVX::GetSymbolOfOrderId(const std::string& /*id*/) {
    return std::string();
}

std::vector<std::string> apiGVX::GetTableSymbols() {
    return {};
}

}  // namespace TRAPI::GVX
