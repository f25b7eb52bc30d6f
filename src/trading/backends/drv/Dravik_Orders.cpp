#include "trading/backends/drv/Dravik.h"

namespace TRAPI::DRV {

void Dravik::ExecuteOrder(Order_Local& order) {
    TradingApi::ExecuteOrder(order);
}

bool Dravik::ChangeOrder(const DrawnOrder& order, int value) {
    return TradingApi::ChangeOrder(order, value);
}

bool Dravik::DeleteOrder(const std::string& id, int flag) {
    return TradingApi::DeleteOrder(id, flag);
}

bool Dravik::CancelOrder(const std::string& id) {
    return TradingApi::CancelOrder(id);
}

void Dravik::ClosePosition(const std::string& /*symbol*/) {}

void Dravik::ClosePositions(const std::vector<std::string>& /*symbols*/) {}

void Dravik::ReversePosition(const std::string& /*symbol*/) {}

void Dravik::ReversePositions(const std::vector<std::string>& /*symbols*/) {}

void Dravik::ExitAll(const std::string& symbol, int mode) {
    TradingApi::ExitAll(symbol, mode);
}

int Dravik::CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders,
                          const std::string& /*symbol*/, int /*kindsMask*/) {
    orders.clear();
    return 0;
}

std::string Dravik::GetAccountValueText(const std::string& /*orderNumber*/) {
    return std::string();
}

std::string Dravik::FormatPrice(const std::string& /*symbol*/, double price, int /*digits*/) {
    return std::to_string(price);
}

double Dravik::ParsePrice(const std::string& /*text*/, const std::string& /*symbol*/) {
    return 0.0;
}

std::string Dravik::NumberText(double value) {
    return std::to_string(value);
}

void Dravik::OnOrderAck(const std::string& /*kind*/, const std::string& /*text*/,
                        std::int32_t /*sessionHandle*/) {}

void Dravik::OnOrderStatus(int /*orderCount*/, const OrderStatusRecord* /*orders*/, int /*fillCount*/,
                           const FillRecord* /*fills*/) {}

void Dravik::OnLibraryMessage(const std::string& /*text*/) {}

void Dravik::RequestOrderRefresh(const std::string& /*orderNumber*/) {}

void Dravik::RequestAccountUpdate() {}

}  // namespace TRAPI::DRV
