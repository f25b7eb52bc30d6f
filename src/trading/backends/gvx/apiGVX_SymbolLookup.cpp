#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Symbol lookup, loadable symbols and contract texts: filled by gvx-tables.

std::shared_ptr<GVXAPICOM::GvxAccount> apiGVX::FindSelectedAccount() {
    return nullptr;
}

int apiGVX::CheckSymbol(const std::string& /*symbol*/) {
    return 0;
}

int apiGVX::GetPriceDecimals(const std::string& /*symbol*/) {
    return 2;
}

std::string apiGVX::ToDataSymbol(const std::string& /*symbol*/) {
    return std::string();
}

std::string apiGVX::GetContractInfoText(const std::string& /*symbol*/) {
    return std::string();
}

std::string apiGVX::GetFirstExchange() {
    return std::string();
}

std::string apiGVX::GetNextExchange() {
    return std::string();
}

std::string apiGVX::GetFirstBaseSymbol(const std::string& /*exchange*/) {
    return std::string();
}

std::string apiGVX::GetNextBaseSymbol(const std::string& /*exchange*/) {
    return std::string();
}

std::map<int, std::string> apiGVX::GetContractMonthTexts(const std::string& /*exchange*/,
                                                         const std::string& /*baseSymbol*/) {
    return {};
}

std::string apiGVX::GetContractSymbolByKey(int /*key*/) {
    return std::string();
}

std::string apiGVX::GetFirstContractName(const std::string& /*exchange*/, const std::string& /*baseSymbol*/) {
    return std::string();
}

std::string apiGVX::GetBaseContractName(const std::string& /*baseSymbol*/) {
    return std::string();
}

std::map<std::string, std::string> apiGVX::GetAvailableSymbols() {
    return {};
}

void apiGVX::AddLoadableSymbol(const std::vector<std::string>& /*symbols*/) {}

std::vector<std::string> apiGVX::GetExpirations(const std::string& /*root*/) {
    return {};
}

std::vector<std::string> apiGVX::GetStrikes(const std::string& /*root*/) {
    return {};
}

plat::OleDate apiGVX::GetSundayOpenTime(const std::string& /*symbol*/) {
    return plat::OleDate();
}

double apiGVX::GetDayMargin(const std::string& /*symbol*/) {
    return 0.0;
}

std::string apiGVX::GetContractUnitsText(const std::string& /*symbol*/) {
    return std::string();
}

std::string apiGVX::GetTickUnitsText(const std::string& /*symbol*/) {
    return std::string();
}

int apiGVX::IsKnownBaseSymbol(const std::string& /*baseSymbol*/) {
    return 0;
}

int apiGVX::FindRoot(std::string_view symbol, bool keepWhole) const {
    return TradingApi::FindRoot(symbol, keepWhole);
}

std::string apiGVX::ExpandContractYear(std::string_view brokerSymbol) const {
    return TradingApi::ExpandContractYear(brokerSymbol);
}

std::string apiGVX::ServiceToBroker(std::string_view symbol, bool rootOnly) const {
    return TradingApi::ServiceToBroker(symbol, rootOnly);
}

int apiGVX::RootCodeOf(std::string_view serviceSymbol) const {
    return TradingApi::RootCodeOf(serviceSymbol);
}

std::string apiGVX::BrokerToService(std::string_view brokerSymbol, bool rootOnly) const {
    return TradingApi::BrokerToService(brokerSymbol, rootOnly);
}

}  // namespace TRAPI::GVX
