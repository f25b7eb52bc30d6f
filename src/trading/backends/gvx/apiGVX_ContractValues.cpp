#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Contract values, prices and trading hours: filled by gvx-broker.

double apiGVX::GetPipSize(const std::string& symbol) {
    return TradingApi::GetPipSize(symbol);
}

double apiGVX::GetMoveValue(const std::string& /*symbol*/) {
    return 0.0;
}

double apiGVX::PriceDiffToMoney(const std::string& /*symbol*/, double difference) {
    return difference;
}

double apiGVX::MoneyToMoves(const std::string& /*symbol*/, double money) {
    return money;
}

double apiGVX::GetContractMaintenanceMargin(const std::string& /*symbol*/) {
    return 0.0;
}

double apiGVX::GetContractInitialMargin(const std::string& /*symbol*/) {
    return 0.0;
}

double apiGVX::GetContractDayMargin(const std::string& /*symbol*/) {
    return 0.0;
}

plat::OleDate apiGVX::GetExpirationDate(const std::string& symbol) {
    return TradingApi::GetExpirationDate(symbol);
}

double apiGVX::OffsetPriceInFavour(const std::string& /*symbol*/, double price, int /*moves*/,
                                   bool /*side*/) {
    return price;
}

double apiGVX::OffsetPriceAgainst(const std::string& /*symbol*/, double price, int /*moves*/, bool /*side*/) {
    return price;
}

double apiGVX::GetOpenProfit(const std::string& /*symbol*/, bool /*withFees*/) {
    return 0.0;
}

double apiGVX::ParsePriceText(const std::string& /*text*/, int /*denominator*/) {
    return 0.0;
}

double apiGVX::ParsePrice(const std::string& /*text*/, const std::string& /*symbol*/) {
    return 0.0;
}

std::string apiGVX::FormatPrice(const std::string& /*symbol*/, double /*price*/, int /*format*/) {
    return std::string();
}

void apiGVX::GetSessionTimes(plat::OleDate& /*start*/, plat::OleDate& /*end*/,
                             const std::string& /*symbol*/) {}

void apiGVX::GetSessionHours(const std::string& /*symbol*/, int& /*start*/, int& /*end*/) {}

void apiGVX::ToExchangeTime(const std::string& /*symbol*/, plat::OleDate& /*date*/) {}

bool apiGVX::SessionCrossesMidnight(const std::string& /*symbol*/) {
    return false;
}

bool apiGVX::IsMarketOpen(const std::string& /*symbol*/) {
    return false;
}

}  // namespace TRAPI::GVX
