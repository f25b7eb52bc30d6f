#pragma once

namespace TRAPI {
class TradingApi;
}

namespace app {

// Before the workspace's charts close (a new or opened workspace, the end of
// the run): the locally held orders are sent to the broker or deleted, and
// trailing stops are stopped, as the user answers. False when the user
// keeps everything as it is (Cancel, or No to stopping the trailing).
bool SettleLocalOrders(TRAPI::TradingApi& api);

}  // namespace app
