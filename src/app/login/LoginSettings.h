#pragma once

// The login's keys.

#include <cstdint>

#include "app/login/Forex_Login.h"
#include "app/login/Futures_Login.h"
#include "foundation/Setting.h"

// Whether the login dialog last chose the simulator.
inline const foundation::Setting<bool> kSimulatorChoiceSetting{"LOGIN_SIMULATOR", false};
// True until a login succeeds: only then does the forex login offer what an
// older release remembered.
inline const foundation::Setting<bool> kFirstRunSetting{"IS_FIRST_RUN", true};
// The broker account kind each edition's login last chose (its Choice).
inline const foundation::Setting<std::int32_t> kForexLastChoiceSetting{"FX_LAST_LOGIN_TYPE",
                                                                       Forex_Login::kReal};
inline const foundation::Setting<std::int32_t> kFuturesLastChoiceSetting{"GVX_LAST_LOGIN_TYPE",
                                                                         Futures_Login::kDemo};
