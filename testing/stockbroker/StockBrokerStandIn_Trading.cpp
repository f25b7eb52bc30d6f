#include "testing/stockbroker/StockBrokerStandIn.h"

namespace testing_support {

// Trading: the trade services, cancels, order status, balances and positions.
void StockBrokerStandIn::AddTradingRoutes() {}

}  // namespace testing_support
