#pragma once

// The Auto Pilot engine's keys. Those its windows share with it below this
// library are in foundation/StrategySettings.h.

#include "foundation/Setting.h"

namespace autopilot {

// The account analysis' initial balance and fee per side, which the account
// bar writes and every new engine starts from. The balance's default is a
// practice account's 10,000: with none the first entry already finds the
// account exhausted.
inline const foundation::Setting<double> kInitialBalanceSetting{"VAL_CHART_TRADE_ANANLYSIS_INITBAL", 10000.0,
                                                                foundation::kFiniteRange};
inline const foundation::Setting<double> kFeePerSideSetting{"VAL_CHART_TRADE_ANANLYSIS_FEES", 0.0,
                                                            foundation::kFiniteRange};

}  // namespace autopilot
