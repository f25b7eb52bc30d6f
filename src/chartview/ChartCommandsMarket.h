#pragma once

#include "foundation/MarketTraits.h"

namespace chart_commands {

// What the trading interface's connection decides; a default record without
// one.
foundation::MarketTraits ConnectionTraits();

}  // namespace chart_commands
