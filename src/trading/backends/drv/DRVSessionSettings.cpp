/*
 * Pushes the four stock-broker connection settings into one library session. Each setting is read
 * fresh and skipped when empty, so the library keeps its own default for it.
 */
#include "trading/backends/drv/DRVSessionSettings.h"

#include <string>

#include "trading/TradingSettings.h"

namespace TRAPI::DRV {

void ApplySessionSettings(const DRVDLLBinding& library, std::int32_t session) {
    // The if-with-initializer keeps each string alive through the call that takes its c_str().
    if (const std::string host = kStockLoginSiteSetting.Read(); !host.empty()) {
        library.DRVSetLoginSite(session, host.c_str());
    }
    if (const std::string host = kStockStreamingSiteSetting.Read(); !host.empty()) {
        library.DRVSetStreamingSite(session, host.c_str());
    }
    if (const std::string host = kStockWebTradingSiteSetting.Read(); !host.empty()) {
        library.DRVSetWebTradingSite(session, host.c_str());
    }
    if (const std::string file = kStockCaFileSetting.Read(); !file.empty()) {
        library.DRVSetCAFile(session, file.c_str());
    }
}

}  // namespace TRAPI::DRV
