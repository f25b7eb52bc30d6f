#pragma once

#include <cstdint>

#include "DRVDLLHeaders.h"

namespace TRAPI::DRV {

// Where a stock broker session connects, from the settings; a setting left
// empty keeps the library's own default:
//   DRV_LOGIN_SITE        trading host ("host" or "host:port")
//   DRV_STREAMING_SITE    streaming host
//   DRV_WEB_TRADING_SITE  host of the older web pages
//   DRV_CA_FILE           PEM file of the certificate authorities trusted
void ApplySessionSettings(const DRVDLLBinding& library, std::int32_t session);

}  // namespace TRAPI::DRV
