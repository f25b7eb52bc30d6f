#pragma once

#include <memory>
#include <string>

#include "marketdata/DataServiceSettings.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace TRAPI {

// What a back-end's folder hands CreateTradingApi: the back-end made for a
// profile of its broker, not yet logged in; null, with the reason in error,
// when the profile is not one it serves.
using BackEndFactory = std::shared_ptr<TradingApi> (*)(const std::shared_ptr<Conn>& conn,
                                                       marketdata::DataServiceSettings settings,
                                                       std::string& error);

// The profile's type code as the reasons name it ("0x10001").
std::string ProfileCodeText(const Conn& conn);

}  // namespace TRAPI
