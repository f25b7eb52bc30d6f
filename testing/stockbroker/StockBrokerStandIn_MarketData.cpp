#include "testing/stockbroker/StockBrokerStandIn.h"

namespace testing_support {

// Market data: price history, quotes, option chains and the streamed one-shot
// answers; streamed frames are written by the tests through StreamWrite.
void StockBrokerStandIn::AddMarketDataRoutes() {}

}  // namespace testing_support
