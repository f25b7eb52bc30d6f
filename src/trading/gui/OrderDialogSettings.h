#pragma once

// The order dialogs' keys.

#include <cstdint>

#include "foundation/Setting.h"

// The trailing kind the order placement dialog last chose for the entry leg
// and for the stop leg; 3: trailing by price bars.
inline const foundation::Setting<std::int32_t> kEntryTrailKindSetting{"TRAIL_WHAT_LAST", 3};
inline const foundation::Setting<std::int32_t> kStopTrailKindSetting{"TRAIL_WHAT_LAST_2", 3};
