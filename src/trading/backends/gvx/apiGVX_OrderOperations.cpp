#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Order operations: filled by gvx-orders.

void apiGVX::ClosePosition(const std::string& /*id*/) {}

void apiGVX::ClosePositions(const std::vector<std::string>& /*ids*/) {}

void apiGVX::ReversePosition(const std::string& /*id*/) {}

void apiGVX::ReversePositions(const std::vector<std::string>& /*ids*/) {}

void apiGVX::UpdateTrailingOrders(bool force) {
    TradingApi::UpdateTrailingOrders(force);
}

bool apiGVX::SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                                  bool breakEven, int leg) {
    return TradingApi::SetLocalOrderBracket(id, trailKind, timeFrame, amount, breakEven, leg);
}

bool apiGVX::RemoveStopLimit(const std::string& id, int which) {
    return TradingApi::RemoveStopLimit(id, which);
}

bool apiGVX::DeleteOrder(const std::string& id, int flag) {
    return TradingApi::DeleteOrder(id, flag);
}

bool apiGVX::CancelOrder(const std::string& id) {
    return TradingApi::CancelOrder(id);
}

bool apiGVX::CountOrders(int& total, int& count) {
    return TradingApi::CountOrders(total, count);
}

void apiGVX::ResendOrders() {}

int apiGVX::CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders,
                          const std::string& /*symbol*/, int /*kindsMask*/) {
    orders.clear();
    return 0;
}

std::string apiGVX::CreateTempOrder(const std::string& /*id*/, const OrderPoint& /*point*/, int& /*mode*/) {
    return std::string();
}

bool apiGVX::SetLocalOrderPoint(const std::string& /*id*/, const OrderPoint& /*point*/, int& /*mode*/) {
    return false;
}

std::vector<apiGVX::OptionEntry> apiGVX::GetOptionEntries(const std::string& /*symbol*/) {
    return {};
}

}  // namespace TRAPI::GVX
