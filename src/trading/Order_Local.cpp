#include "trading/Order_Local.h"

#include "marketdata/BackEndCallbacks.h"

namespace TRAPI {

// Ids from the process-wide counter rather than the clock: the id is the
// order's key in the local-order map, and two orders made within one clock
// tick must not overwrite each other.
Order_Local::Order_Local() : m_id(kIdPrefix + marketdata::NextIdText()) {}

}  // namespace TRAPI
