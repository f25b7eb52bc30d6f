#pragma once

#include "platform/OleDate.h"

namespace plyx_runtime_test {

// A Monday, 12:00 UTC: the market is open.
inline const plat::OleDate kMonday(2026, 12, 14, 12, 0, 0);

}  // namespace plyx_runtime_test
