#pragma once

#include <memory>
#include <string>

#include "marketdata/DataServiceSettings.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace TRAPI {

// The back-end that serves the connection profile, not yet logged in; null,
// with the reason in error, when there is none: a profile without a known
// market, and the broker back-ends, which this build does not have. The
// settings say where the data service is (DataServiceSettings::Load() in the
// program).
std::shared_ptr<TradingApi> CreateTradingApi(const std::shared_ptr<Conn>& conn,
                                             marketdata::DataServiceSettings settings, std::string& error);

}  // namespace TRAPI
