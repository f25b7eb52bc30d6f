#pragma once

#include <string>
#include <string_view>

#include "autopilot/Strategy.h"

namespace autopilot {

// Named strategies in the settings file: 44 keys per strategy under
// "AP_STRATEGY_<name>_<key>", beside the saved strategies' list that the
// Auto Pilot tab keeps (foundation/StrategySettings.h).

inline constexpr std::size_t kMaxStrategyNameBytes = 64;

// A name the settings file can hold inside a key: non-empty, printable ASCII
// or UTF-8 text without '=', '[', ']', ';' or line ends, no blanks at either
// end, at most kMaxStrategyNameBytes bytes. Callers trim what the user typed
// (TrimStrategyName) and refuse a name this rejects.
bool IsValidStrategyName(std::string_view name);
std::string TrimStrategyName(std::string_view name);

// Writes the 44 settings under the name; false, writing nothing, for an
// invalid name (an empty one included) or when the file refused a value.
bool SaveStrategy(const Auto_Pilot_Strategy& strategy, std::string_view name);

// Empty name: the factory strategy. Otherwise each stored key of the name
// replaces its field (a missing key keeps the field), except the start and
// end time, which become 1970-01-01 at the stored hour and minute (06:00 and
// 16:00 when missing). An invalid name loads nothing and answers false.
bool LoadStrategy(Auto_Pilot_Strategy& strategy, std::string_view name);

// The name of the user's default strategy ("AP_STRATEGY_DEFAULT" and
// "AP_STRATEGY_<n>"); empty when none is set or its name is missing.
std::string DefaultStrategyName();

}  // namespace autopilot
