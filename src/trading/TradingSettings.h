#pragma once

// The trading core's keys: the broker interface's and its back-ends'.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Setting.h"

namespace TRAPI {

// Whether every price change recalculates the visible indicators (1) or each
// new bar only (0).
inline const foundation::Setting<std::int32_t> kDynamicIndicatorUpdatesSetting{
    "VAL_DYNAMIC_INDICATOR_UPDATES", 0};
// The intraday bars the forex back-end's history requests ask for, which the
// cache dialog's slider sets.
inline const foundation::Setting<std::int32_t> kHistoryRequestSizeSetting{"VAL_DATA_REQUEST_NUM", 2400};

// The stock broker's hosts and extra certificate file, which its login writes
// and each session of its library takes; empty: the library's own.
inline const foundation::Setting<std::string> kStockLoginSiteSetting{"DRV_LOGIN_SITE", std::string()};
inline const foundation::Setting<std::string> kStockStreamingSiteSetting{"DRV_STREAMING_SITE", std::string()};
inline const foundation::Setting<std::string> kStockWebTradingSiteSetting{"DRV_WEB_TRADING_SITE",
                                                                          std::string()};
inline const foundation::Setting<std::string> kStockCaFileSetting{"DRV_CA_FILE", std::string()};

// The roots whose contracts the futures back-end loads, each between two
// commas. No settings prefix: the key is the same for every profile.
inline const foundation::Setting<std::string> kLoadableSymbolsSetting{"LOADABLE_SYMBOLS_GVX", std::string()};
// The futures broker's registration scripts, each noted once taken.
inline const foundation::Setting<bool> kRegisteredScript33Setting{"BOOL_REGISTERED_3-3", false};
inline const foundation::Setting<bool> kRegisteredScript34Setting{"BOOL_REGISTERED_3-4", false};

// A back-end's own keys follow its settings prefix (GetSettingsPrefix:
// "GVX_", "PLYX_", "DRV_", "SIM_").

// The time zone its account tables show; empty: the back-end's own.
inline foundation::Setting<std::string> DisplayTimeZoneSetting(const std::string& prefix) {
    return {prefix + "DISPLAY_TIMEZONE", std::string()};
}

// The quick-key table's profit rows, each shown in a unit the user steps
// through: 0 dollars, then the back-end's own units.
enum class ProfitRow { Chart, Open, Realized };
inline foundation::Setting<std::int32_t> ProfitUnitSetting(const std::string& prefix, ProfitRow row) {
    constexpr const char* kNames[] = {"WhichDisplayChartPL", "WhichDisplayOpenPL", "WhichDisplayRelizedPL"};
    return {prefix + kNames[static_cast<std::size_t>(row)], 0};
}

// The watch list's column widths and order ("INT ARRAYS"), one element a
// column. The broker interface writes as many elements as its caller gives,
// which no Setting of a fixed array can: it writes them through the store.
inline std::string WatchWidthsKey(const std::string& prefix) {
    return prefix + "WATCH_COL_WID";
}
inline std::string WatchOrderKey(const std::string& prefix) {
    return prefix + "WATCH_COL_ORD";
}
}  // namespace TRAPI
