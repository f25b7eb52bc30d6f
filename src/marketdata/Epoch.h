#pragma once

#include "platform/OleDate.h"

namespace marketdata {

// 1 January 1970, given where a date is wanted and none is known: with the
// series states a futures merge sets, and as the start of a history whose
// data set knows none.
inline const plat::OleDate kEpoch(1970, 1, 1);

}  // namespace marketdata
