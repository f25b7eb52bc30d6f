#pragma once

// The market data's keys: where the data service and the futures history
// files are.

#include <cstdint>
#include <string>

#include "foundation/Setting.h"
#include "marketdata/DataServiceSettings.h"
#include "marketdata/FuturesHistory.h"

namespace marketdata {

// The data service's hosts, by host mode (0 and 1).
inline const foundation::Setting<std::string> kDataServiceHostSettings[] = {
    {"QMD_HOST_0", DataServiceSettings::kDefaultHost}, {"QMD_HOST_1", DataServiceSettings::kDefaultHost}};
// The data service's port for the forex edition and for every other; a
// number no port can be is not taken.
inline const foundation::Setting<std::int32_t> kForexPortSetting{
    "QMD_PORT_FX", DataServiceSettings::kForexPort, {1, 65535}};
inline const foundation::Setting<std::int32_t> kPortSetting{
    "QMD_PORT", DataServiceSettings::kDefaultPort, {1, 65535}};
// The futures history files' base address.
inline const foundation::Setting<std::string> kFuturesDataUrlSetting{"FUTURES_DATA_URL",
                                                                     FuturesHistorySettings::kDefaultBaseUrl};

}  // namespace marketdata
