#pragma once

#include <array>
#include <cstdint>

#include "testing/MarketDataStandIn.h"

namespace marketdata_test {

// The stand-in service's clock: year, month, day, hour, minute, second (UTC).
inline constexpr std::array<std::int16_t, 6> kServerTime{2024, 3, 15, 14, 30, 45};
// Longer than 31 characters, so a logon that cut it to fit a buffer would fail.
inline constexpr const char* kPassword = "a password longer than thirty-one characters";

// A stand-in service that knows the one user "trader" and keeps its clock at
// kServerTime.
inline testing_support::MarketDataService::Options StandInOptions() {
    testing_support::MarketDataService::Options options;
    options.users = {{"trader", {kPassword, 4711}}};
    options.serverTime = kServerTime;
    return options;
}

}  // namespace marketdata_test
