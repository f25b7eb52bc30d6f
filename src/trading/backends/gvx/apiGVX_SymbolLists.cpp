#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Symbol lists and the account choice: filled by gvx-tables.

void apiGVX::LoadSymbolList() {}

void apiGVX::RemoveLoadableSymbol(const std::vector<std::string>& /*symbols*/) {}

void apiGVX::SelectAccount(const std::string& /*accountId*/) {}

std::string apiGVX::GetVenueText(const std::string& /*symbol*/) {
    return std::string();
}

}  // namespace TRAPI::GVX
