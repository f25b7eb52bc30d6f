#include "trading/backends/drv/DRVSessionSettings.h"

#include <string>

#include "foundation/Setting.h"

namespace TRAPI::DRV {

void ApplySessionSettings(const DRVDLLBinding& library, std::int32_t session) {
    const auto read = [](const char* key) {
        return foundation::Setting<std::string>(key, std::string()).Read();
    };
    if (const std::string host = read("DRV_LOGIN_SITE"); !host.empty()) {
        library.DRVSetLoginSite(session, host.c_str());
    }
    if (const std::string host = read("DRV_STREAMING_SITE"); !host.empty()) {
        library.DRVSetStreamingSite(session, host.c_str());
    }
    if (const std::string host = read("DRV_WEB_TRADING_SITE"); !host.empty()) {
        library.DRVSetWebTradingSite(session, host.c_str());
    }
    if (const std::string file = read("DRV_CA_FILE"); !file.empty()) {
        library.DRVSetCAFile(session, file.c_str());
    }
}

}  // namespace TRAPI::DRV
