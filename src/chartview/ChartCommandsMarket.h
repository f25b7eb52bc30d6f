#pragma once

#include "foundation/MarketTraits.h"

struct Session;

namespace chart_commands {

// What the session's trading interface's connection decides; a default
// record without one.
foundation::MarketTraits ConnectionTraits(const Session& session);

}  // namespace chart_commands
