#pragma once

// The keys of what comes from the update host.

#include <string>

#include "foundation/Setting.h"

namespace app {

// The forex pip-spread table's stored form (PipSpreads::ToText).
inline const foundation::Setting<std::string> kPipSpreadsSetting{"FX_PIP_SPREADS", std::string()};

}  // namespace app
