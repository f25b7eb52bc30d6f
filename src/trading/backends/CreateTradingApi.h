#pragma once

#include <memory>
#include <string>

#include "marketdata/DataServiceSettings.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace TRAPI {

// The back-end that serves the connection profile, not yet logged in, found
// by the profile's broker in the table of back-ends; null, with the reason in
// error, when there is none: a broker the table does not know or has no
// back-end for, or a profile its back-end refuses. The
// settings say where the data service is (DataServiceSettings::Load() in the
// program).
std::shared_ptr<TradingApi> CreateTradingApi(const std::shared_ptr<Conn>& conn,
                                             marketdata::DataServiceSettings settings, std::string& error);

}  // namespace TRAPI
